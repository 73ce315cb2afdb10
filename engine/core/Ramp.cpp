/*
 * Setup and the setters only record the range, target and start time; FrameMove does the movement
 * and the reporting, one step per call. It compares m_Value with m_LastValue, so a SetValue
 * between two frames is reported as well, while Setup makes them equal and causes no report.
 */
#include "engine/core/Ramp.h"

#include "engine/core/Timer.h"

CRamp::CRamp(uint32_t id, CGameObject* parent) : CGameObject(OBJECT_FRAME_MOVE) {
    if (parent) {
        m_Timer = parent->m_Timer;
        AddToChildChain(this, parent);
    }
    m_Id = id;
}

void CRamp::OnParentDeleted(CGameObject*) {
    delete this;
}

float CRamp::Clamp(float v) const {
    if (v <= m_Minimum) return m_Minimum;
    if (v >= m_Maximum) return m_Maximum;
    return v;
}

void CRamp::Setup(float minimum, float maximum, float rate, float value) {
    m_Minimum = minimum;
    m_Maximum = maximum;
    m_Rate = rate;
    m_Target = m_Value = m_LastValue = value;
    m_SetTime = 0;
    m_Delay = 0;
}

void CRamp::SetTarget(float target, float delay) {
    m_Target = Clamp(target);
    m_SetTime = m_Timer ? m_Timer->GetRunningTime() : 0;
    m_Delay = delay;
}

void CRamp::SetValue(float value) {
    m_Value = Clamp(value);
}

void CRampTarget::FrameMove() {
    float now = m_Timer ? m_Timer->GetRunningTime() : 0;
    if (now - m_SetTime >= m_Delay && m_Value != m_Target) {
        float step = m_Rate * (m_Timer ? m_Timer->GetFrameDelta() : 0);
        if (m_Value < m_Target) {
            m_Value += step;
            // Stops an overshoot: at rate 2 and a delta of 0.25 the step is 0.5, so 0.8 heading
            // for 1 reaches 1.3 and is set to 1.
            if (m_Value >= m_Target) m_Value = m_Target;
        } else {
            m_Value -= step;
            if (m_Value <= m_Target) m_Value = m_Target;
        }
    }
    if (m_Parent && m_Value != m_LastValue) {
        m_Parent->OnChildValueChanged(this);
        m_LastValue = m_Value;
    }
}

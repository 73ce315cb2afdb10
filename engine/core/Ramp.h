#pragma once
// Value ramps: a float that follows its target at a fixed rate per second of its
// timer, after an optional delay, clamped to a range, and that tells its parent
// (OnChildValueChanged) whenever its value has changed. They drive the screen
// fades, the music volumes, the ship's steering and many menu animations.
// Only CRampTarget objects are created. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

class CRamp : public CGameObject {
public:
    // On the frame-move list. With a parent: takes the parent's timer and becomes
    // its child (and dies with it). The creator then sets the range, the rate and
    // the starting value (Setup does all of it).
    CRamp(uint32_t id, CGameObject* parent);
    uint32_t GetObjectType() override { return RAMP; }
    void OnParentDeleted(CGameObject* parent) override;

    // Range, rate, and target = value = last reported value = value; no delay.
    void Setup(float minimum, float maximum, float rate, float value);
    // Clamps the target to the range; the value starts moving delay seconds (of
    // the ramp's timer) from now.
    void SetTarget(float target, float delay);
    // Clamps and stores the value; the target stays, so the value moves back toward
    // it, and the parent hears of the change on the next frame.
    void SetValue(float value);
    float GetValue() const { return m_Value; }
    float GetTarget() const { return m_Target; }

    float m_Minimum = 0;
    float m_Maximum = 1;
    float m_Target = 0;
    float m_Value = 0;
    float m_LastValue = 0;  // the value the parent was last told about
    float m_Rate = 0;       // units per second of the ramp's timer
    float m_SetTime = 0;    // the timer's running time when the target was set
    float m_Delay = 0;      // seconds after the set time before the value moves

protected:
    float Clamp(float v) const;
};

class CRampTarget : public CRamp {
public:
    CRampTarget(uint32_t id, CGameObject* parent) : CRamp(id, parent) {}
    uint32_t GetObjectType() override { return RAMP_TARGET; }
    // Once the delay has passed, moves the value toward the target by rate x the
    // timer's frame delta (landing exactly on it), then tells the parent of a change.
    // A stopped timer freezes the ramp.
    void FrameMove() override;
};

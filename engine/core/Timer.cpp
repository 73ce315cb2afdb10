#include "engine/core/Timer.h"

#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "platform/Time.h"

CTimer* CTimer::s_First = nullptr;
CTimer* CTimer::s_Last = nullptr;

namespace {
using Timers = LinkedList<CTimer, &CTimer::m_TimerPrev, &CTimer::m_TimerNext>;
CTimer* MasterOf(CTimer* t) {
    return CTimer::s_First && CTimer::s_First != t ? CTimer::s_First : nullptr;
}
}  // namespace

CTimer::CTimer(uint32_t id) : CGameObject(0, LinkOnly{}) {
    m_Id = id;
    Timers::Append(s_First, s_Last, this);

    CTimer* master = id != 0 ? MasterOf(this) : nullptr;
    m_StopCount = master ? master->m_StopCount : 0;
    m_FixedStep = master ? master->m_FixedStep : 0;

    if (!QueryPerformanceFrequency(&m_Frequency)) {
        m_Frequency = 0;
        ShowMessageBox(MB_OK, "High frequency timer unavailable.", nullptr, "TIMER ERROR");
    }
    int64_t now = 0;
    QueryPerformanceCounter(&now);
    m_Current = now;
    // PORT: a timer born stopped also starts its base now; the Windows build left it
    // at 0, so its first Start gave a running time counted from the machine's boot.
    m_StartBase = now;
    m_StopCounter = m_StopCount <= 0 ? 0 : now;
    m_LastUpdate = now;
}

CTimer::~CTimer() {
    Timers::Unlink(s_First, s_Last, this);
}

void CTimer::Stop() {
    if (m_FixedStep != 0) return;
    if (m_Id == 0)
        for (CTimer* t = s_First; t; t = t->m_TimerNext)
            if (t->m_Id != 0) t->Stop();
    if (++m_StopCount > 1) return;
    QueryPerformanceCounter(&m_Current);
    m_StopCounter = m_Current;
    m_LastUpdate = m_Current;
}

void CTimer::Start() {
    if (m_FixedStep != 0) return;
    if (m_StopCount <= 0) {
        ShowMessageBox(MB_OK, "Attempt to start timer when timer not stopped.", nullptr, "CTimer::Start()");
        return;
    }
    if (m_Id == 0)
        for (CTimer* t = s_First; t; t = t->m_TimerNext)
            if (t->m_Id != 0) t->Start();
    if (--m_StopCount > 0) return;
    QueryPerformanceCounter(&m_Current);
    m_StartBase += m_Current - m_StopCounter;
    m_StopCounter = 0;
    m_LastUpdate = m_Current;
}

int CTimer::IsStopped() {
    CTimer* master = MasterOf(this);
    if (!master) return m_StopCount > 0;
    return m_StopCount > master->m_StopCount;
}

void CTimer::SetSpeed(float speed) {
    // Kept in double so the running time does not jump at the change.
    // PORT: with no counter frequency the old time is 0 rather than a division by 0.
    double oldTime = m_Frequency ? double(m_Current - m_StartBase) * m_Speed / double(m_Frequency) : 0.0;
    m_Speed = speed;
    // PORT: speed 0 keeps the start base (the Windows build divided by 0); the running
    // time then stays 0 until another speed is set.
    if (speed != 0) m_StartBase = m_Current - static_cast<int64_t>(double(m_Frequency) * oldTime / speed);
}

void CTimer::Update() {
    int64_t now;
    if (m_StopCounter == 0) {
        if (m_FixedStep == 0)
            QueryPerformanceCounter(&m_Current);
        else
            m_Current += static_cast<int64_t>(double(m_Frequency) * m_FixedStep);
        now = m_Current;
    } else {
        now = m_StopCounter;
    }
    int64_t previous = m_LastUpdate;
    m_LastUpdate = now;
    float frequency = static_cast<float>(m_Frequency);
    // PORT: without a counter frequency both times stay 0 (the Windows build divided by 0).
    if (frequency > 0) {
        m_FrameDelta = static_cast<float>(now - previous) * m_Speed / frequency;
        m_RunningTime =
            static_cast<float>(static_cast<int64_t>(m_Speed * static_cast<float>(now - m_StartBase))) /
            frequency;
    } else {
        m_FrameDelta = 0;
        m_RunningTime = 0;
    }
    if (m_FrameDelta >= 1.0f || !(m_FrameDelta > 0)) m_FrameDelta = 0;
}

void UpdateAllTimers() {
    for (CTimer* t = CTimer::s_First; t; t = t->m_TimerNext) t->Update();
}

CTimer* FindTimer(uint32_t id) {
    for (CTimer* t = CTimer::s_First; t; t = t->m_TimerNext)
        if (t->m_Id == id) return t;
    return nullptr;
}

void StartMasterTimer() {
    if (CTimer::s_First) CTimer::s_First->Start();
}

void StopMasterTimer() {
    if (CTimer::s_First) CTimer::s_First->Stop();
}

void CreateLevelTimers() {
    for (uint32_t id = 0; id < TIMER_COUNT; ++id) new CTimer(id);
    StopMasterTimer();
}

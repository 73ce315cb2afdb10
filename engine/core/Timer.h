#pragma once
// CTimer: the engine's clocks. Each level load makes ten timers, ids 0..9; every
// object reads its frame's time step and running time from the timer it is bound to.
// Timer 0, the first created, is the master: stopping or starting it stops or
// starts every other timer. Stops nest: a timer runs while its stop count is 0.
//
//  id 0 master (device resets, window drags, scene saves, level loads; the fades)
//     1 SIMULATION_TIMER (every object at construction)   2 camera controllers
//     3 GUI objects and play                               4 tools
//     5 unused   6 statistics overlay   7 menu items   8 menu panels   9 game play
//
// Time comes from the platform's high-resolution counter (platform/Time.h), which
// tests replace. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

enum : uint32_t {
    MASTER_TIMER = 0,
    SIMULATION_TIMER = 1,
    CAMERA_CONTROLLER_TIMER = 2,
    GUI_TIMER = 3,
    TOOL_TIMER = 4,
    STATS_TIMER = 6,
    MENU_ITEM_TIMER = 7,
    MENU_PANEL_TIMER = 8,
    GAME_PLAY_TIMER = 9,
    TIMER_COUNT = 10,
};

class CTimer : public CGameObject {
public:
    // Appends to the timer list. A timer other than the master, created while the
    // master is stopped, starts stopped as often as the master and runs when the
    // master starts. No counter frequency: a box, and a frequency of 0.
    explicit CTimer(uint32_t id);
    ~CTimer() override;
    uint32_t GetObjectType() override { return TIMER; }

    // Stop nests; the master stops every other timer first. Start on a running
    // timer shows a box and changes nothing; the master starts every other timer
    // first. The stopped interval is cut out of the running time. Both do nothing
    // while a fixed step is set.
    void Stop();
    void Start();
    // 1 while stopped by its own stops: the master when its count is above 0, any
    // other timer when its count is above the master's.
    int IsStopped();
    // Changes the rate of time; the running time stays continuous at this moment.
    void SetSpeed(float speed);
    // The frame's update: frame delta and running time from the counter. A delta of
    // 1 s or more (a stall) and one not above 0 count as 0.
    void Update();

    float GetFrameDelta() const { return m_FrameDelta; }    // seconds of this frame
    float GetRunningTime() const { return m_RunningTime; }  // seconds, stopped time excluded
    float GetSpeed() const { return m_Speed; }
    int32_t GetStopCount() const { return m_StopCount; }
    uint32_t GetId() const { return m_Id; }

    // The timer list in creation order; the head is the master.
    static CTimer* s_First;
    static CTimer* s_Last;

    CTimer* m_TimerPrev = nullptr;
    CTimer* m_TimerNext = nullptr;

private:
    int64_t m_Current = 0;      // the counter value used by the last update, stop or start
    int64_t m_Frequency = 0;    // counts per second
    int64_t m_StopCounter = 0;  // counter when stopped; 0 while running
    int64_t m_LastUpdate = 0;
    int64_t m_StartBase = 0;  // counter at running time 0, moved on by every stop
    float m_Speed = 1.0f;
    int32_t m_StopCount = 0;
    float m_RunningTime = 0;
    float m_FrameDelta = 0;
    float m_FixedStep = 0;  // seconds per update; 0 = real time (nothing sets it)
};

// Every timer's Update, in list order (frame step 3).
void UpdateAllTimers();
// The first timer with this id in list order, or null.
CTimer* FindTimer(uint32_t id);
// Start or Stop on the master, when there is one.
void StartMasterTimer();
void StopMasterTimer();
// The level load's timers: ids 0..9 in order, the master stopped at once (the load
// starts it when it is done).
void CreateLevelTimers();

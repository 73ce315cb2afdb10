/*
 * Drives the engine's timers with a counter the tests move by hand through Advance, so times are
 * exact. Each advance updates the timers, and the tests then read the last frame's step and the
 * running time. Stops are counted, and a stop of the master is passed on to the others as one more
 * stop.
 */
#include "engine/core/Timer.h"

#include <gtest/gtest.h>

#include "support/ObjectWorld.h"

namespace {

class TimerTest : public ObjectWorld {
protected:
    CTimer* T(uint32_t id) { return FindTimer(id); }
};

TEST_F(TimerTest, TenTimersInIdOrderWithTheMasterFirst) {
    ASSERT_NE(CTimer::s_First, nullptr);
    uint32_t id = 0;
    // Walks the list while counting, so a gap, a duplicate or a wrong order in the ids fails.
    for (CTimer* t = CTimer::s_First; t; t = t->m_TimerNext) EXPECT_EQ(t->GetId(), id++);
    EXPECT_EQ(id, 10u);
    EXPECT_EQ(T(SIMULATION_TIMER)->GetObjectType(), TIMER);
    EXPECT_EQ(FindTimer(10), nullptr);
}

TEST_F(TimerTest, FrameDeltaRunningTimeAndTheStallClamp) {
    Advance(0.25);
    EXPECT_FLOAT_EQ(T(3)->GetFrameDelta(), 0.25f);
    EXPECT_FLOAT_EQ(T(3)->GetRunningTime(), 0.25f);
    Advance(1.2);  // a stall: no step this frame, but the time went by
    EXPECT_EQ(T(3)->GetFrameDelta(), 0);
    // 0.25 + 1.2: the stall is left out of the step but not out of the running time.
    EXPECT_FLOAT_EQ(T(3)->GetRunningTime(), 1.45f);
    Advance(1.0);  // exactly one second counts as a stall too
    EXPECT_EQ(T(3)->GetFrameDelta(), 0);
    Advance(0);
    EXPECT_EQ(T(3)->GetFrameDelta(), 0);
    Advance(0.5);
    // The time lost in the stalls is not made up later.
    EXPECT_FLOAT_EQ(T(3)->GetFrameDelta(), 0.5f);
}

TEST_F(TimerTest, NestedStopsExcludeTheWholeStoppedInterval) {
    CTimer* play = T(GAME_PLAY_TIMER);
    Advance(0.5);
    play->Stop();
    play->Stop();
    Advance(0.5);
    play->Start();
    Advance(0.5);
    // Two stops and one start leave one stop, so the timer still stands.
    EXPECT_EQ(play->IsStopped(), 1);
    EXPECT_EQ(play->GetFrameDelta(), 0);
    EXPECT_FLOAT_EQ(play->GetRunningTime(), 0.5f);
    play->Start();
    Advance(0.25);
    EXPECT_EQ(play->IsStopped(), 0);
    EXPECT_FLOAT_EQ(play->GetFrameDelta(), 0.25f);
    // 0.5 before the stops and 0.25 after them. The second in between is left out, while timer 3
    // counts all 1.75.
    EXPECT_FLOAT_EQ(play->GetRunningTime(), 0.75f);
    EXPECT_FLOAT_EQ(T(3)->GetRunningTime(), 1.75f);

    ::testing::internal::CaptureStderr();
    play->Start();  // not stopped: a box, nothing changes
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "CTimer::Start(): Attempt to start timer when timer not stopped.\n");
    // The count does not drop to -1, which would swallow the next stop.
    EXPECT_EQ(play->GetStopCount(), 0);
}

TEST_F(TimerTest, MasterCascadeKeepsOwnStops) {
    CTimer* play = T(GAME_PLAY_TIMER);
    CTimer* gui = T(GUI_TIMER);
    play->Stop();
    StopMasterTimer();
    EXPECT_EQ(T(MASTER_TIMER)->IsStopped(), 1);
    // IsStopped tells a timer's own stops only, so the zero step below is what shows that it
    // stands.
    EXPECT_EQ(gui->IsStopped(), 0);  // only inherited from the master
    EXPECT_EQ(play->IsStopped(), 1);
    Advance(0.3);
    EXPECT_EQ(gui->GetFrameDelta(), 0);
    EXPECT_EQ(gui->GetRunningTime(), 0);
    StartMasterTimer();
    Advance(0.2);
    EXPECT_FLOAT_EQ(gui->GetRunningTime(), 0.2f);
    // Starting the master takes back just the stop it had passed on.
    EXPECT_EQ(play->IsStopped(), 1);
    EXPECT_EQ(play->GetFrameDelta(), 0);
}

TEST_F(TimerTest, TimerMadeWhileTheMasterIsStoppedWaitsForIt) {
    StopMasterTimer();
    auto* late = new CTimer(5);
    // The new timer takes over the master's stop. Without it, StartMasterTimer would have nothing
    // to take back.
    EXPECT_EQ(late->GetStopCount(), 1);
    EXPECT_EQ(late->IsStopped(), 0);
    Advance(0.4);
    EXPECT_EQ(late->GetFrameDelta(), 0);
    StartMasterTimer();
    EXPECT_EQ(late->GetStopCount(), 0);
    Advance(0.1);
    EXPECT_FLOAT_EQ(late->GetFrameDelta(), 0.1f);
    EXPECT_FLOAT_EQ(late->GetRunningTime(), 0.1f);
}

TEST_F(TimerTest, SetSpeedKeepsTheRunningTimeContinuous) {
    CTimer* t = T(7);
    Advance(0.6);
    t->SetSpeed(2.0f);
    UpdateAllTimers();
    // Scaling the whole past by the new speed would make this jump to 1.2.
    EXPECT_NEAR(t->GetRunningTime(), 0.6f, 1e-3);
    Advance(0.2);
    // 0.6 + 0.2 * 2 = 1.0, and then 0.4 * 0.5 brings it to 1.2.
    EXPECT_NEAR(t->GetRunningTime(), 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(t->GetFrameDelta(), 0.4f);
    t->SetSpeed(0.5f);
    Advance(0.4);
    EXPECT_NEAR(t->GetRunningTime(), 1.2f, 1e-3);
}

TEST_F(TimerTest, ObjectsTakeTheSimulationTimersTimeAtBirth) {
    Advance(0.75);
    auto* o = new CGameObject(0);
    EXPECT_FLOAT_EQ(o->m_CreationTime, 0.75f);
}

class TimerWithoutCounter : public ObjectWorld {
protected:
    void SetUp() override {
        // Has to be set before the base's set-up runs, which acts on it.
        withTimers = false;
        ObjectWorld::SetUp();
    }
};

TEST_F(TimerWithoutCounter, MissingFrequencyShowsTheBoxAndKeepsZero) {
    SetPerformanceCounterSource(&counter, 0);
    ::testing::internal::CaptureStderr();
    auto* t = new CTimer(0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "TIMER ERROR: High frequency timer unavailable.\n");
    // The counter moves, but with a frequency of zero its ticks can't be turned into seconds, so
    // both times stay zero.
    counter += 500;
    t->Update();
    EXPECT_EQ(t->GetFrameDelta(), 0);
    EXPECT_EQ(t->GetRunningTime(), 0);
}

}  // namespace

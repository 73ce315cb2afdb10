#include "engine/scene/ScreenFade.h"

#include <gtest/gtest.h>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "support/ObjectWorld.h"

namespace {

class ScreenFadeTest : public ObjectWorld {
protected:
    void TearDown() override {
        ObjectWorld::TearDown();
        EXPECT_EQ(ScreenFade, nullptr);  // the bulk delete clears the references
        EXPECT_EQ(SepiaFade, nullptr);
        FrameColorFade = 1;
        FrameSepia = 0;
    }
    // One frame of the main loop as far as the fades go: timers, frame moves,
    // then the fades' frame step.
    void Frame(double dt) {
        Advance(dt);
        FrameMoveAllObjects();
        UpdateScreenFades();
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
    static CRamp* Sepia() { return static_cast<CRamp*>(XRefTarget(SepiaFade)); }
};

TEST_F(ScreenFadeTest, RampsStartAsTheShadersExpect) {
    CreateFadeRamp();
    CreateSecondFadeRamp();
    ASSERT_NE(Fade(), nullptr);
    ASSERT_NE(Sepia(), nullptr);
    for (CRamp* r : {Fade(), Sepia()}) {
        EXPECT_EQ(r->GetObjectType(), RAMP_TARGET);
        EXPECT_EQ(r->m_Parent, nullptr);
        EXPECT_EQ(r->m_Timer, FindTimer(MASTER_TIMER));
        EXPECT_EQ(r->m_Minimum, 0.0f);
        EXPECT_EQ(r->m_Maximum, 1.0f);
        EXPECT_EQ(r->m_Rate, 1.0f);
        EXPECT_EQ(r->m_Delay, 0.0f);
    }
    EXPECT_EQ(Fade()->GetValue(), 1.0f);
    EXPECT_EQ(Fade()->GetTarget(), 1.0f);
    EXPECT_EQ(Sepia()->GetValue(), 0.0f);
    EXPECT_EQ(Sepia()->GetTarget(), 0.0f);

    // Making it again replaces the reference: the old ramp's death leaves the slot alone.
    CRamp* oldRamp = Fade();
    CreateFadeRamp();
    EXPECT_NE(Fade(), oldRamp);
    delete oldRamp;
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->GetValue(), 1.0f);
}

// target, rate, and the values after each 0.25 s frame of the master timer.
struct FadeCase {
    float start;
    float target;
    float rate;
    std::vector<float> values;
};

TEST_F(ScreenFadeTest, SetFadeMovesTheValueToTheClampedTarget) {
    const FadeCase cases[] = {
        {1, 0, 0.5f, {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0}},  // black after 2 s
        {0, 1, 1, {0.25f, 0.5f, 0.75f, 1, 1}},
        {0, 3, 1, {0.25f, 0.5f, 0.75f, 1, 1}},  // target clamped to 1
        {1, -2, 4, {0, 0}},                     // to 0 in one frame, landing on it
        {1, 0.5f, 1, {0.75f, 0.5f, 0.5f}},      // the pause menu's dimming
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " rate " << c.rate);
        SetFade(c.start, 1000);
        Frame(0.25);
        ASSERT_EQ(FrameColorFade, c.start);
        SetFade(c.target, c.rate);
        EXPECT_EQ(Fade()->GetTarget(), std::min(1.0f, std::max(0.0f, c.target)));
        EXPECT_EQ(Fade()->m_Rate, c.rate);
        for (float want : c.values) {
            Frame(0.25);
            EXPECT_NEAR(FrameColorFade, want, 1e-5f);
        }
        EXPECT_EQ(Fade()->GetValue(), Fade()->GetTarget());  // lands exactly
    }
}

TEST_F(ScreenFadeTest, FadeRunsOnTheMasterTimerOnly) {
    SetFade(0, 0.5f);  // no ramp yet: SetFade makes it
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->GetValue(), 1.0f);

    // Paused: the simulation and play timers stop, the fade goes on.
    FindTimer(SIMULATION_TIMER)->Stop();
    FindTimer(GAME_PLAY_TIMER)->Stop();
    for (int i = 0; i < 8; ++i) Frame(0.25);
    EXPECT_EQ(FrameColorFade, 0.0f);

    // A level load holds the master: the fade stands still.
    SetFade(1, 1);
    StopMasterTimer();
    for (int i = 0; i < 4; ++i) Frame(0.25);
    EXPECT_EQ(FrameColorFade, 0.0f);
    StartMasterTimer();
    Frame(0.25);
    Frame(0.25);
    EXPECT_NEAR(FrameColorFade, 0.5f, 1e-5f);
}

TEST_F(ScreenFadeTest, FrameStepRemakesRampsThatALevelLoadDeleted) {
    SetFade(0, 100);
    Frame(0.1);
    EXPECT_EQ(FrameColorFade, 0.0f);  // sepia was missing: made now, still 0

    DeleteAllObjects();
    CreateLevelTimers();
    StartMasterTimer();
    EXPECT_EQ(ScreenFade, nullptr);
    EXPECT_EQ(SepiaFade, nullptr);

    // The first frame makes them (the frame value is kept until the next frame).
    Frame(0.1);
    ASSERT_NE(Fade(), nullptr);
    ASSERT_NE(Sepia(), nullptr);
    EXPECT_EQ(Fade()->m_Timer, FindTimer(MASTER_TIMER));
    Frame(0.1);
    EXPECT_EQ(FrameColorFade, 1.0f);
    EXPECT_EQ(FrameSepia, 0.0f);

    // A value set straight on the ramp shows in the next frame's copy.
    Sepia()->SetValue(0.25f);
    Sepia()->SetTarget(0.25f, 0);
    Frame(0.1);
    EXPECT_EQ(FrameSepia, 0.25f);
}

}  // namespace

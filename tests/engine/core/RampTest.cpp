/*
 * Checks how a CRampTarget moves its value towards a target over frames of fixed length. Each test
 * builds ramps, gives them range and rate with Setup, then a target and delay with SetTarget, and
 * steps time by hand. The values reached, the calls the parent hears and the count of live objects
 * are then compared.
 */
#include "engine/core/Ramp.h"

#include <gtest/gtest.h>

#include "support/ObjectWorld.h"

namespace {

// A parent that counts what its ramps tell it.
class Listener : public CGameObject {
public:
    Listener() : CGameObject(0) {}
    void OnChildValueChanged(CGameObject* child) override {
        // The cast is unchecked, so a Listener may have only ramps as children.
        heard.push_back(static_cast<CRamp*>(child)->GetValue());
    }
    std::vector<float> heard;
};

class RampTest : public ObjectWorld {
protected:
    // One frame of dt seconds: timers, then the frame-move pass.
    void Frame(double dt) {
        // Time moves first, so the pass already sees dt: the first Frame(0.1) at rate 2 gives 0.2.
        Advance(dt);
        FrameMoveAllObjects();
    }
};

TEST_F(RampTest, MovesAtItsRateAndTellsTheParent) {
    auto* parent = new Listener;
    auto* ramp = new CRampTarget(4, parent);
    EXPECT_EQ(ramp->m_Parent, parent);
    EXPECT_EQ(ramp->m_Timer, parent->m_Timer);
    EXPECT_EQ(ramp->m_Id, 4u);
    ramp->Setup(0, 1, 2, 0);
    ramp->SetTarget(1, 0);
    const float want[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f};
    for (float w : want) {
        Frame(0.1);
        EXPECT_NEAR(ramp->GetValue(), w, 1e-5f);
    }
    EXPECT_EQ(ramp->GetValue(), 1.0f);  // lands exactly
    // Seven frames but five calls: the two spent at the target change nothing and tell nothing.
    ASSERT_EQ(parent->heard.size(), 5u);
    EXPECT_EQ(parent->heard.back(), 1.0f);

    // Downward too, and landing exactly on a target between the steps.
    ramp->SetTarget(0.45f, 0);
    // From 1.0 the steps give 0.8, 0.6, then 0.45 in place of 0.4, and the fourth frame stays
    // there.
    for (int i = 0; i < 4; ++i) Frame(0.1);
    EXPECT_EQ(ramp->GetValue(), 0.45f);
}

TEST_F(RampTest, DelaysAndClampsAndSetValue) {
    auto* parent = new Listener;
    auto* ramp = new CRampTarget(0, parent);
    ramp->Setup(0, 1, 1, 0);
    ramp->SetTarget(5, 0.5f);
    // The target is held to the range of Setup, so 5 becomes 1 and, further down, -3 becomes 0.
    EXPECT_EQ(ramp->GetTarget(), 1.0f);
    for (int i = 0; i < 4; ++i) {
        Frame(0.1);
        EXPECT_EQ(ramp->GetValue(), 0.0f) << i;
    }
    Frame(0.1);  // 0.5 s have passed: it moves
    EXPECT_NEAR(ramp->GetValue(), 0.1f, 1e-5f);

    ramp->SetTarget(-3, 0);
    EXPECT_EQ(ramp->GetTarget(), 0.0f);
    ramp->SetTarget(1, 0);
    ramp->SetValue(0.3f);
    size_t told = parent->heard.size();
    Frame(0.1);
    EXPECT_NEAR(ramp->GetValue(), 0.4f, 1e-5f);
    EXPECT_EQ(parent->heard.size(), told + 1);
    ramp->SetValue(7);
    EXPECT_EQ(ramp->GetValue(), 1.0f);
}

TEST_F(RampTest, StoppedTimerFreezesAndOrphanRampTellsNobody) {
    auto* parent = new Listener;
    auto* ramp = new CRampTarget(0, parent);
    ramp->Setup(0, 10, 1, 0);
    ramp->SetTarget(10, 0);
    FindTimer(SIMULATION_TIMER)->Stop();
    Frame(0.5);
    EXPECT_EQ(ramp->GetValue(), 0.0f);
    FindTimer(SIMULATION_TIMER)->Start();
    // Stopped time is not made up later: 0.5 s at rate 1 gives 0.5, not 1.0.
    Frame(0.5);
    EXPECT_NEAR(ramp->GetValue(), 0.5f, 1e-5f);

    auto* alone = new CRampTarget(0, nullptr);
    alone->Setup(0, 1, 1, 0);
    alone->SetTarget(1, 0);
    Frame(0.25);
    EXPECT_NEAR(alone->GetValue(), 0.25f, 1e-5f);
    EXPECT_EQ(alone->m_Parent, nullptr);

    // A ramp dies with its parent.
    int before = CGameObject::s_Count;
    delete parent;
    // Two objects go, the parent and its ramp; the parentless ramp is still counted.
    EXPECT_EQ(CGameObject::s_Count, before - 2);
}

}  // namespace

// The game loader on its worker: the steps in order off the main thread while
// the main thread draws, the continue key, the second start without the
// screen, the tip rotation and the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/play/Beam.h"
#include "game/play/GUIPickup.h"
#include "game/play/Trap.h"
#include "support/PlayWorld.h"
#include "support/RecordingTool.h"

namespace {

// Every recorder step notes its number and thread and takes a little time, so
// the main thread waits and draws meanwhile.
std::mutex g_lock;
std::vector<int> g_order;
std::vector<std::thread::id> g_threads;
std::atomic<int> g_mainClockCalls{0};
std::thread::id g_main;
float g_clock = 0;
bool g_pressFireWhenDone = false;
float g_fireAt = 0;       // the clock from which that press comes
float g_alphaAtFire = -1;  // the screen's fade when it came

template <int N>
void RecordStep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    std::lock_guard<std::mutex> hold(g_lock);
    g_order.push_back(N);
    g_threads.push_back(std::this_thread::get_id());
}

// A stepped clock: 10 ms a reading. On the main thread, once the work is done,
// it presses Fire through the input dispatch as the player would.
float SteppedClock() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_clock += 0.01f;
    if (std::this_thread::get_id() == g_main) {
        ++g_mainClockCalls;
        if (g_pressFireWhenDone && ThreadedLoader && ThreadedLoader->DoneFlag && g_clock >= g_fireAt) {
            g_pressFireWhenDone = false;
            g_alphaAtFire = ThreadedLoader->Alpha;
            SInputEvent fire;
            fire.code = uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_KM]);
            fire.kind = 1;
            fire.flags = INPUT_FLAG_PRESS;
            g_lock.unlock();
            DispatchInput(fire);
            g_lock.lock();
        }
    }
    return g_clock;
}

template <int... I>
void InstallRecorders(std::integer_sequence<int, I...>) {
    ((LoaderSteps[I] = RecordStep<I + 1>), ...);
}

class LoaderTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        std::copy(std::begin(LoaderSteps), std::end(LoaderSteps), saved);
        InstallRecorders(std::make_integer_sequence<int, CGUIThreadedLoader::STEP_COUNT>{});
        savedClock = LoaderClock;
        LoaderClock = SteppedClock;
        g_main = std::this_thread::get_id();
        g_clock = 0;
        g_fireAt = 0;
        g_alphaAtFire = -1;
        Reset();
    }
    void TearDown() override {
        std::copy(std::begin(saved), std::end(saved), LoaderSteps);
        LoaderClock = savedClock;
        PlayWorld::TearDown();
    }
    static void Reset() {
        g_order.clear();
        g_threads.clear();
        g_mainClockCalls = 0;
    }
    static std::vector<int> OneToTwentyFour() {
        std::vector<int> v;
        for (int i = 1; i <= 24; ++i) v.push_back(i);
        return v;
    }
    LoaderStep saved[CGUIThreadedLoader::STEP_COUNT]{};
    float (*savedClock)() = nullptr;
};

TEST_F(LoaderTest, FirstStartRunsTheStepsOnAWorkerWhileTheScreenIsDrawnThenWaitsForFire) {
    CGUIThreadedLoader::Create();
    CGUIThreadedLoader* loader = ThreadedLoader;
    ASSERT_NE(loader, nullptr);
    CGUIThreadedLoader::Create();
    EXPECT_EQ(ThreadedLoader, loader);  // one screen
    ASSERT_NE(FindTool(TOOL_THREADED_LOADER), nullptr);
    EXPECT_EQ(loader->CurrentTip, 9u);
    EXPECT_EQ(loader->RemainingTips.size(), 10u);

    g_pressFireWhenDone = true;
    CGUIThreadedLoader::Run(loader);

    EXPECT_EQ(g_order, OneToTwentyFour());
    for (std::thread::id id : g_threads) EXPECT_NE(id, g_main);
    EXPECT_EQ(loader->StepCounter, 24u);
    EXPECT_EQ(loader->DoneFlag, 1);
    EXPECT_EQ(loader->ContinueFlag, 1);
    EXPECT_GT(loader->Elapsed, 0.0f);  // frames were drawn
    EXPECT_GE(loader->ContinueTime, loader->DoneTime);
    EXPECT_FALSE(g_pressFireWhenDone);
    // The loader's tool stays on for Fire's release, then is off; the ship's is on again.
    CTool* tool = FindTool(TOOL_THREADED_LOADER);
    EXPECT_TRUE(tool->m_Active);
    SInputEvent release;
    release.code = uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_KM]);
    release.kind = INPUT_KIND_UP;
    release.flags = INPUT_FLAG_RELEASE;
    EXPECT_EQ(DispatchInput(release), 1);
    EXPECT_FALSE(tool->m_Active);
    if (CTool* ship = FindTool(TOOL_SHIP)) {
        EXPECT_TRUE(ship->m_Active);
    }

    // The screen fades out over the first second of play and hides itself.
    FrameMoveAllObjects();
    EXPECT_GT(loader->Alpha, 0.0f);
    g_clock += 1.5f;
    FrameMoveAllObjects();
    EXPECT_EQ(loader->Alpha, 0.0f);
    EXPECT_FALSE(loader->m_Active);
}

TEST_F(LoaderTest, AWorkerEndingWithinTheFadeInStillLeavesTheScreenAtFullBrightness) {
    // The 24 quick steps end well inside the first second of the screen's
    // clock; the player then waits two seconds before pressing Fire.
    CGUIThreadedLoader::Create();
    CGUIThreadedLoader* loader = ThreadedLoader;
    g_pressFireWhenDone = true;
    g_fireAt = loader->StartTime + 3.0f;
    CGUIThreadedLoader::Run(loader);
    ASSERT_FALSE(g_pressFireWhenDone);
    EXPECT_LT(loader->DoneTime - loader->StartTime, 1.0f);
    EXPECT_EQ(g_alphaAtFire, 1.0f);
}

TEST_F(LoaderTest, SecondStartDrawsNothingAndAsksForNoKey) {
    CGUIThreadedLoader::Create();
    CGUIThreadedLoader* loader = ThreadedLoader;
    g_pressFireWhenDone = true;
    CGUIThreadedLoader::Run(loader);
    float elapsed = loader->Elapsed;
    Reset();

    CGUIThreadedLoader::Run(loader);  // no key pressed this time
    EXPECT_EQ(g_order, OneToTwentyFour());
    EXPECT_EQ(loader->StepCounter, 48u);  // never reset
    EXPECT_EQ(loader->Elapsed, elapsed);  // no frame drawn
    EXPECT_EQ(loader->DoneFlag, 1);
}

TEST_F(LoaderTest, TheRealStepTableNamesTheBuildersInOrder) {
    std::copy(std::begin(saved), std::end(saved), LoaderSteps);
    const LoaderStep expected[] = {CreateTileSprites, FillSpawnCache, LoadSphereResources, LoadPickupSprites};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(saved[i], expected[i]) << i;
    EXPECT_EQ(saved[23], FillBeamMarkCache);
    EXPECT_EQ(saved[19], CGUITrapBeam::Create);
}

TEST_F(LoaderTest, TipsRotateWithoutRepeatUntilTheListIsUsedUp) {
    CGUIThreadedLoader::Create();
    CGUIThreadedLoader* loader = ThreadedLoader;
    float now = loader->TipTime;
    loader->RotateTips(now + 7.0f);  // not yet
    EXPECT_EQ(loader->CurrentTip, 9u);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 10; ++i) {
        now += 7.6f;
        uint32_t before = loader->CurrentTip;
        loader->RotateTips(now);
        EXPECT_EQ(loader->PreviousTip, before);
        shown.push_back(loader->CurrentTip);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<uint32_t> expected;
    for (uint32_t id = 10; id <= 19; ++id) expected.push_back(id);
    EXPECT_EQ(shown, expected);                    // QuickTip00 not again before the refill
    EXPECT_EQ(loader->RemainingTips.size(), 11u);  // refilled with 9 to 19
    EXPECT_EQ(loader->RemainingTips.front(), 9u);
}

// The key that continued is released after the game began: its release stops at
// the loader's tool (Escape's would toggle the pause in the GUI tool), which then
// switches itself off; the game's keys pass meanwhile.
TEST_F(LoaderTest, TheToolTakesTheReleaseOfTheKeyThatContinued) {
    auto* gui = new CRecordingTool({0x1B, 0x0D}, INPUT_FLAG_RELEASE, 1);  // older: sees events last
    auto* fire = new CRecordingTool({int32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_KM])}, 0, 1);
    CGUIThreadedLoader::Create();
    CTool* tool = FindTool(TOOL_THREADED_LOADER);
    SInputEvent escape;
    escape.code = 0x1B;
    escape.kind = INPUT_KIND_DOWN;
    escape.flags = INPUT_FLAG_PRESS;
    EXPECT_EQ(DispatchInput(escape), 1);
    CGUIThreadedLoader::Run(ThreadedLoader);
    EXPECT_TRUE(tool->m_Active);  // Escape is still down

    SInputEvent press;  // a game key while Escape is held is the game's
    press.code = uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_KM]);
    press.kind = INPUT_KIND_DOWN;
    press.flags = INPUT_FLAG_PRESS;
    DispatchInput(press);
    EXPECT_EQ(fire->m_Heard.size(), 1u);

    SInputEvent enterUp;  // not the key that continued: passes
    enterUp.code = 0x0D;
    enterUp.kind = INPUT_KIND_UP;
    enterUp.flags = INPUT_FLAG_RELEASE;
    DispatchInput(enterUp);
    EXPECT_EQ(gui->m_Heard.size(), 1u);

    SInputEvent escapeUp = enterUp;
    escapeUp.code = 0x1B;
    EXPECT_EQ(DispatchInput(escapeUp), 1);
    EXPECT_EQ(gui->m_Heard.size(), 1u);  // no pause toggle
    EXPECT_FALSE(tool->m_Active);
    DispatchInput(escapeUp);  // a later Escape is the GUI tool's again
    EXPECT_EQ(gui->m_Heard.size(), 2u);
}

TEST_F(LoaderTest, TheToolSetsTheContinueFlagOnlyForItsScreen) {
    CGUIThreadedLoader::Create();
    CToolThreadedLoader orphan(nullptr);
    EXPECT_EQ(orphan.HandleAction(111, SInputEvent{}), 0);
    auto* tool = FindTool(TOOL_THREADED_LOADER);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->HandleAction(111, SInputEvent{}), 1);
    EXPECT_EQ(ThreadedLoader->ContinueFlag, 1);
}

}  // namespace

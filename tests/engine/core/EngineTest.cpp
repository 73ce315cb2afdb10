/*
 * Drives the engine's command-line switches, its frame step and its window procedure without a
 * display. The fixture replaces the base world's window by one that runs the engine's procedure,
 * and puts recording functions into the global hook table. A test then runs a frame or sends
 * messages and compares the recorded names, the mute flag, the timers or the message queue. Time
 * moves only when a test advances the counter, so the expected deltas are exact fractions of a
 * second.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SoundBuffer.h"
#include "platform/VirtualKeys.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// Null outside an EngineTest, in which case the recorders below do nothing.
std::vector<std::string>* g_calls = nullptr;

// A hook takes no arguments and so cannot tell which slot called it. The template makes one
// function for each number, and RecordHook<7> records "hook7".
template <int Slot>
void RecordHook() {
    if (g_calls) g_calls->push_back("hook" + std::to_string(Slot));
}

// An object that takes part in the move step and leaves a mark when its turn comes.
class Mover : public CGameObject {
public:
    Mover() : CGameObject(OBJECT_FRAME_MOVE) {}
    void FrameMove() override {
        if (g_calls) g_calls->push_back("move");
    }
};

// The engine's window procedure on a window without a display.
class EngineTest : public ObjectWorld {
protected:
    static LRESULT Engine(HWND w, uint32_t m, WPARAM wp, LPARAM lp) { return WindowProc(w, m, wp, lp); }
    void SetUp() override {
        ObjectWorld::SetUp();
        // The base class has already made a window with another procedure. MainWindow has to
        // follow the replacement, or it would keep pointing at the destroyed one.
        DestroyMessageWindow(window);
        window = CreateMessageWindow(Engine);
        MainWindow = window;
        std::fill(std::begin(saved), std::end(saved), nullptr);
        // The table is global, so the whole of it is saved here and put back in TearDown for the
        // tests that follow.
        std::copy(std::begin(EngineHooks), std::end(EngineHooks), std::begin(saved));
        EngineHooks[HOOK_AFTER_FRAME_MOVE] = RecordHook<7>;
        EngineHooks[HOOK_FRAME] = RecordHook<4>;
        EngineHooks[HOOK_BEFORE_RENDER] = RecordHook<10>;
        EngineHooks[HOOK_AFTER_RENDER] = RecordHook<11>;
        EngineHooks[HOOK_DEACTIVATE] = RecordHook<20>;
        EngineHooks[HOOK_ACTIVATE] = RecordHook<21>;
        g_calls = &calls;
    }
    void TearDown() override {
        // The list is a member and dies with the fixture, so the global pointer must not outlive
        // it.
        g_calls = nullptr;
        std::copy(std::begin(saved), std::end(saved), std::begin(EngineHooks));
        ObjectWorld::TearDown();
    }
    // Takes the quit message out of the queue, so each call answers only for what was posted since
    // the last one.
    bool QuitPosted() {
        MSG msg;
        return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    std::vector<std::string> calls;
    EngineHook saved[ENGINE_HOOK_COUNT];
};

TEST(CommandLine, SwitchesArePrefixesThatBeginWithASlash) {
    TempHome home;  // no game runs in this home
    struct Case {
        // The match is case-sensitive and starts at the first character. "/installer" counts
        // because it begins with "/install", while " /install" fails on its leading space.
        const char* line;
        int handled;
    } cases[] = {
        {"/install", 1},    {"/install now", 1}, {"/installer", 1}, {"/upgrade", 1}, {"/uninstall", 1},
        {"/upgrade -q", 1}, {"/Install", 0},     {"/UPGRADE", 0},   {"install", 0},  {" /install", 0},
        {"x /install", 0},  {"/inst", 0},        {"/", 0},          {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HandleInstallArguments(c.line), c.handled) << '"' << c.line << '"';
    EXPECT_EQ(HandleInstallArguments(nullptr), 0);
    // A switch ends the program before the instance lock is taken.
    EXPECT_EQ(WinMain(nullptr, nullptr, "/install", 1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("runtime")));
}

TEST_F(EngineTest, FrameRunsItsStepsInOrderAndMovesTime) {
    // No pointer is kept: the frame reaches the object by itself, as the recorded "move" shows.
    new Mover;
    Advance(0);
    // FREQUENCY is the number of ticks in a second, so a quarter of it becomes the 0.25 expected
    // from the timer.
    counter += FREQUENCY / 4;
    RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "hook7", "hook4", "hook10", "hook11"}));
    EXPECT_FLOAT_EQ(FindTimer(GUI_TIMER)->GetFrameDelta(), 0.25f);
    EXPECT_EQ(CursorImageDirty, 0);
}

TEST_F(EngineTest, ActivationMutesAndCallsTheHooks) {
    // The rows run in order on one window and the mute state carries over. A row without a hook
    // therefore expects the value the row before it left: 0 in the fourth, 1 in the sixth. The
    // high word of wParam, set by 0x10000, says that the window is minimised.
    struct Case {
        uint32_t message;
        WPARAM wParam;
        const char* hook;  // null: nothing happens
        int muted;
    } cases[] = {
        {WM_ACTIVATE, WA_ACTIVE, "hook21", 0},
        {WM_ACTIVATE, WA_INACTIVE, "hook20", 1},
        {WM_ACTIVATE, WA_CLICKACTIVE, "hook21", 0},
        {WM_ACTIVATE, WA_ACTIVE | 0x10000, nullptr, 0},  // activated while minimised: stays as it was
        {WM_SIZE, SIZE_MINIMIZED, "hook20", 1},
        {WM_ACTIVATE, WA_INACTIVE | 0x10000, nullptr, 1},
        {WM_SIZE, SIZE_MINIMIZED, "hook20", 1},  // again, also when already muted
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(SendMessage(window, c.message, c.wParam, 0), 0);
        EXPECT_EQ(calls, c.hook ? std::vector<std::string>{c.hook} : std::vector<std::string>{}) << c.wParam;
        EXPECT_EQ(SoundsMuted, c.muted) << c.wParam;
    }
}

TEST_F(EngineTest, SystemKeysAndCloseRequests) {
    // Bit 29 of lParam says that Alt is held. None of these four messages may end the program.
    SendMessage(window, WM_SYSKEYDOWN, ' ', 1 << 29);  // Alt+Space
    SendMessage(window, WM_SYSKEYDOWN, VK_F10, 0);
    SendMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    SendMessage(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
    EXPECT_FALSE(QuitPosted());
    SendMessage(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);  // Alt+F4: through WM_CLOSE
    EXPECT_TRUE(QuitPosted());
    SendMessage(window, WM_CLOSE, 0, 0);
    // The check above removed the first quit message, so this one can only come from WM_CLOSE.
    EXPECT_TRUE(QuitPosted());
}

TEST_F(EngineTest, OwnMessages) {
    MINMAXINFO info{};
    SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 256);
    EXPECT_EQ(info.ptMinTrackSize.y, 192);

    EXPECT_EQ(SendMessage(window, WM_DELETE_OBJECT, 0, 0), 0);  // a null object is ignored
    auto* doomed = new Mover;
    int live = CGameObject::s_Count;
    doomed->Delete();
    // Runs the queue, so that a deletion that was posted has happened before the count is read.
    Pump();
    EXPECT_EQ(CGameObject::s_Count, live - 1);

    // The receiver takes ownership, so the path has to come from new[]; a literal or a local array
    // could not be freed. The second message carries no path and must be accepted as well.
    char* path = new char[8]{"a.xml"};
    PostMessage(window, WM_FILE_CHANGED, reinterpret_cast<WPARAM>(path), 0);  // freed by the receiver
    PostMessage(window, WM_FILE_CHANGED, 0, 0);
    Pump();
    EXPECT_EQ(SendMessage(window, WM_APP_DEVICE_CREATED, 0, 0), 0);
    EXPECT_EQ(SendMessage(window, WM_APP_SCENE_SAVE_BEGIN, 0, 0), 0);
}

TEST_F(EngineTest, SizeMoveStopsGameTime) {
    SendMessage(window, WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_EQ(SizeMoving, 1);
    EXPECT_EQ(FindTimer(MASTER_TIMER)->IsStopped(), 1);
    Advance(0.5);
    EXPECT_EQ(FindTimer(GUI_TIMER)->GetFrameDelta(), 0);
    SendMessage(window, WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(SizeMoving, 0);
    EXPECT_EQ(FindTimer(MASTER_TIMER)->IsStopped(), 0);
    Advance(0.25);
    // Only the quarter second after the drag counts. The half second that passed while the master
    // timer stood still is not made up, or this would be 0.75.
    EXPECT_FLOAT_EQ(FindTimer(GUI_TIMER)->GetFrameDelta(), 0.25f);
}

}  // namespace

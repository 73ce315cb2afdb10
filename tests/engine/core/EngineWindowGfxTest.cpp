// The engine's window on the display layer (offscreen driver): size-move emulation,
// the aspect clamp, and display events turned into window messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/VirtualKeys.h"
#include "support/ObjectWorld.h"

namespace {

// Global because a window procedure has no access to the fixture; SetUp empties it for each test.
std::vector<MSG> g_seen;

// Notes each message and then lets the default handling run, so that its effects, such as WM_CLOSE
// destroying the window, still take place.
LRESULT Recorder(HWND w, uint32_t m, WPARAM wp, LPARAM lp) {
    g_seen.push_back(MSG{w, m, wp, lp, 0});
    return DefWindowProc(w, m, wp, lp);
}

// Registers two window classes, one with the engine's procedure and one that records. A test opens
// a real window of the class it needs through Make, beside the display-less window of the base
// class.
class EngineWindowTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        WNDCLASS engineClass;
        engineClass.proc = WindowProc;
        engineClass.className = "ENGINE_TEST";
        // Without this style the second click would arrive as a plain button-down. The recording
        // class is a copy and inherits it, which the double-click check relies on.
        engineClass.style = CS_DBLCLKS;
        RegisterClass(engineClass);
        WNDCLASS recordClass = engineClass;
        recordClass.proc = Recorder;
        recordClass.className = "RECORD_TEST";
        RegisterClass(recordClass);
        g_seen.clear();
    }
    void TearDown() override {
        if (real) DestroyWindow(real);
        // Tests point MainWindow at the real window, which is gone by now, so the base class gets
        // its own window back before it cleans up.
        MainWindow = window;
        ObjectWorld::TearDown();
    }
    HWND Make(const char* className) {
        real = CreateWindow(className, "test", WINDOWED_STYLE, CW_USEDEFAULT, 0, 800, 600);
        return real;
    }
    // Queues the event by hand with the window's SDL id, so that it is matched to this window and
    // does not depend on what the offscreen driver reports.
    void PushWindowEvent(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(GetNativeWindow(real)));
        SDL_PushEvent(&e);
    }
    HWND real = nullptr;
};

TEST_F(EngineWindowTest, AspectClampAfterADrag) {
    ASSERT_NE(Make("ENGINE_TEST"), nullptr);
    MainWindow = real;
    // The allowed shapes run from square to 16:9. For 1600 x 600 the width becomes 600 x 16 / 9 =
    // 1066.67, truncated to 1066; 600 x 800 is cut to a square.
    struct Case {
        int width, height, wantWidth, wantHeight;
    } cases[] = {
        {1600, 600, 1066, 600},  // wider than 16:9: width from the height
        {600, 800, 600, 600},    // taller than wide: height from the width
        {1280, 720, 1280, 720},  // exactly 16:9 stays
        {800, 800, 800, 800},
    };
    for (const Case& c : cases) {
        SetWindowPos(real, RECT{10, 20, 10 + c.width, 20 + c.height});
        // The size is set first and then wrapped in an empty drag, since the clamp is applied when
        // the drag ends. The left edge must stay at 10, so only the size is corrected.
        SendMessage(real, WM_ENTERSIZEMOVE, 0, 0);
        SendMessage(real, WM_EXITSIZEMOVE, 0, 0);
        RECT r;
        GetWindowRect(real, &r);
        EXPECT_EQ(r.right - r.left, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(r.bottom - r.top, c.wantHeight) << c.width << "x" << c.height;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(FindTimer(MASTER_TIMER)->IsStopped(), 0);
    }
}

TEST_F(EngineWindowTest, ResizeBurstIsOneSizeMove) {
    ASSERT_NE(Make("ENGINE_TEST"), nullptr);
    MainWindow = real;
    SDL_Window* sdl = static_cast<SDL_Window*>(GetNativeWindow(real));
    MSG msg;
    // No enter or exit message is sent here. The size changes alone must start the drag, and later
    // ones must continue it while the timer stays stopped.
    for (int size : {700, 720, 900}) {  // the user drags the frame
        SDL_SetWindowSize(sdl, size, 500);
        PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        EXPECT_EQ(SizeMoving, 1);
        EXPECT_EQ(FindTimer(MASTER_TIMER)->IsStopped(), 1);
    }
    counter += FREQUENCY / 5;  // 200 ms without a size change: still dragging
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(SizeMoving, 1);
    // Added to the 200 ms above, this makes 300 ms since the last size change, so the waiting time
    // lies between the two. The message loop has to run again for the end to be noticed.
    counter += FREQUENCY / 10;  // 300 ms: the drag has ended
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(SizeMoving, 0);
    EXPECT_EQ(FindTimer(MASTER_TIMER)->IsStopped(), 0);
    RECT r;
    GetWindowRect(real, &r);
    // The last size was 900 x 500, wider than 16:9, so the end of the drag also applies the clamp:
    // 500 x 16 / 9 = 888.89.
    EXPECT_EQ(r.right - r.left, 888);  // 500 x 16:9, truncated
}

TEST_F(EngineWindowTest, DisplayEventsBecomeWindowMessages) {
    ASSERT_NE(Make("RECORD_TEST"), nullptr);
    uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(GetNativeWindow(real)));
    // Only the scancode and the modifiers are filled in, so the virtual key has to be derived from
    // the scancode.
    auto key = [&](SDL_Scancode code, uint16_t mod, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    key(SDL_SCANCODE_A, 0, true);
    key(SDL_SCANCODE_A, 0, false);
    // Backspace brings its own WM_CHAR 8 although no text event is queued for it, while the A
    // above gives key messages only. F10 counts as a system key even without Alt.
    key(SDL_SCANCODE_BACKSPACE, 0, true);
    key(SDL_SCANCODE_F10, 0, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // These two UTF-8 bytes must arrive as one WM_CHAR with the code 0xE9.
    std::strcpy(text.text.text, "\xC3\xA9");  // e acute
    SDL_PushEvent(&text);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = id;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 2;
    click.button.x = 30;
    click.button.y = 40;
    SDL_PushEvent(&click);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    key(SDL_SCANCODE_F4, KMOD_LALT, true);

    MSG msg;
    bool quit = false;
    std::vector<MSG> posted;
    // Bounded, so that a quit message that does not come fails the checks instead of hanging the
    // test.
    for (int i = 0; i < 50 && !quit; ++i) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) quit = true;
            // Mouse moves may come along with the click and would shift the positions compared
            // below.
            if (msg.message != WM_MOUSEMOVE) posted.push_back(msg);
            // Dispatching is needed too: it is what carries Alt+F4 on to the recorder and its
            // default handling.
            DispatchMessage(&msg);
        }
    }
    struct Want {
        uint32_t message;
        WPARAM wParam;
    } want[] = {
        {WM_KEYDOWN, 'A'},     {WM_KEYUP, 'A'},         {WM_KEYDOWN, VK_BACK},
        {WM_CHAR, 8},          {WM_SYSKEYDOWN, VK_F10}, {WM_CHAR, 0xE9},
        {WM_LBUTTONDBLCLK, 0}, {WM_MOUSEWHEEL, 0},      {WM_SYSKEYDOWN, VK_F4},
    };
    // More messages may follow, so only the leading ones are compared, in the order in which the
    // events were queued.
    ASSERT_GE(posted.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(posted[i].message, want[i].message) << i;
        // For these two wParam holds button flags or the wheel distance; the position and the
        // distance are checked separately below.
        if (want[i].message != WM_LBUTTONDBLCLK && want[i].message != WM_MOUSEWHEEL) {
            EXPECT_EQ(posted[i].wParam, want[i].wParam) << i;
        }
    }
    EXPECT_EQ(GET_X_LPARAM(posted[6].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(posted[6].lParam), 40);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(posted[7].wParam), -WHEEL_DELTA);
    EXPECT_NE(posted[8].lParam & (1 << 29), 0);   // Alt held
    EXPECT_NE(posted[1].lParam & (1u << 31), 0);  // released
    // Alt+F4 went through the default handling to WM_CLOSE, which destroys a window
    // whose procedure does not take it.
    bool closed = false;
    // Looked for among the messages the procedure received, since a message sent directly does not
    // pass through the queue.
    for (const MSG& m : g_seen) closed |= m.message == WM_CLOSE;
    EXPECT_TRUE(closed);
    real = nullptr;  // destroyed by the default handling
}

TEST_F(EngineWindowTest, ShownWindowCountsAsActive) {
    ASSERT_NE(Make("RECORD_TEST"), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowVisible(real));
    ShowWindow(real, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(real));
    EXPECT_EQ(GetFocus(), real);
    bool activated = false;
    // Focus alone is not enough: the procedure must also have been told by WM_ACTIVATE.
    for (const MSG& m : g_seen) activated |= m.message == WM_ACTIVATE && m.wParam == WA_ACTIVE;
    EXPECT_TRUE(activated);
}

}  // namespace

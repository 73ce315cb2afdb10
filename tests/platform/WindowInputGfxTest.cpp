// Key events of the display layer turned into key and character messages the way
// the message translation makes them, wheel steps, and dropped files kept off.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace {

// Passes each message straight to DefWindowProc, so the test window adds no handling of its own.
LRESULT Quiet(HWND w, uint32_t m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Each test gets its own window and an emptied message queue, so what it collects comes from the
// events it pushed itself.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the window exists, so messages left by an earlier test cannot be counted
        // in this one.
        ClearMessageQueue();
        WNDCLASS c;
        c.proc = Quiet;
        c.className = "INPUT_TEST";
        RegisterClass(c);
        window = CreateWindow("INPUT_TEST", "input", 0, CW_USEDEFAULT, 0, 320, 240);
        ASSERT_NE(window, nullptr);
        // The pushed events carry this SDL id, which ties them to the test window.
        id = SDL_GetWindowID(static_cast<SDL_Window*>(GetNativeWindow(window)));
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        ClearMessageQueue();
    }
    // The character messages that one key press gives.
    std::vector<WPARAM> CharsOf(SDL_Scancode code, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        std::vector<WPARAM> chars;
        MSG msg;
        // The inner loop ends as soon as the queue is empty. Trying five times also catches
        // messages that become available only on a later PeekMessage.
        for (int i = 0; i < 5; ++i)
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_CHAR) chars.push_back(msg.wParam);
        return chars;
    }
    HWND window = nullptr;
    uint32_t id = 0;
};

TEST_F(WindowInput, ControlCharactersAreMadeFromKeyPresses) {
    using W = std::vector<WPARAM>;
    // An empty list means the press must give no WM_CHAR at all. With Ctrl, a letter gives its
    // place in the alphabet (A is 1, Z is 26), and the brackets give the low five bits of their
    // ASCII code: '[' is 0x5B, so 27.
    struct Case {
        SDL_Scancode code;
        uint16_t mod;
        W chars;
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, 0, W{8}},
        {SDL_SCANCODE_TAB, 0, W{9}},
        {SDL_SCANCODE_RETURN, 0, W{13}},
        {SDL_SCANCODE_KP_ENTER, 0, W{13}},
        {SDL_SCANCODE_ESCAPE, 0, W{27}},
        {SDL_SCANCODE_A, KMOD_LCTRL, W{1}},
        {SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT, W{26}},
        {SDL_SCANCODE_RETURN, KMOD_LCTRL, W{10}},
        {SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, W{127}},
        {SDL_SCANCODE_TAB, KMOD_LCTRL, W{}},
        {SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, W{27}},
        {SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, W{29}},
        {SDL_SCANCODE_1, KMOD_LCTRL, W{}},
        {SDL_SCANCODE_A, 0, W{}},  // printable characters come as text
        {SDL_SCANCODE_A, KMOD_LALT, W{}},
        {SDL_SCANCODE_TAB, KMOD_LALT, W{}},
        {SDL_SCANCODE_F1, 0, W{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharsOf(c.code, c.mod), c.chars) << SDL_GetScancodeName(c.code) << " " << c.mod;
}

// Only a vertical step is a wheel message: horizontal and smooth-scroll events
// with no vertical part give none (they read as "wheel back" otherwise).
TEST_F(WindowInput, WheelMessagesCarryTheVerticalStepOnly) {
    // One step is 120 units, so y = -2 gives -240. A flipped direction turns the sign round: y = 1
    // gives -120.
    struct Case {
        int x, y;
        uint32_t direction;
        std::vector<int> deltas;
    } cases[] = {
        {0, 1, SDL_MOUSEWHEEL_NORMAL, {120}},
        {0, -2, SDL_MOUSEWHEEL_NORMAL, {-240}},
        {0, 1, SDL_MOUSEWHEEL_FLIPPED, {-120}},
        {3, 0, SDL_MOUSEWHEEL_NORMAL, {}},
        {0, 0, SDL_MOUSEWHEEL_NORMAL, {}},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.x = c.x;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        SDL_PushEvent(&e);
        std::vector<int> deltas;
        MSG msg;
        // The step sits in the high word of wParam as a signed 16-bit number: -240 is stored as
        // 0xFF10, and the cast to int16_t brings the sign back.
        for (int i = 0; i < 5; ++i)
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_MOUSEWHEEL) deltas.push_back(static_cast<int16_t>(msg.wParam >> 16));
        EXPECT_EQ(deltas, c.deltas) << c.x << "," << c.y;
    }
}

TEST_F(WindowInput, DroppedFilesStayOff) {
    // SDL_QUERY reads the state without changing it. SetUp has created a window by now, so this is
    // the state a running window sees.
    for (uint32_t type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
        EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_IGNORE) << type;
}

}  // namespace

#pragma once
// System message boxes. Button sets, icons and answers keep the Windows numbers,
// since callers compare answers against them.
//
// With a display the box is an SDL message box. With none (no X or Wayland
// display, the offscreen or dummy video driver, VORTIZEN_HEADLESS_BOXES=1, or
// either variable below set), and in tests, no box is shown: it is written to standard error as
// "<caption>: <text>" and answered by the box policy. Every box asked for is
// recorded (text, caption, type, answer) where a test can read it.
//
// Whole-program tests steer the policy and read the record through the
// environment:
//   VORTIZEN_BOX_ANSWER  the answer to give, as a number or one of ok, cancel,
//                        abort, retry, ignore, yes, no (taken only when the box
//                        has that button; otherwise the default button answers)
//   VORTIZEN_BOX_RECORD  a file to which each box is appended as one line
//                        "<answer>\t<type>\t<caption>\t<text>", with backslash,
//                        tab and line breaks written as \\, \t, \n, \r
// Any thread: once the main thread is named (SetBoxMainThread), a box asked for
// on another thread is shown by the main thread, which serves such requests in
// its message peek and while it waits for a worker (ServeBoxRequests); the
// asking thread waits for the answer. SDL wants its boxes on the main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a box and returns the answer (an ID* number). A box shown while the
// program has a window belongs to it (stays above it).
int PlatformMessageBox(uint32_t type, const char* text, const char* caption);

// Names the calling thread the one that shows boxes (false: none again). Until
// then every thread shows its own (tests that run workers without a serving main
// thread).
void SetBoxMainThread(bool name = true);
// On the main thread: shows the boxes other threads are waiting for, oldest
// first. Elsewhere, or with none waiting, returns at once.
void ServeBoxRequests();

// True when boxes are not shown but written to standard error (no display).
bool BoxesAreHeadless();

// The answer a box gives when nobody can press a button: its default button.
int DefaultBoxAnswer(uint32_t type);
// The buttons of a box's set, in the order they are shown.
std::vector<int> BoxButtons(uint32_t type);

struct SBoxRecord {
    uint32_t type = 0;
    std::string text;
    std::string caption;
    int answer = 0;
};

// Test policy: called for each box instead of showing it (also with a display);
// its result is the answer. An empty function restores the normal behaviour.
using BoxPolicy = std::function<int(const SBoxRecord& box)>;
void SetBoxPolicy(BoxPolicy policy);

// The boxes asked for since the start or the last clear, oldest first.
std::vector<SBoxRecord> GetBoxRecord();
void ClearBoxRecord();

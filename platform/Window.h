#pragma once
// The application window on the display, in Win32's terms: a window class with its
// procedure, one top-level window, its outer (frame included) and client
// rectangles, and the display events turned into the messages the window
// procedure handles (activation, size, move, size-move, close, keys, characters,
// mouse, wheel). Main thread.
//
// Without a window manager (offscreen driver, bare Xvfb) the window counts as
// active once shown. A size-move is emulated: the first resize event of a burst
// sends WM_ENTERSIZEMOVE, each one WM_SIZE, and WM_EXITSIZEMOVE follows once no
// resize event came for 250 ms.

#include <cstdint>

#include "platform/Messages.h"
#include "platform/WinTypes.h"

enum : uint32_t {
    WS_POPUP = 0x80000000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
};
enum : uint32_t { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8 };
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9
};
enum : int { CW_USEDEFAULT = static_cast<int>(0x80000000) };
enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXBORDER = 5, SM_CYBORDER = 6 };

struct WNDCLASS {
    uint32_t style = 0;
    WNDPROC proc = nullptr;
    const char* className = nullptr;
    int icon = 0;  // resource numbers, kept for the record
    int smallIcon = 0;
    const char* iconFile = nullptr;  // picture of the large icon (a data file); none: no icon
};

// False when the class name is missing or already registered.
bool RegisterClass(const WNDCLASS& windowClass);

// Creates a hidden top-level window of a registered class (null on failure: no
// class, no display). Sends WM_GETMINMAXINFO once to learn the minimum size.
// CW_USEDEFAULT or 0 sizes give 1024 x 768 client pixels.
HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                  int height);
// Hides and destroys the window; its waiting messages are dropped.
bool DestroyWindow(HWND window);
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
bool IsIconic(HWND window);  // minimised
// The window that has the keyboard focus (this one while it is active), or null.
HWND GetFocus();
// Raises the window and asks for the keyboard focus for it; the window that had
// the focus before (or null). A window without a display (a message window) or
// null changes nothing.
HWND SetFocus(HWND window);
// The window holding the mouse (this one while a button is down over it), or null.
HWND GetCapture();
// Tests: GetFocus answers this window while it is set (null: the real focus).
void OverrideFocusWindow(HWND window);

// Outer rectangle in screen pixels (frame included) and client rectangle (0, 0, w, h).
bool GetWindowRect(HWND window, RECT* rect);
bool GetClientRect(HWND window, RECT* rect);
// Moves and sizes the window to an outer rectangle; sends WM_SIZE when the client
// size changed (never a size-move).
bool SetWindowPos(HWND window, const RECT& outer);
// Applies the style bits: a caption gives a frame, a thick frame makes it resizable,
// WS_POPUP alone (full screen) neither.
void SetWindowStyle(HWND window, uint32_t style);
bool SetWindowText(HWND window, const char* title);

// The cursor in screen and in client coordinates.
bool GetCursorPos(POINT* point);
bool ScreenToClient(HWND window, POINT* point);
int GetSystemMetrics(int index);

// Windows' default handling: Alt+F4 sends WM_CLOSE, WM_CLOSE destroys the window,
// WM_SETCURSOR sets the arrow; anything else answers 0.
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The native window behind the handle, for the graphics device; null for none.
void* GetNativeWindow(HWND window);

// The system screen saver (the display layer switches it off while a window is open).
void SetScreenSaverEnabled(bool enabled);

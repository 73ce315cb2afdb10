#pragma once
// The program's message queue: one queue, owned by the main thread, in the order
// Windows keeps. PeekMessage first delivers messages sent from other threads,
// then returns posted messages (oldest first), then input messages, and the quit
// message only when neither is waiting. Before looking it runs the registered
// event pumps (window events, signals, sockets), which post what they find.
// Posting is allowed from any thread; peeking, dispatching and the pumps run on
// the main thread.

#include <cstdint>

#include "platform/WinTypes.h"

// Window messages with Windows' numbers, which the engine and the input code use.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SHOWWINDOW = 0x0018,
    WM_SETCURSOR = 0x0020,
    WM_GETMINMAXINFO = 0x0024,
    WM_NCACTIVATE = 0x0086,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_DEVICECHANGE = 0x0219,
    WM_ENTERSIZEMOVE = 0x0231,
    WM_EXITSIZEMOVE = 0x0232,
    WM_DROPFILES = 0x0233,
    WM_APP = 0x8000,
};

// The program's own messages. They exist only inside the process.
enum : uint32_t {
    WM_DELETE_OBJECT = WM_APP + 1,         // first: the object (CGameObject*); second: its object type
    WM_APP_DEVICE_CREATED = WM_APP + 2,    // sent once after device creation and when a scene save ends
    WM_APP_SCENE_SAVE_BEGIN = WM_APP + 3,  // sent when a scene save begins
    WM_FILE_CHANGED = WM_APP + 4,          // first: a path allocated with new[]; the receiver deletes it
    WM_SAVE_SCENE = WM_APP + 5,
    WM_RESIZE_WINDOW = WM_APP + 6,  // first: RECT* of the new outer rectangle; second: 0
    WM_SOCKET = 9999,               // second: the socket event
};

// Parameters of the window messages.
enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : uint32_t {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_KEYMENU = 0xF100,
    SC_CLOSE = 0xF060,
    SC_SCREENSAVE = 0xF140,
    SC_MONITORPOWER = 0xF170
};
enum : uint32_t { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };
enum : int { WHEEL_DELTA = 120 };
enum : uint32_t { PM_NOREMOVE = 0, PM_REMOVE = 1 };

struct MINMAXINFO {
    POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

struct MSG {
    HWND hwnd = nullptr;  // null: a thread message (the quit message)
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;  // GetTickCount when it was queued
};

typedef LRESULT (*WNDPROC)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Queues a message for a window; false when the window is null or destroyed
// (messages for a destroyed window are dropped, never delivered). Any thread.
bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Queues an input message (keys, mouse, window events made by the event pumps).
// Input messages are taken after every posted message. Main thread.
void PostInputMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Calls the window's procedure and returns its answer; from another thread the
// call is queued for the main thread, which answers it at its next peek, and the
// caller waits. 0 for a null window.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Posts the quit message; it is taken when no other message waits. Any thread.
void PostQuitMessage(int exitCode);

// Takes the oldest waiting message for the window (null: any) whose number lies in
// first..last (0, 0: any), removing it with PM_REMOVE. False when none waits.
bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t remove);

// Waits until a message is there and removes it; false for the quit message.
bool GetMessage(MSG* msg, HWND window, uint32_t first, uint32_t last);

// Kept for the message loop's shape: characters come from the window layer
// already, as WM_CHAR, so there is nothing to translate.
bool TranslateMessage(const MSG* msg);

// Calls the procedure of the message's window; 0 for a thread message.
LRESULT DispatchMessage(const MSG* msg);

// Removes every posted message with this number and first parameter, so a message
// that names an object that no longer exists is never delivered. Returns how many.
int RemovePostedMessages(uint32_t message, WPARAM wParam);

// Functions the peek runs first, on the main thread, to turn outside events into
// messages. A pump registered twice runs once.
typedef void (*MessagePump)();
void AddMessagePump(MessagePump pump);
void RemoveMessagePump(MessagePump pump);

// Makes the calling thread the queue's owner (the main thread). The first peek
// does it when no owner is set.
void SetMessageQueueThread();

// Drops every waiting message and the quit flag. Tests only.
void ClearMessageQueue();

// A window with a procedure and nothing else (no display needed): tests, and the
// target of messages before the real window exists.
HWND CreateMessageWindow(WNDPROC proc);
void DestroyMessageWindow(HWND window);

// The window's procedure (null for a null window).
WNDPROC GetWindowProc(HWND window);

/*
 * Puts Windows-style windows on top of SDL: classes are registered, windows created from them, and
 * SDL events turned into messages for their procedures. CreateWindow installs PumpWindowEvents,
 * which drains SDL's queue, finds the target in g_windows and either sends a message (window
 * state, size, activation) or posts it (keys, text, mouse). A class must be registered before a
 * window can name it. The event handlers and the API functions share the state kept in each
 * window, such as active, minimised and the last client size announced.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/SDLHintsPrivate.h"
#include "platform/Time.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowPrivate.h"

#ifdef VORTIZEN_LEAK_CHECK
#include <dlfcn.h>
#include <link.h>
#endif

namespace {

constexpr uint32_t SIZE_MOVE_QUIET_MS = 250;  // a resize burst ends after this quiet time
constexpr uint32_t MAXIMISE_GRACE_MS = 500;   // size changes this soon after (un)maximising are no drag

// Keyed by class name and only added to: the first registration of a name stays.
std::map<std::string, WNDCLASS> g_classes;
// In order of creation. The front window receives events that name no known window, and GetFocus
// takes the first active one in this order.
std::vector<HWND> g_windows;

// Milliseconds of the high-resolution counter, so a test's stepped clock also
// decides when a size-move ends.
uint32_t NowMs() {
    int64_t count, frequency;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&count)) return GetTickCount();
    // Dividing by counts per millisecond avoids a multiplication that could overflow; below 1000
    // counts per second the divisor would be 0, so 1 is used. At 10000000 per second, a count of
    // 25000000 gives 25000000 / 10000 = 2500. The result wraps at 32 bits, so callers compare
    // unsigned differences.
    return static_cast<uint32_t>(count / (frequency / 1000 > 0 ? frequency / 1000 : 1));
}

HWND FindBySDL(uint32_t windowId) {
    for (HWND w : g_windows)
        if (w->sdl && SDL_GetWindowID(w->sdl) == windowId) return w;
    return nullptr;
}

// Frame widths around the client area. Where the display cannot tell them they count as 0, which
// makes the outer and client rectangles equal.
void Borders(HWND w, int* top, int* left, int* bottom, int* right) {
    *top = *left = *bottom = *right = 0;
    if (!w->sdl || SDL_GetWindowBordersSize(w->sdl, top, left, bottom, right) != 0)
        *top = *left = *bottom = *right = 0;
}

void ClientSize(HWND w, int* width, int* height) {
    *width = *height = 0;
    if (w->sdl) SDL_GetWindowSize(w->sdl, width, height);
}

// Reads SDL's current state, not the state stored with an event, so with several events queued it
// can be ahead of the one being handled.
WPARAM MouseKeys() {
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    WPARAM mk = 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) mk |= MK_LBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) mk |= MK_RBUTTON;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) mk |= MK_MBUTTON;
    if (mod & KMOD_SHIFT) mk |= MK_SHIFT;
    if (mod & KMOD_CTRL) mk |= MK_CONTROL;
    return mk;
}

// The flag changes before the messages go out, so a handler that asks for the focus sees the new
// state. A non-zero high word in WM_ACTIVATE's wParam says that the window is minimised.
void SendActivate(HWND w, bool active) {
    w->active = active;
    WPARAM state = active ? WA_ACTIVE : WA_INACTIVE;
    SendMessage(w, WM_NCACTIVATE, active ? 1 : 0, 0);
    SendMessage(w, WM_ACTIVATE, state | (w->minimised ? 0x10000u : 0u), 0);
}

// Records the size before sending it, so that a later SIZE_CHANGED event with the same size is
// recognised as known. Width goes in the low half of lParam, height in the high half: 1024 x 768
// gives 0x03000400.
void SendClientSize(HWND w, WPARAM type) {
    int width, height;
    ClientSize(w, &width, &height);
    w->lastClientWidth = width;
    w->lastClientHeight = height;
    SendMessage(w, WM_SIZE, type, MAKELPARAM(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
}

void OnWindowEvent(HWND w, const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // This may end in DefWindowProc destroying the window, so w must not be used after the
            // send.
            SendMessage(w, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // ShowWindow may have activated the window already; the test keeps the focus event
            // from announcing it twice.
            if (!w->active) SendActivate(w, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (w->active) SendActivate(w, false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w->minimised = true;
            // Bypasses SendClientSize, so the last client size from before minimising is kept.
            SendMessage(w, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            w->minimised = false;
            w->maximised = true;
            // Starts the grace period that SIZE_CHANGED checks below.
            w->maximiseTick = NowMs();
            SendClientSize(w, SIZE_MAXIMIZED);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            w->minimised = false;
            w->maximised = true;
            w->maximiseTick = NowMs();
            SendClientSize(w, SIZE_RESTORED);
            break;
        case SDL_WINDOWEVENT_MOVED: {
            int x = 0, y = 0;
            SDL_GetWindowPosition(w->sdl, &x, &y);
            // Negative positions survive the packing: -8 becomes 0xFFF8, which GET_X_LPARAM reads
            // as -8 again.
            SendMessage(w, WM_MOVE, 0, MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int width, height;
            ClientSize(w, &width, &height);
            if (width == w->lastClientWidth && height == w->lastClientHeight) break;  // our own SetWindowPos
            // A change 200 ms after a maximise or restore event just reports the new size; one
            // after 600 ms goes on to be treated as a drag. The unsigned difference stays right
            // when the millisecond count wraps.
            if (w->maximised && NowMs() - w->maximiseTick < MAXIMISE_GRACE_MS) {
                SendClientSize(w, SIZE_RESTORED);
                break;
            }
            // PORT: the display layer reports a drag only as a burst of size changes;
            // the burst stands for the size-move loop.
            if (!w->sizeMoving) {
                // Entered once per burst. Each further change only renews lastResizeTick, and
                // PumpWindowEvents leaves the size-move when that has grown old enough.
                w->sizeMoving = true;
                SendMessage(w, WM_ENTERSIZEMOVE, 0, 0);
            }
            w->lastResizeTick = NowMs();
            SendClientSize(w, SIZE_RESTORED);
            break;
        }
        default:
            break;
    }
}

// Posts the key message and, for certain key-downs, a WM_CHAR after it. Keys without a virtual-key
// code are dropped.
void PostKey(HWND w, const SDL_KeyboardEvent& e, bool down) {
    uint32_t vk = VirtualKeyFromScancode(e.keysym.scancode);
    if (!vk) return;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
    // Alt+X and F10 become system key messages, while Ctrl+Alt+X and Ctrl+F10 stay plain ones.
    bool system = (alt || vk == VK_F10) && !ctrl;
    // Repeat count 1 in the low word, SDL's scancode from bit 16, bit 29 for Alt, bit 30 for a key
    // that was already down, bit 31 for a release. Pressing Alt+A, scancode 4, gives 0x20040001.
    uint32_t lParam = 1u | ((static_cast<uint32_t>(e.keysym.scancode) & 0xFF) << 16) | (alt ? 1u << 29 : 0u);
    if (down && e.repeat) lParam |= 1u << 30;
    if (!down) lParam |= (1u << 30) | (1u << 31);
    uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    PostInputMessage(w, message, GenericVirtualKey(vk), static_cast<LPARAM>(lParam));
    if (!down || alt) return;
    // The control characters that translation makes from key-downs; the printable
    // ones arrive as text.
    uint32_t ch = 0;
    // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3. Ctrl with a key not listed
    // leaves ch at 0 and posts no character.
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
        else if (vk == VK_RETURN) ch = 10;  // line feed
        else if (vk == VK_BACK) ch = 127;
        else if (vk == VK_ESCAPE) ch = 27;
        else if (vk == VK_OEM_4) ch = 27;  // Ctrl+[ ] and backslash: the other C0 codes
        else if (vk == VK_OEM_6) ch = 29;
        else if (vk == VK_OEM_5) ch = 28;
    } else if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
        // The codes of these four keys equal their control characters: 8, 9, 13 and 27.
        ch = vk;
    }
    if (ch) PostInputMessage(w, WM_CHAR, ch, static_cast<LPARAM>(lParam));
}

// Decodes UTF-8 and posts one WM_CHAR for each UTF-16 unit. Malformed sequences are skipped and
// produce no message.
void PostText(HWND w, const char* utf8) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        uint32_t cp;
        int extra;
        if (*s < 0x80) {
            cp = *s;
            extra = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            // The lead byte holds the top bits and tells how many bytes follow. For 0xC3 0xA9, cp
            // starts as 3 and ends as (3 << 6) | 0x29 = 0xE9.
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte: step over this one and try the
            // next.
            ++s;
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++s) {
            // The terminating zero fails this test too, so a sequence cut short never runs past
            // the end of the text. The byte that fails is not consumed; the outer loop reads it
            // again as a possible lead byte.
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (!ok) continue;
        if (cp >= 0x10000) {  // as UTF-16, the way character messages carry it
            // U+1F600 leaves 0xF600 here, which splits into 0xD800 + 0x3D = 0xD83D and 0xDC00 +
            // 0x200 = 0xDE00, high surrogate first.
            cp -= 0x10000;
            PostInputMessage(w, WM_CHAR, 0xD800 + (cp >> 10), 1);
            PostInputMessage(w, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            PostInputMessage(w, WM_CHAR, cp, 1);
        }
    }
}

void PostButton(HWND w, const SDL_MouseButtonEvent& e, bool down) {
    uint32_t base;
    switch (e.button) {
        case SDL_BUTTON_LEFT:
            base = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            base = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            base = WM_MBUTTONDOWN;
            break;
        default:
            return;
    }
    uint32_t message = base + 1;  // the button-up message
    // SDL counts clicks in a row, so presses 1, 2, 3, 4 send down, double, down, double if the
    // class has CS_DBLCLKS, and otherwise four downs. The message numbers run down, up,
    // double-click, hence the offsets from base.
    if (down) message = (e.clicks % 2 == 0 && (w->classStyle & CS_DBLCLKS)) ? base + 2 : base;
    PostInputMessage(w, message, MouseKeys(),
                     MAKELPARAM(static_cast<uint32_t>(e.x), static_cast<uint32_t>(e.y)));
}

// Empties SDL's queue, then ends the size-moves that have gone quiet. For each event the first
// switch finds the window through the id in that event's own structure, and the second translates
// the event.
void PumpWindowEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HWND w = nullptr;
        switch (e.type) {
            case SDL_WINDOWEVENT:
                w = FindBySDL(e.window.windowID);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                w = FindBySDL(e.key.windowID);
                break;
            case SDL_TEXTINPUT:
                w = FindBySDL(e.text.windowID);
                break;
            case SDL_MOUSEMOTION:
                w = FindBySDL(e.motion.windowID);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                w = FindBySDL(e.button.windowID);
                break;
            case SDL_MOUSEWHEEL:
                w = FindBySDL(e.wheel.windowID);
                break;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED:
                // A device change belongs to no single window, so it is posted to each of them.
                for (HWND any : g_windows) PostInputMessage(any, WM_DEVICECHANGE, 0x0007, 0);
                continue;
            default:
                continue;
        }
        if (!w && !g_windows.empty()) w = g_windows.front();  // events without a window (offscreen)
        if (!w) continue;
        switch (e.type) {
            case SDL_WINDOWEVENT:
                OnWindowEvent(w, e.window);
                break;
            case SDL_KEYDOWN:
                PostKey(w, e.key, true);
                break;
            case SDL_KEYUP:
                PostKey(w, e.key, false);
                break;
            case SDL_TEXTINPUT:
                PostText(w, e.text.text);
                break;
            case SDL_MOUSEMOTION:
                // Sent ahead of the posted move so that the procedure can choose the cursor. The
                // low half of lParam is the hit-test code, the high half the mouse message that
                // caused it.
                SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(1, WM_MOUSEMOVE));
                PostInputMessage(
                    w, WM_MOUSEMOVE, MouseKeys(),
                    MAKELPARAM(static_cast<uint32_t>(e.motion.x), static_cast<uint32_t>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
                PostButton(w, e.button, true);
                break;
            case SDL_MOUSEBUTTONUP:
                PostButton(w, e.button, false);
                break;
            case SDL_MOUSEWHEEL: {
                // PORT: horizontal and smooth-scroll events carry no vertical step;
                // a delta of 0 would read as "wheel back".
                if (e.wheel.y == 0) break;
                int delta = e.wheel.y * WHEEL_DELTA;
                // SDL marks natural scrolling as flipped; negating gives the wheel's own direction
                // back.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
                POINT p;
                // Wheel messages carry a screen position, unlike the other mouse messages, whose
                // coordinates are relative to the client area.
                GetCursorPos(&p);
                // The step travels as a signed 16-bit high half above the key mask: -120 becomes
                // 0xFF88, and GET_WHEEL_DELTA_WPARAM turns it back into -120.
                WPARAM wParam =
                    (MouseKeys() & 0xFFFF) | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
                PostInputMessage(w, WM_MOUSEWHEEL, wParam,
                                 MAKELPARAM(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y)));
                break;
            }
        }
    }
    // Runs on every pump, even one without events, because only silence marks the end of a burst.
    // With the last change at 1000 ms, the first pump from 1250 ms on sends the exit.
    for (HWND w : g_windows) {
        if (w->sizeMoving && NowMs() - w->lastResizeTick >= SIZE_MOVE_QUIET_MS) {
            w->sizeMoving = false;
            SendMessage(w, WM_EXITSIZEMOVE, 0, 0);
        }
    }
}

void SetIcon(SDL_Window* sdl, const char* file) {
    SImage icon;
    // The icon is optional: a missing or unreadable file leaves the window as it is.
    if (!file || !LoadImageFile(file, &icon)) return;
    // The surface borrows the pixels of icon, so icon must outlive it. SDL_SetWindowIcon makes its
    // own copy, and both can go when this function returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(sdl, surface);
    SDL_FreeSurface(surface);
}

// SetWindowStyle applies the same two style bits to an existing window; a change to this mapping
// belongs in both.
uint32_t SDLFlags(uint32_t style) {
    uint32_t flags = 0;
    if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

}  // namespace

// The leak checker scans only the libraries still loaded at exit. SDL unloads
// the GL driver when video stops, and what the driver's globals still held
// would then be reported as leaks of an unnamed library; kept loaded, the
// driver's memory stays reachable and its frames keep their library's name.
void KeepDriverLoaded() {
#ifdef VORTIZEN_LEAK_CHECK
    std::vector<std::string> loaded;  // named outside the walk, which holds the loader's lock
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    // RTLD_NOLOAD touches only libraries that are already loaded, and RTLD_NODELETE marks them to
    // stay until exit.
    for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

// False for a null or empty name, and for a name already registered.
bool RegisterClass(const WNDCLASS& windowClass) {
    if (!windowClass.className || !*windowClass.className) return false;
    return g_classes.emplace(windowClass.className, windowClass).second;
}

// Null if the class is unknown or SDL cannot start video or create the window. The window starts
// hidden, and ShowWindow reveals it.
HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                  int height) {
    auto it = className ? g_classes.find(className) : g_classes.end();
    if (it == g_classes.end()) return nullptr;
    // Set before video starts, since SDL reads some hints only while initialising.
    SetSDLHints();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // Dropped files stay off: the window never accepts them.
    for (uint32_t type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) SDL_EventState(type, SDL_IGNORE);
    // These are client sizes, as SDL measures inside the frame; SetWindowPos takes an outer
    // rectangle instead.
    if (width <= 0 || width == CW_USEDEFAULT) width = 1024;
    if (height <= 0 || height == CW_USEDEFAULT) height = 768;
    // x alone decides: CW_USEDEFAULT there leaves both coordinates to SDL, and y is ignored.
    int px = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    int py = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", px, py, width, height,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDLFlags(style));
    if (!sdl) return nullptr;
    // Creating an OpenGL window has loaded the GL library, so it can be found from here on.
    KeepDriverLoaded();
    SetIcon(sdl, it->second.iconFile);
    HWND w = CreateMessageWindow(it->second.proc);
    w->sdl = sdl;
    w->className = className;
    w->style = style;
    w->classStyle = it->second.style;
    // Asked of SDL, since the window may not have got the size requested.
    ClientSize(w, &w->lastClientWidth, &w->lastClientHeight);
    g_windows.push_back(w);
    SetMessageQueueThread();
    AddMessagePump(PumpWindowEvents);

    MINMAXINFO info{};
    SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0) {
        int top, left, bottom, right;
        Borders(w, &top, &left, &bottom, &right);
        // The procedure's minimum includes the frame, SDL's does not: 640 with borders of 4 on
        // both sides leaves 632. The floor of 1 covers a direction left at 0, which would
        // otherwise go negative.
        SDL_SetWindowMinimumSize(sdl, std::max(1, info.ptMinTrackSize.x - left - right),
                                 std::max(1, info.ptMinTrackSize.y - top - bottom));
    }
    return w;
}

// False for a window not in the list, null included; the pointer is only compared until it has
// been found.
bool DestroyWindow(HWND window) {
    auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it == g_windows.end()) return false;
    // Sent while the window is still listed and its SDL window exists, so the handler can still
    // query both.
    SendMessage(window, WM_DESTROY, 0, 0);
    g_windows.erase(it);
    if (g_windows.empty()) RemoveMessagePump(PumpWindowEvents);
    SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    DestroyMessageWindow(window);
    return true;
}

// The result tells whether the window was visible before the call, not whether the command worked.
bool ShowWindow(HWND window, int command) {
    if (!window || !window->sdl) return false;
    bool wasVisible = IsWindowVisible(window);
    switch (command) {
        case SW_HIDE:
            SDL_HideWindow(window->sdl);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            SDL_MinimizeWindow(window->sdl);
            break;
        case SW_RESTORE:
            SDL_RestoreWindow(window->sdl);
            break;
        default:
            // All remaining commands show a hidden window; one that is already visible is neither
            // shown nor activated again.
            if (!wasVisible) {
                SDL_ShowWindow(window->sdl);
                // PORT: with no window manager nothing gives the focus; a shown window
                // counts as active, so sound and input behave as at the desk.
                if (!window->active) SendActivate(window, true);
            }
            break;
    }
    return wasVisible;
}

bool IsWindowVisible(HWND window) {
    return window && window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN);
}

// Follows the minimise and restore events, so a ShowWindow call shows up here only after they have
// been pumped.
bool IsIconic(HWND window) {
    return window && window->minimised;
}

namespace {
// While set, GetFocus returns this window whatever the active flags say; null hands the decision
// back to them.
HWND g_focusOverride = nullptr;
}  // namespace

void OverrideFocusWindow(HWND window) {
    g_focusOverride = window;
}

HWND GetFocus() {
    if (g_focusOverride) return g_focusOverride;
    for (HWND w : g_windows)
        if (w->active) return w;
    return nullptr;
}

// Returns the previous focus window. The change is only requested here: active follows when the
// focus events are pumped, and a null window requests nothing.
HWND SetFocus(HWND window) {
    HWND previous = GetFocus();
    if (window && window->sdl) SDL_RaiseWindow(window->sdl);
    return previous;
}

HWND GetCapture() {
    SDL_Window* focus = SDL_GetMouseFocus();
    // The window under the pointer counts as capturing only while a mouse button is held.
    if (!focus || SDL_GetMouseState(nullptr, nullptr) == 0) return nullptr;
    return FindBySDL(SDL_GetWindowID(focus));
}

// SDL's position and size describe the client area, so the frame is added outwards. A client area
// of 800 x 600 at (104, 130) with borders left 4, top 30, right 4 and bottom 4 gives {100, 100,
// 908, 734}.
bool GetWindowRect(HWND window, RECT* rect) {
    if (!window || !window->sdl) return false;
    int x, y, width, height, top, left, bottom, right;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    ClientSize(window, &width, &height);
    Borders(window, &top, &left, &bottom, &right);
    *rect = RECT{x - left, y - top, x + width + right, y + height + bottom};
    return true;
}

bool GetClientRect(HWND window, RECT* rect) {
    if (!window || !window->sdl) return false;
    int width, height;
    ClientSize(window, &width, &height);
    *rect = RECT{0, 0, width, height};
    return true;
}

bool SetWindowPos(HWND window, const RECT& outer) {
    if (!window || !window->sdl) return false;
    int top, left, bottom, right;
    Borders(window, &top, &left, &bottom, &right);
    // Reverses the sum in GetWindowRect: 908 - 100 - 4 - 4 = 800. An outer rectangle smaller than
    // its frame still yields 1.
    int width = std::max(1, outer.right - outer.left - left - right);
    int height = std::max(1, outer.bottom - outer.top - top - bottom);
    SDL_SetWindowPosition(window->sdl, outer.left + left, outer.top + top);
    SDL_SetWindowSize(window->sdl, width, height);
    int nowWidth, nowHeight;
    ClientSize(window, &nowWidth, &nowHeight);
    // Announces the size now and records it, so the SIZE_CHANGED event that follows is dropped
    // instead of being taken for a drag.
    if (nowWidth != window->lastClientWidth || nowHeight != window->lastClientHeight)
        SendClientSize(window, SIZE_RESTORED);
    return true;
}

void SetWindowStyle(HWND window, uint32_t style) {
    if (!window || !window->sdl) return;
    window->style = style;
    SDL_SetWindowBordered(window->sdl, (style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window->sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
}

bool SetWindowText(HWND window, const char* title) {
    if (!window || !window->sdl) return false;
    SDL_SetWindowTitle(window->sdl, title ? title : "");
    return true;
}

SDL_Window* BoxOwnerWindow() {
    for (HWND w : g_windows)
        if (w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN)) return w->sdl;
    return nullptr;
}

// Also false before video has started, when SDL names no driver.
bool IsHeadlessDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

bool GetCursorPos(POINT* point) {
    int x = 0, y = 0;
    SDL_Window* focus = SDL_GetMouseFocus();
    if (focus) {
        // PORT: over our window its own pointer position, which follows the pointer's
        // events: the X11 driver's global position is re-read only after some events
        // (not a pointer moved by XTEST, as xdotool moves it), and the headless
        // displays know the mouse only inside the window. Made a screen position.
        int wx = 0, wy = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(focus, &wx, &wy);
        x += wx;
        y += wy;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
    *point = POINT{x, y};
    return true;
}

// SDL's window position is the client area's corner, so no border is subtracted: screen x 154 in a
// window at 104 gives 50.
bool ScreenToClient(HWND window, POINT* point) {
    if (!window || !window->sdl) return false;
    int x, y;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    point->x -= x;
    point->y -= y;
    return true;
}

// Screen sizes are those of the first display's desktop mode, and 0 until video has started.
// Metrics not listed are 0 as well.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            SDL_DisplayMode mode;
            if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
            return index == SM_CXSCREEN ? mode.w : mode.h;
        }
        default:
            return 0;
    }
}

// Closing runs down a chain: Alt+F4 becomes WM_SYSCOMMAND, that becomes WM_CLOSE, and that
// destroys the window. Each link is sent to the window again, so its procedure can step in at any
// stage.
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSKEYDOWN:
            // Bit 29 is the Alt flag that PostKey sets.
            if (wParam == VK_F4 && (static_cast<uintptr_t>(lParam) & (1u << 29)))
                SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // Windows reserves the low four bits of a system command, so they are masked off
            // before comparing.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SETCURSOR:
            if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetCursor(SDL_GetDefaultCursor());
            return 0;
        default:
            return 0;
    }
}

void* GetNativeWindow(HWND window) {
    return window ? window->sdl : nullptr;
}

void SetScreenSaverEnabled(bool enabled) {
    // A call made before video has started is dropped, not remembered for later.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

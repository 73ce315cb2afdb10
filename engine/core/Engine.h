#pragma once
// The engine's spine: start-up (EngineInit), the message loop with the frame
// (RunMainLoop), the window procedure (WindowProc), shut-down (ShutdownEngine),
// the hook table through which the engine calls the game, and the engine-wide
// state they keep. Main thread.

#include <cstdint>
#include <string>

#include "platform/Messages.h"
#include "platform/WinTypes.h"
#include "platform/Window.h"

// The engine instance: a data-less object that WinMain creates and EngineInit keeps.
class CEngine {};

// The 22 hook slots: functions without arguments and result, or null (skipped).
// Only EngineInit writes them.
typedef void (*EngineHook)();
enum : int { ENGINE_HOOK_COUNT = 22 };
extern EngineHook EngineHooks[ENGINE_HOOK_COUNT];
enum : int {
    HOOK_RESTORE_DEVICE_OBJECTS = 0,
    HOOK_INVALIDATE_DEVICE_OBJECTS = 1,
    HOOK_DELETE_DEVICE_OBJECTS = 2,
    HOOK_START_NETWORKING = 3,
    HOOK_FRAME = 4,
    HOOK_STOP_NETWORKING = 5,
    HOOK_AFTER_GAME_SETTINGS = 6,
    HOOK_AFTER_FRAME_MOVE = 7,
    HOOK_AFTER_DELETE_OBJECTS = 8,
    HOOK_AFTER_GAME_SETTINGS_2 = 9,
    HOOK_BEFORE_RENDER = 10,
    HOOK_AFTER_RENDER = 11,
    HOOK_SHUTDOWN_LATE = 12,
    HOOK_AFTER_OPAQUE_CHAIN = 13,
    HOOK_AFTER_SHADOW_MAP = 14,
    HOOK_BEFORE_GAME_LAYER = 15,
    HOOK_STATS_LINES = 16,
    HOOK_LEVEL_LOADED = 17,
    HOOK_INPUT_DISPATCH = 18,
    HOOK_LOAD_CACHES = 19,
    HOOK_DEACTIVATE = 20,
    HOOK_ACTIVATE = 21,
};
// Calls a slot when it is set (slot outside 0..21: nothing).
void CallEngineHook(int slot);

// Engine-wide state.
extern HWND MainWindow;  // the one application window (null before it exists)
extern HINSTANCE AppInstance;
extern CEngine* EngineInstance;    // set by EngineInit, deleted after shut-down
extern int32_t Windowed;           // 1 windowed, 0 full screen
extern RECT WindowRect;            // outer rectangle, screen pixels
extern RECT ClientRect;            // client coordinates
extern uint32_t WindowStyle;       // style bits last given to the window
extern int32_t SizeMoving;         // 1 between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE
extern int32_t DeveloperControls;  // always 0: the developer tools stay off
extern uint16_t CursorImageDirty;  // all ones at start; the frame clears it
extern std::string StartLevel;     // from LoadGameSettings
extern int64_t CounterFrequency;   // counts per second, read once by EngineInit

// The window's style while windowed, and in full screen.
constexpr uint32_t WINDOWED_STYLE =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t FULL_SCREEN_STYLE = WS_SYSMENU;

// The window class and the instance lock's name.
constexpr const char* WINDOW_CLASS_NAME = "VORTIZEN_WIN";
constexpr const char* GAME_NAME = "Vortizen";
constexpr const char* INSTANCE_MUTEX_FORMAT = "DirtyPoopSocks%s";

// 1 when the command line was a switch ("/install", "/upgrade", "/uninstall", as
// case-sensitive prefixes): the program then ends with 0. Else 0.
int HandleInstallArguments(const char* commandLine);
// Sends WM_CLOSE to every running game window, 100 ms apart, until none is left
// or 10 s have passed.
void CloseRunningInstances();
// True when another instance holds the instance lock (this one then holds none).
bool CheckSingleInstance();
// Start-up up to the hidden window; returns the engine instance.
CEngine* EngineInit(CEngine* engine, HINSTANCE instance);
// The message loop; returns the exit code: the quit message's code, 1 after a
// failed device creation (the log written) or a crash caught here.
int RunMainLoop();
// One pass of the frame, in its fixed order.
void RunFrame();
void ShutdownEngine();
LRESULT WindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The whole program: exit code 0 after a normal quit, a switch or the
// second-instance box; 1 after a failed device creation or a crash in the main
// loop; -1 when an exception escapes start-up.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

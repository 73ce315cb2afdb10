/*
 * Runs the program from start to exit around the window's message queue. WinMain deals with
 * installer arguments and a second instance, then EngineInit fills the hook table, loads the
 * settings and opens the window, and RunMainLoop creates the device, loads the level and runs a
 * frame whenever no message waits. WindowProc turns messages into device resets, muting and input,
 * sharing WindowRect, ClientRect and SizeMoving with the rest. Settings must be loaded before the
 * device, which is created from WindowRect. A quit message ends the loop, and ShutdownEngine then
 * saves the settings and tears things down in a fixed order.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/core/Camera.h"
#include "engine/core/CollisionObject.h"
#include "engine/core/CustomCursor.h"
#include "engine/core/Device.h"
#include "engine/core/DroppedFiles.h"
#include "engine/core/GameInterface.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Level.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ScreenFade.h"
#include "platform/Boxes.h"
#include "platform/DropFiles.h"
#include "platform/Instance.h"
#include "platform/SettingsStore.h"
#include "platform/Signals.h"
#include "platform/Time.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

// A null slot is valid and means nothing to call, so go through CallEngineHook rather than calling
// an entry directly.
EngineHook EngineHooks[ENGINE_HOOK_COUNT] = {};

HWND MainWindow = nullptr;
HINSTANCE AppInstance = nullptr;
CEngine* EngineInstance = nullptr;
int32_t Windowed = 1;
// The outer window rectangle, frame included: loaded from the settings, updated when a drag ends
// and saved at shutdown. ClientRect is the inner area that WindowProc compares with the current
// one to decide on a device reset.
RECT WindowRect = {0, 0, 1024, 768};
RECT ClientRect = {0, 0, 1024, 768};
uint32_t WindowStyle = WINDOWED_STYLE;
int32_t SizeMoving = 0;
int32_t DeveloperControls = 0;
// Non-zero asks the next RunFrame to apply the cursor image and clear the flag; the non-zero start
// makes the first frame do so.
uint16_t CursorImageDirty = 0xFFFF;
std::string StartLevel;
int64_t CounterFrequency = 0;

namespace {

// Taken by CheckSingleInstance and held for the whole run, until ShutdownEngine closes it.
void* g_instanceLock = nullptr;

constexpr uint32_t CLOSE_WAIT_LIMIT_MS = 10000;
constexpr float WIDEST_RATIO = 1.7777778f;  // 16:9 as a float; an exact 16:9 window stays

void EmptyFrameHook() {}

// Used for resets caused by a size change: a negative result ends the main loop with exit code 0.
void ResetOrQuit() {
    if (ResetDevice() < 0) PostQuitMessage(0);
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void CallEngineHook(int slot) {
    if (slot >= 0 && slot < ENGINE_HOOK_COUNT && EngineHooks[slot]) EngineHooks[slot]();
}

// Returns 1 when the process has nothing more to do and WinMain should leave, 0 to start the game.
// Only prefixes are compared, so text after the switch is ignored, and a switch that is not first
// on the command line is not seen.
int HandleInstallArguments(const char* commandLine) {
    if (!commandLine || commandLine[0] != '/') return 0;
    if (StartsWith(commandLine, "/install")) return 1;
    if (StartsWith(commandLine, "/upgrade") || StartsWith(commandLine, "/uninstall")) {
        CloseRunningInstances();
        return 1;
    }
    return 0;
}

void CloseRunningInstances() {
    // PORT: bounded, so a game that does not close cannot keep the installer waiting.
    uint32_t start = GetTickCount();
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 0x200, or 512 ms. The close request is repeated about every 100 ms until
    // no window is found or the limit passes.
    while (RunningWindowExists(WINDOW_CLASS_NAME) && GetTickCount() - start < CLOSE_WAIT_LIMIT_MS) {
        SendCloseToRunningWindow(WINDOW_CLASS_NAME);
        Sleep(100);
    }
}

// Returns true when another instance already holds the name.
bool CheckSingleInstance() {
    char name[260];
    std::snprintf(name, sizeof name, INSTANCE_MUTEX_FORMAT, GAME_NAME);
    bool alreadyExists = false;
    g_instanceLock = CreateInstanceLock(name, &alreadyExists);
    return alreadyExists;
}

CEngine* EngineInit(CEngine* engine, HINSTANCE instance) {
    // The hooks go in before the settings load because hooks are already called further down in
    // this function.
    EngineHooks[HOOK_START_NETWORKING] = StartNetworking;
    EngineHooks[HOOK_FRAME] = EmptyFrameHook;
    EngineHooks[HOOK_STOP_NETWORKING] = StopNetworking;
    EngineHooks[HOOK_LEVEL_LOADED] = OnLevelLoaded;
    EngineHooks[HOOK_INPUT_DISPATCH] = KeepAliveHook;
    EngineHooks[HOOK_DEACTIVATE] = MuteMusic;
    EngineHooks[HOOK_ACTIVATE] = RestoreMusicVolume;
    DeveloperControls = 0;

    LoadEngineSettings();
    LoadSoundSettings();
    LoadTerrainSettings();

    LoadWindowRect(WindowRect);

    const char* level = LoadGameSettings();
    // LoadGameSettings may return null, and a std::string must not be built from a null pointer;
    // the level name is then empty.
    StartLevel = level ? level : "";
    CallEngineHook(HOOK_AFTER_GAME_SETTINGS);
    CallEngineHook(HOOK_AFTER_GAME_SETTINGS_2);
    LoadControls();

    EngineInstance = engine;
    AppInstance = instance;

    WNDCLASS windowClass;
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.proc = WindowProc;
    windowClass.className = WINDOW_CLASS_NAME;
    windowClass.icon = 107;
    windowClass.smallIcon = 108;
    windowClass.iconFile = "Icons\\Vortizen.png";
    RegisterClass(windowClass);

    char title[260];
    std::snprintf(title, sizeof title, "%s", GAME_NAME);
    WindowStyle = WINDOWED_STYLE;
    MainWindow = CreateWindow(WINDOW_CLASS_NAME, title, WindowStyle, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    if (MainWindow) {
        // Both need a real window handle. WinMain has already installed the close signals with
        // null; this call gives them the window.
        OpenCloseChannel(WINDOW_CLASS_NAME, MainWindow);
        InstallCloseSignals(MainWindow);
    } else {
        LogMessage("The game window could not be created.", LOG_ERROR);
    }

    if (InitDirectSound() != SOUND_OK) LogMessage("DirectSound Init failed.", LOG_ERROR);
    CreateUserControls();

    // Without the counter the start goes on after the message box, and a frequency of 0 marks it
    // as unavailable.
    if (!QueryPerformanceFrequency(&CounterFrequency)) {
        CounterFrequency = 0;
        PlatformMessageBox(MB_OK, "High frequency timer unavailable.", "TIMER ERROR");
    }
    // The movie services need no start-up on this system.
    return engine;
}

// One frame: input and timers first, then object movement, then collisions, camera views and
// fades, which therefore work on this frame's positions. Drawing comes last, with hooks on both
// sides.
void RunFrame() {
    // The result is ignored here, unlike in ResetOrQuit: while the device test keeps failing, each
    // later frame tries again. A minimised window is left alone until it is restored.
    if (DeviceExists() && TestDeviceCooperativeLevel() != 0 && !IsIconic(MainWindow)) ResetDevice();
    UpdateUserControls();
    UpdateAllTimers();
    UpdateMouseOver();
    UpdateCursor();
    if (CursorImageDirty) {
        ApplyCustomCursorImage();
        CursorImageDirty = 0;
    }
    UpdateTextureThread();
    UpdateOrphanTimer();
    ShowNextAchievement();
    FrameMoveAllObjects();
    CallEngineHook(HOOK_AFTER_FRAME_MOVE);
    CallEngineHook(HOOK_FRAME);
    CollisionPass();
    UpdateCameraViews();
    UpdateScreenFades();
    CallEngineHook(HOOK_BEFORE_RENDER);
    // The device is tested again because the reset above may have failed. The sleep keeps a
    // minimised or device-less game from using a whole processor core.
    if (DeviceExists() && TestDeviceCooperativeLevel() == 0 && !IsIconic(MainWindow))
        RenderFrame();
    else
        Sleep(10);
    CallEngineHook(HOOK_AFTER_RENDER);
}

int RunMainLoop() {
    try {
        // The guard's signal half: a crash in the loop writes its dump, shows the
        // crash box and ends the process with 1 (platform/Crash.h).
        InstallCrashHandler();
        if (CreateDevice(WindowRect) < 0) {
            RemoveCrashHandler();
            // Mended: a device that cannot be made (or fails the shader check) ends
            // the program with 1 and writes the log; the Windows build ended with 0.
            WriteLog();
            return 1;
        }
        // SendMessage returns only after WindowProc has handled the message, so this is done
        // before the level loads.
        SendMessage(MainWindow, WM_APP_DEVICE_CREATED, 0, 0);
        LoadLevel(StartLevel.c_str());
        CallEngineHook(HOOK_START_NETWORKING);

        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        while (msg.message != WM_QUIT) {
            // Waiting messages are handled one per pass before any frame runs, so a frame starts
            // only with an empty queue. The quit message also comes out here, which ends the loop
            // and leaves its exit code in wParam.
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            } else {
                RunFrame();
            }
        }
        if (EngineInstance) {
            ShutdownEngine();
            delete EngineInstance;
        }
        EngineInstance = nullptr;
        RemoveCrashHandler();
        return static_cast<int>(msg.wParam);
    } catch (const std::exception& e) {
        // An exception skips ShutdownEngine: the dump is written and the process ends with 1.
        WriteCrashDump(e.what());
        return 1;
    } catch (...) {
        WriteCrashDump("unknown exception");
        return 1;
    }
}

void ShutdownEngine() {
    CloseInstanceLock(g_instanceLock);
    g_instanceLock = nullptr;

    // Every settings write of the shut-down goes to the file at once (one fsync).
    BeginSettingsBatch();
    SaveEngineSettings();
    SaveTerrainSettings();
    SaveSoundSettings();
    WriteProfileString(StartLevel.c_str(), "StartLevel");
    // Mended: the windowed rectangle, also after full screen (which never changes it).
    SaveWindowRect(WindowRect);
    SaveGameSettings();
    EndSettingsBatch();
    // Networking stops while the window still exists, since socket messages are delivered to
    // WindowProc.
    CallEngineHook(HOOK_STOP_NETWORKING);

    CloseCloseChannel();
    RemoveCloseSignals();  // no window from here on: a second request ends the process
    DestroyWindow(MainWindow);
    MainWindow = nullptr;

    // The flag must be set before the wait, or the thread has no request to stop. Both come before
    // the objects are deleted, so the thread is no longer working while they go.
    HaltTextureThread = 1;
    WaitForTextureThread();
    DeleteAllObjects();
    CallEngineHook(HOOK_AFTER_DELETE_OBJECTS);
    CallEngineHook(HOOK_SHUTDOWN_LATE);

    ShutdownDirectSound();
    if (UserControlsExist()) DestroyUserControls();
    DestroyAllSpriteDefinitions();
    ReleaseAllParticleProperties();
    SetScreenSaverEnabled(true);
    // The device goes after the objects, sprite definitions and particle properties, so whatever
    // they hold of it can be released first.
    DeleteAllDeviceObjectsAndDevice();
    WriteProfileReport();
    WriteLog();
}

// Returning 0 means the message is handled here; cases that need the system's own behaviour pass
// it to DefWindowProc.
LRESULT WindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOVE:
            if (DeviceExists()) PresentLastFrame();
            return 0;
        case WM_SIZE:
            // During a drag the last frame is merely shown again, and the reset waits for
            // WM_EXITSIZEMOVE; resetting at every step would be slow. Other size changes, such as
            // maximising, reset at once, but only if the client area really changed.
            if (SizeMoving) {
                if (DeviceExists()) PresentLastFrame();
            } else if (DeviceExists() && wParam != SIZE_MINIMIZED) {
                RECT client;
                GetClientRect(window, &client);
                if (!(client == ClientRect)) ResetOrQuit();
            }
            // Minimising usually brings a WM_ACTIVATE with WA_INACTIVE too, so muting and the
            // deactivate hook must tolerate being called twice in a row.
            if (wParam == SIZE_MINIMIZED) {
                CSoundBuffer::MuteAll();
                CallEngineHook(HOOK_DEACTIVATE);
            }
            return 0;
        case WM_ACTIVATE:
            if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
                CSoundBuffer::UnmuteAll();
                CallEngineHook(HOOK_ACTIVATE);
            } else if (wParam == WA_INACTIVE) {
                CSoundBuffer::MuteAll();
                CallEngineHook(HOOK_DEACTIVATE);
            }
            return 0;
        case WM_CLOSE:
            // The window is not destroyed here: the loop ends first, and ShutdownEngine destroys
            // it after saving the settings.
            PostQuitMessage(0);
            return 0;
        case WM_SETCURSOR: {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(window, &p);
            int width, height;
            GetBackBufferSize(&width, &height);
            int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
            // The comparisons are strict: with a width of 1024 and a border of 1, x from 2 to 1022
            // counts as inside. Outside that area DefWindowProc supplies the system cursor, such
            // as the sizing arrows.
            if (p.x > bx && p.x < width - bx && p.y > by && p.y < height - by) return 0;  // the game's cursor
            return DefWindowProc(window, message, wParam, lParam);
        }
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{256, 192};
            return 0;
        case WM_NCACTIVATE:
            if (UserControlsExist()) AcquireJoystick();
            return DefWindowProc(window, message, wParam, lParam);
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            if (UserControlsExist()) UserControlsOnWindowMessage(message, wParam, lParam);
            return 0;
        case WM_SYSKEYDOWN:
            // Lets Alt+Tab and Alt+F4 reach the system, the latter coming back as WM_CLOSE. Other
            // system keys stop here, so they do not trigger default handling such as menu
            // activation.
            if (wParam == VK_TAB || wParam == VK_F4) return DefWindowProc(window, message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam internally, so they are masked off
            // before comparing. Returning 0 keeps the screen saver and monitor power-down from
            // starting during play.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
            return DefWindowProc(window, message, wParam, lParam);
        case WM_DEVICECHANGE:
            if (UserControlsExist()) AcquireJoystick();
            return 0;
        case WM_ENTERSIZEMOVE:
            SizeMoving = 1;
            // Dragging runs the system's own message loop, so RunFrame does not run; stopping the
            // timer keeps that time out of the game. WM_EXITSIZEMOVE starts it again.
            StopMasterTimer();
            return 0;
        case WM_EXITSIZEMOVE: {
            SizeMoving = 0;
            GetWindowRect(window, &WindowRect);
            float width = static_cast<float>(WindowRect.right - WindowRect.left);
            float height = static_cast<float>(WindowRect.bottom - WindowRect.top);
            float ratio = width / height;
            // Keeps the outer window between square and 16:9. At left 0, 2000 by 1000 has ratio
            // 2.0, so right becomes 1777 (1777.78 cut off); 600 by 800 has ratio 0.75, so the
            // height becomes 600.
            if (ratio > WIDEST_RATIO) {
                WindowRect.right =
                    static_cast<int32_t>(static_cast<float>(WindowRect.left) + height * WIDEST_RATIO);
                SendMessage(window, WM_RESIZE_WINDOW, reinterpret_cast<WPARAM>(&WindowRect), 0);
            } else if (ratio < 1.0f) {
                WindowRect.bottom = WindowRect.top + static_cast<int32_t>(width);
                SendMessage(window, WM_RESIZE_WINDOW, reinterpret_cast<WPARAM>(&WindowRect), 0);
            }
            RECT client;
            GetClientRect(window, &client);
            // A correction above has already resized and reset the device, because SendMessage
            // waits for WM_RESIZE_WINDOW; this comparison then avoids a needless second reset.
            if (!(client == ClientRect)) ResetOrQuit();
            StartMasterTimer();
            return 0;
        }
        case WM_DROPFILES:
            OnDroppedFiles(reinterpret_cast<HDROP>(wParam));
            // Frees the drop handle, so OnDroppedFiles must not keep it for later.
            DragFinish(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SOCKET:
            OnSocketMessage(lParam);
            return 0;
        case WM_DELETE_OBJECT:
            // The message owns the object: the sender must not use or delete it after posting.
            delete reinterpret_cast<CGameObject*>(wParam);
            return 0;
        case WM_APP_DEVICE_CREATED:
        case WM_APP_SCENE_SAVE_BEGIN:
            return 0;
        case WM_FILE_CHANGED: {
            // The path must come from new[], because it is freed here once handled; a null path is
            // accepted.
            char* path = reinterpret_cast<char*>(wParam);
            if (path) OnFileChanged(path);
            delete[] path;
            return 0;
        }
        case WM_SAVE_SCENE:
            SaveScene();
            return 0;
        case WM_RESIZE_WINDOW:
            if (Windowed) {
                // wParam points to the sender's rectangle, so it must stay alive until this runs,
                // as it does with SendMessage. In full screen the request is ignored.
                SetWindowPos(window, *reinterpret_cast<const RECT*>(wParam));
                ResetOrQuit();
            }
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

// Exit codes: 0 after installer arguments or for a second instance, -1 for an exception during
// start-up, otherwise the result of RunMainLoop, which catches its own exceptions.
int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
    try {
        if (HandleInstallArguments(commandLine)) return 0;
        if (CheckSingleInstance()) {
            ShowMessageBox(MB_OK, "The application is already running", nullptr, "Multiple Instances Error");
            return 0;
        }
        InstallCloseSignals(nullptr);  // a request before the window waits for it
        // Boxes asked for by workers (the level body, the loader) wait for this thread.
        SetBoxMainThread();
        AddMessagePump(ServeBoxRequests);
        // The engine object is passed on through EngineInstance, and RunMainLoop deletes it after
        // ShutdownEngine.
        EngineInit(new CEngine, instance);
        return RunMainLoop();
    } catch (...) {
        return -1;
    }
}

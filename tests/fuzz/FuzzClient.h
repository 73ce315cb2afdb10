#pragma once
// The client's side of a fuzz target that feeds server bytes: boxes answered, the
// timers, a main window that runs queued deletes, and a scratch working folder of
// its own (removed at exit), since pushed files are written into the working folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Timer.h"
#include "game/online/FileTransfer.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"

inline LRESULT FuzzClientProc(HWND, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_DELETE_OBJECT && wParam) delete reinterpret_cast<CGameObject*>(wParam);
    return 0;
}

// Once per process; later calls do nothing.
inline void StartFuzzClient() {
    static bool started = false;
    if (started) return;
    started = true;
    SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
    OverrideDeviceExistsForBoxes(0);
    CreateLevelTimers();
    StartMasterTimer();
    MainWindow = CreateMessageWindow(FuzzClientProc);
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vortizen-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Scenes");
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(folder.parent_path(), ec);
        std::filesystem::remove_all(folder, ec);
    });
}

// After each input: queued deletes run and what is still in transfer is abandoned.
inline void EndFuzzInput() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    while (CFileTransfer::s_First) delete CFileTransfer::s_First;
}

#pragma once
// A small world for object and timer tests: a stepped counter (1000 counts per
// second), the ten timers, a main window whose procedure is the engine's, and the
// input state as the program starts (no key or button down, no pad in use, nothing
// under the pointer). Everything is deleted again at the end.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Timer.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "support/InputStart.h"

class ObjectWorld : public ::testing::Test {
protected:
    static constexpr int64_t FREQUENCY = 1000;

    void SetUp() override {
        ClearMessageQueue();
        StartInputState();
        SetPerformanceCounterSource(&counter, FREQUENCY);
        window = CreateMessageWindow(&ObjectWorld::Proc);
        MainWindow = window;
        if (withTimers) {
            CreateLevelTimers();
            StartMasterTimer();
        }
    }
    void TearDown() override {
        DeleteAllObjects();
        MainWindow = nullptr;
        DestroyMessageWindow(window);
        SetPerformanceCounterSource(nullptr, 0);
        ClearMessageQueue();
    }
    // Advances the counter by seconds and runs the timers' frame update.
    void Advance(double seconds) {
        counter += static_cast<int64_t>(seconds * FREQUENCY);
        UpdateAllTimers();
    }

public:
    // Dispatches every waiting message, as the main loop does before a frame.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    static LRESULT Proc(HWND, uint32_t message, WPARAM wParam, LPARAM) {
        if (message == WM_DELETE_OBJECT && wParam) delete reinterpret_cast<CGameObject*>(wParam);
        return 0;
    }

protected:
    int64_t counter = 1000000;
    bool withTimers = true;
    HWND window = nullptr;
};

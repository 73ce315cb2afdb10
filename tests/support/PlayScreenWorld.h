#pragma once
// Drawing-test world for the play screen: the device world at 1024 x 768 with the
// play data, a stepped 1000 Hz clock, the master timer running, the mixer, the
// generator at seed 1 and empty board hooks. Tests add the loader steps they need.

#include <cstdint>

#include "engine/core/CollisionObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/GameHooks.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"

class PlayScreenWorld : public DeviceWorld {
protected:
    PlayScreenWorld() : DeviceWorld(1024, 768, {"Sprites", "GUITextures", "Textures", "SoundsAndMusic"}) {}
    void SetUp() override {
        // The stepped clock first: the world makes the timers on it.
        SetPerformanceCounterSource(&counter, 1000);
        DeviceWorld::SetUp();
        StartMasterTimer();
        InitDirectSound();
        SeedRand(1);
        BoardHooks = SBoardHooks{};
        InstallBoardHooks();  // as the game's start-up does
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        CSpriteDefinition::DestroyAll();
        ShutdownDirectSound();
        SetPerformanceCounterSource(nullptr, 0);
        BoardHooks = SBoardHooks{};
    }
    // Frames of 20 ms: timers, frame moves, optionally collisions, then deferred deletes.
    void Run(double seconds, bool collisions) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            counter += 20;
            UpdateAllTimers();
            FrameMoveAllObjects();
            if (collisions) CollisionPass();
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_DELETE_OBJECT && msg.wParam) delete reinterpret_cast<CGameObject*>(msg.wParam);
        }
    }

    int64_t counter = 1000000;
};

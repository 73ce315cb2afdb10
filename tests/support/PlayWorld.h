#pragma once
// A world for the ship, HUD and game-flow tests: the objects and stepped timers
// of ObjectWorld, the data folder as working folder (sprites and sounds load
// from it, textures through a recording device), the sound mixer on the dummy
// driver, boxes answered and recorded, and the play pieces the game loader
// builds: the GUI root, a 1000 px board frame, the eye with its tiles, the HUD,
// the ship with its input tool and the game manager, with the board hooks of play installed and
// achievements recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardRules.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIShip.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GameFlow.h"
#include "game/play/GameHooks.h"
#include "game/play/GameSettings.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "platform/gfx/GfxDevice.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTextures.h"

// Stands in for the board frame: a 1000 px square about (500, 500).
class PlayTestFrame : public CGUIBase {
public:
    explicit PlayTestFrame(CGUIBase* root) : CGUIBase(0, root) {
        rect = {0, 0, 1000, 1000};
        BoardFrame = this;
    }
    ~PlayTestFrame() override {
        if (BoardFrame == this) BoardFrame = nullptr;
    }
    uint32_t GetObjectType() override { return GUI_GAME_BOARD; }
};

class PlayWorld : public ObjectWorld {
protected:
    void SetUp() override {
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(VORTIZEN_DATA_DIR);
        ObjectWorld::SetUp();
        device = CreateRecordingDevice(64, 64);
        SetTextureDevice(device);
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        InitDirectSound();
        ClearLog();
        ClearMatchRecords();
        SeedRand(1);
        Tuning = STuningValues{};
        GameMode = GAME_MODE_ARCADE;
        HighestStoryLevel = 0;
        PracticeStartLevel = 1;
        ShipSpeedOption = 1.0f;
        OutroPending = 0;
        BoardHooks = SBoardHooks{};
        InstallBoardHooks();  // as the game's start-up does
        s_world = this;
        BoardHooks.awardAchievement = [](int a) { s_world->awards.push_back(a); };
        LoadControls();  // "Controls.cfg": the ship tool copies its keys when it is built
        CreateTileSprites();
        LoadSphereResources();
        CreateGUIRoot();
        CGUIGameManager::Create();
        frame = new PlayTestFrame(GUIRoot);
        CGUIEye::Create(frame);
        CGUIHUD::Create(frame);
        CGUIShip::Create(frame);
        FillSpawnCache();
        PlayBoardRules().SetLastSweepTime(0);
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        ShutdownDirectSound();
        EndRecordingTextures(device);
        SetBoxPolicy({});
        BoardHooks = SBoardHooks{};
        Tuning = STuningValues{};
        GameMode = GAME_MODE_ARCADE;
        ShipSpeedOption = 1.0f;
        PracticeStartLevel = 1;
        s_world = nullptr;
        std::filesystem::current_path(oldCwd);
    }
    // One frame of the main loop's object work, `seconds` long (whole
    // milliseconds: the stepped counter counts them).
    void Frame(double seconds = 0.02) {
        Advance(seconds);
        FrameMoveAllObjects();
        Pump();
    }
    void RunFor(double seconds, double step = 0.02) {
        for (double t = 0; t < seconds - 1e-9; t += step) Frame(step);
    }
    static CGUISphere* LoadedSphere() {
        for (CGameObject* c = Ship ? Ship->m_FirstChild : nullptr; c; c = c->m_NextSibling)
            if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
        return nullptr;
    }
    static bool Playing(CGameObject* owner, uint32_t id) {
        auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(owner, id, SOUND_BUFFER));
        return s && s->IsPlaying();
    }
    static void StopSound(CGameObject* owner, uint32_t id) {
        if (auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(owner, id, SOUND_BUFFER))) s->Stop();
    }
    int Count(int achievement) const {
        int n = 0;
        for (int a : awards) n += a == achievement;
        return n;
    }
    static bool GamePlayStopped() { return FindTimer(GAME_PLAY_TIMER)->IsStopped() != 0; }

    inline static PlayWorld* s_world = nullptr;
    std::filesystem::path oldCwd;
    IGfxDevice* device = nullptr;
    PlayTestFrame* frame = nullptr;
    std::vector<int> awards;
};

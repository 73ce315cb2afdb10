#pragma once
// CGUIEye: the centre piece of the board, child of the board frame. It owns the
// tiles, holds the gauge of matches still needed for the next level, opens its
// centre while a trap is out, shows the level-up and trap flashes, places the
// initial spheres of every game and opens a spawn portal on the empty tile
// nearest its centre once every sphere period. One instance, `Eye`. Main thread
// (built on the game loader's thread while the main thread only draws).

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIEye : public CGUIBase {
public:
    // Logs "CGUIEye::Create() Error" when an eye exists; else builds it under
    // `parent` (the board frame) with its tiles and new-game state.
    static void Create(CGUIBase* parent);
    // Clears `Eye`.
    ~CGUIEye() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_EYE; }
    void RestoreDeviceObjects() override;
    void HitTest() override {}

    // Plays "LevelUp.wav" (the child sound with id 1).
    void PlayLevelUpSound();

    float LastSpawnTime = 0;  // game-play timer seconds
    float SpherePeriod = 0;   // seconds
    int32_t CentreState = 0;  // EyeCentreState
    float CentreStartTime = 0;
    int32_t Gauge = 0;
    FRECT GaugeRect{};
    FRECT CentreRect{};
    float LevelUpFlashTime = 0;  // 0: no flash
    float TrapFlashTime = 0;
    // Phases of the five sprites by child id (0 gauge, 1 gauge ring, 2 centre,
    // 3 level-up flash, 4 trap flash); the ring plays on its own.
    float SpritePhase[5] = {};

private:
    explicit CGUIEye(CGUIBase* parent);
};

// The one eye, or null.
extern CGUIEye* Eye;

// The sprites of the eye, by child id.
extern const char* const EyeSprites[5];

// The eye's rectangle from the board frame's; only while its parent is the frame.
void LayoutEye(CGUIEye* eye);
// New-game state: the initial spheres, the sphere period and the gauge.
void ResetEye();
// Places Board.InitialSpheres spheres on the empty tiles nearest the centre.
void PlaceInitialSpheres();
// After a level-up: the new sphere period and the level-up flash.
void UpdateSpherePeriod();
// After every shot: whether a trap opens.
void RollTrap();
// The game's draw pass.
void DrawEye();

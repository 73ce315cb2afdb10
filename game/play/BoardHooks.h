#pragma once
// The board pieces (tiles, spheres, eye, portals) talk to the rest of play and
// to the drawing layer through this one table: the ship, the HUD and game flow,
// the score multiplier, score texts, weapons, pickups, traps, achievements, the
// network client and the sprites. InstallBoardHooks (GameHooks.h) fills every
// slot from the code that owns the thing, once at start-up; an empty slot is
// skipped (a query answers "none"), so the board runs, and is tested, on its
// own. Main thread.

#include <cstdint>

#include "engine/core/CoreTypes.h"

class CGameObject;
class CGUIBase;

struct SBoardHooks {
    // --- the ship (its object is the sphere's parent in states 0 and 1) ---
    // The active ship's centre; false when there is no ship or it is inactive.
    bool (*getShipCentre)(Vector2* centre) = nullptr;
    // Whether the ship exists, alive or dead (the tentacles aim at it either way).
    bool (*shipExists)() = nullptr;
    // The ship's angle, radians.
    float (*getShipAngle)() = nullptr;
    // Asks the ship to die; answers whether it died.
    bool (*killShip)() = nullptr;
    // Starts the respawn wait after a lost ship.
    void (*markShipLost)() = nullptr;
    // A pickup of a kind (PickupKind) touched the ship.
    void (*collectPickup)(CGameObject* ship, int kind) = nullptr;

    // --- the board frame's children by their owners, made in this order after
    // the eye; an empty slot makes nothing ---
    void (*createHud)(CGUIBase* frame) = nullptr;
    void (*createHighScores)(CGUIBase* frame) = nullptr;
    void (*createPauseMenu)(CGUIBase* frame) = nullptr;
    void (*createShip)(CGUIBase* frame) = nullptr;

    // --- board frame ---
    // The board's current theme colour (white when there is no frame).
    SColor (*getThemeColor)() = nullptr;

    // --- HUD and game flow ---
    // Respawn or game over, once the respawn wait after a lost ship has passed.
    void (*shipLost)() = nullptr;
    // The HUD's level; 0 without a HUD.
    int (*getLevel)() = nullptr;
    void (*addScore)(int points) = nullptr;
    // Raises the level (the flow then calls UpdateSpherePeriod).
    void (*levelUp)() = nullptr;

    // --- score multiplier ---
    // Its count; 0 when there is none.
    int (*getMultiplierCount)() = nullptr;
    // Counts one match and restarts its timeout; the new count, -1 without one.
    int (*addMultiplierMatch)() = nullptr;

    // --- effects, pickups, achievements, network ---
    // A floating score number at a point of the board.
    void (*showScore)(int points, Vector2 at) = nullptr;
    void (*spawnCatalyticExplosion)(Vector2 at, float size) = nullptr;
    void (*rollPickupDrop)(Vector2 at, int size) = nullptr;
    void (*awardAchievement)(int achievement) = nullptr;
    // The network client holds a socket.
    bool (*isOnline)() = nullptr;
    void (*checkMatchAwards)() = nullptr;

    // --- weapons (children of a sphere or the ship with the weapon class bit) ---
    // The weapon acts on a match of `size`; answers its bonus points.
    int (*weaponOnMatched)(CGameObject* weapon, int size) = nullptr;
    // Starts the weapon's death unless it is already dying.
    void (*weaponStartDying)(CGameObject* weapon) = nullptr;
    // Moves the weapon from the ship onto a fired sphere.
    void (*weaponMoveTo)(CGameObject* weapon, CGameObject* sphere) = nullptr;

    // --- traps ---
    // Starts a trap of a kind (TrapKind); answers whether it started.
    bool (*startTrap)(int kind) = nullptr;
    // The centre closed: the four trap objects become inactive.
    void (*closeTraps)() = nullptr;

    // --- sprites, by file name ---
    // Whether a sprite exists (its player was created).
    bool (*spriteExists)(const char* sprite) = nullptr;
    // Texture aspect, frame aspect (width / height) and frame count of a
    // sprite; 0 when unknown or without a texture.
    float (*spriteTextureAspect)(const char* sprite) = nullptr;
    float (*spriteFrameAspect)(const char* sprite) = nullptr;
    int (*spriteFrameCount)(const char* sprite) = nullptr;
    // Draws a sprite's frame at a phase (below 0: the frame it has reached by
    // playing) over a rectangle, tinted, rotated by `angle` radians about its
    // centre, with the screen fade. `mask` names a sprite whose frame at
    // `maskPhase` masks it, or null.
    void (*drawSprite)(const char* sprite, float phase, const FRECT& rect, const SColor& tint, float angle,
                       const char* mask, float maskPhase) = nullptr;
};

extern SBoardHooks BoardHooks;

// The board frame (object type GUI_GAME_BOARD), parent of the eye and the ship,
// or null; its constructor sets it and its destructor clears it.
extern CGUIBase* BoardFrame;

// The tile height comes from the texture aspect of the empty-tile sprite
// "EmptyHexNode.spr", a regular flat-topped hexagon in the data set. While the
// sprite slots are empty the tiles are laid out with this aspect.
constexpr float EMPTY_TILE_ASPECT = 1.1547005f;  // 2 / sqrt(3)
constexpr const char* EMPTY_TILE_SPRITE = "EmptyHexNode.spr";
constexpr const char* DANGER_PULSE_SPRITE = "DangerZonePulse.spr";

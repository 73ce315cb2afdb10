#pragma once
// The spawn portal's state machine as plain data: opening, holding (then the
// sphere is released), closing, and dying when a sphere lands on its tile.
// Times are GUI-timer seconds passed in. No window or device needed.

#include <cstdint>

// The phase that splits the portal sprite's frames: opening below, closing above.
constexpr float SPAWN_HOLD_PHASE = 0.725f;

enum SpawnState : int32_t { SpawnOpening = 0, SpawnHolding = 1, SpawnClosing = 2, SpawnDying = 3 };

struct SSpawnTimes {
    int32_t state = SpawnOpening;
    float openingStart = 0;
    float holdingStart = 0;
    float closingStart = 0;
    float dyingStart = 0;
    float dyingPhase = 0;  // the sprite's phase when dying began
};

enum class SpawnAction {
    None,
    ReleaseSphere,  // create the sphere on the portal's tile now
    Release,        // the portal goes back to its pool
};

struct SSpawnFrame {
    float phase = 0;
    SpawnAction action = SpawnAction::None;
};

// Starts the machine for a portal acquired at `now`.
void StartSpawn(SSpawnTimes& spawn, float now);
// One frame: the sprite's phase and what the portal must do.
SSpawnFrame AdvanceSpawn(SSpawnTimes& spawn, float now);
// A sphere landed on the portal's tile: fade back from `currentPhase`.
void StartSpawnDying(SSpawnTimes& spawn, float now, float currentPhase);

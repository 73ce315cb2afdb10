#pragma once
// The game's settings that play reads: the practice start level and the ship
// speed option. LoadGameSettings reads them from the registry at start-up and
// SaveGameSettings writes them back; the level-select and options screens set
// them. Main thread.

#include <cstdint>

// The HUD's start level in Practice mode ("LevelSelect", default 1).
extern int32_t PracticeStartLevel;
// The ship's steering speed factor ("ShipSpeedMultiplier" / 100, default 1).
extern float ShipSpeedOption;

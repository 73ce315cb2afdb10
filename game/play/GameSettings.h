#pragma once
// The game's own values of "Global Settings": read once at start-up after the
// engine's, written once at a normal shut-down. Main thread.

#include <cstdint>
#include <string>

#include "engine/core/GameInterface.h"  // LoadGameSettings, SaveGameSettings

// "LevelSelect": the HUD's start level in Practice mode (default 1).
extern int32_t PracticeStartLevel;
// "ShipSpeedMultiplier" / 100: the ship's steering speed option (default 1.0).
extern float ShipSpeedOption;

// The stored login ("Username", "Password"; a missing value is empty). The
// password is kept sealed with the platform's per-user protection; a stored
// value that is not sealed is taken as plain text (an older clear value),
// one that is sealed but does not open (another user's key, a changed text)
// gives an empty password.
void LoadLoginFromRegistry();

// A fraction stored as a whole percentage: rounded to the nearest whole.
int32_t PercentOf(float value);

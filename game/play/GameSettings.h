#pragma once
// The game's own values of "Global Settings": read once at start-up after the
// engine's, written once at a normal shut-down. Main thread.

#include <cstdint>
#include <string>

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

// Reads the login, the practice level, the music volume and the ship speed;
// forces ShadowMode 3 and ShaderMode 2; reads RenderFlags again with the
// default 7. Answers the start level's file name.
const char* LoadGameSettings();
// Writes the login (password sealed, then wiped from memory), "LevelSelect",
// "MusicManagerVolume" and "ShipSpeedMultiplier" (both x 100, rounded, so a
// value read and written back stays the same). Write failures are ignored.
void SaveGameSettings();

// A fraction stored as a whole percentage: rounded to the nearest whole.
int32_t PercentOf(float value);

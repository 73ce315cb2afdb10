#pragma once
// The engine's settings and the profile functions every subsystem reads and
// writes its settings with. Values live by section in the per-user settings store
// (platform/SettingsStore.h): integers as DWORDs, strings as text.
//
// Settings are read once at start-up and written once at a normal shut-down;
// between the two only the copies below change, so a crash saves nothing.
// Main thread, except where a value says otherwise.

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

constexpr const char* GLOBAL_SETTINGS = "Global Settings";

// ---- Profile functions ----

// 1 on success, 0 on failure.
int WriteProfileInt(int32_t value, const char* section, const char* name);
// The stored value, or the default when the section or value is missing or the
// value is not an integer. Never creates anything.
int32_t ReadProfileInt(const char* section, const char* name, int32_t def);
// A "Global Settings" string: the stored text, or the default (null counts as "")
// when missing, not a string, or longer than 259 bytes.
std::string ReadProfileString(const char* name, const char* def);
// A "Global Settings" string; a null string is refused (logged error) and gives 0.
int WriteProfileString(const char* text, const char* name);

// ---- The engine's values of "Global Settings" ----
// (Windowed, the window rectangle, the developer flag and the start level are the
// spine's, engine/core/Engine.h.)

extern int16_t ShadowMode;   // 3: no shadows
extern int32_t ShaderMode;   // lighting mode of the core effects
extern int32_t RenderFlags;  // 1 render to texture, 2 bloom, 4 depth of field
extern int32_t Windowed;     // 1 windowed, 0 full screen
extern int32_t ShowSplines;  // editor display switches
extern int32_t ShowWaypoints;
extern int32_t DragWaypoints;
extern int32_t ShowLights;
extern int32_t DragLights;
extern int32_t ShowSoundObjects;
extern int32_t DragSoundObjects;
extern int32_t HaltTextureThread;  // non-zero: the texture loader starts no further loads
extern int16_t TextureQuality;     // textures loaded with the size flag are halved this often
extern float GammaFactor;          // the stored percentage / 100, in MIN_GAMMA .. MAX_GAMMA

// The gamma factors the options screen offers; a stored value outside them (0 would
// give a white screen) is clamped to them.
constexpr float MIN_GAMMA = 0.25f, MAX_GAMMA = 5.0f;
float ClampGamma(float factor);

// Reads the values above (steps of the engine's start-up), in the order the
// registry lists them. Gamma is read as an unsigned percentage.
void LoadEngineSettings();
// Reads Windowed with them. Writes them back with Windowed and the developer flag
// ("DeveloperControls"), the gamma factor x 100 truncated.
void SaveEngineSettings();

// The window rectangle "WindowLeft", "WindowTop", "WindowRight", "WindowBottom"
// (default 0, 0, 1024, 768). Unless left < right and top < bottom, the default
// window is built: the rectangle becomes 0, 0, 1024, 768, Windowed 1, and the
// error "Bad window coords loaded from registry. Built default window." is logged.
void LoadWindowRect(RECT& rect);
// Each value below 0 is written as 0. The caller passes the window rectangle when
// windowed and the client rectangle in full screen.
void SaveWindowRect(const RECT& rect);

// A volume percentage: read / 100, clamped to 0.65 .. 1.0 (default 100); written
// as factor x 100, truncated. For "SoundVolume" and "MusicVolume".
float ReadVolumeSetting(const char* name);
void WriteVolumeSetting(const char* name, float factor);

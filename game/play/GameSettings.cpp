#include "game/play/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "game/frontend/MusicManager.h"
#include "game/online/Connection.h"
#include "game/play/GameHooks.h"
#include "platform/Protect.h"

int32_t PracticeStartLevel = 1;
float ShipSpeedOption = 1.0f;

int32_t PercentOf(float value) { return static_cast<int32_t>(std::lround(double(value) * 100.0)); }

void LoadLoginFromRegistry() {
    // PORT: a first start finds the login fields empty; the original's defaults were
    // the names of the values themselves, which read as a typed login (and were sent).
    LoginUserName = ReadProfileString("Username", "");
    std::string stored = ReadProfileString("Password", "");
    std::string clear;
    WipeString(LoginPassword);
    if (UnprotectString(stored, clear))
        LoginPassword = clear;
    else if (IsSealedString(stored))
        LoginPassword.clear();
    else
        LoginPassword = stored;
    WipeString(clear);
    WipeString(stored);
}

// Reads the login, the practice level, the music volume and the ship speed;
// forces ShadowMode 3 and ShaderMode 2; reads RenderFlags again with the
// default 7. Answers the start level's file name.
const char* LoadGameSettings() {
    // The game's first call at start-up, before the window and any board piece.
    InstallBoardHooks();
    LoadLoginFromRegistry();
    // PORT: the stored level is clamped to the levels there are, 1..100 (150 ended
    // the game at the first level-up, -1 started level 65535).
    PracticeStartLevel = std::clamp(ReadProfileInt(GLOBAL_SETTINGS, "LevelSelect", 1), 1, 100);
    CMusicManager::ReadVolume();
    uint32_t speed = static_cast<uint32_t>(ReadProfileInt(GLOBAL_SETTINGS, "ShipSpeedMultiplier", 100));
    ShipSpeedOption = static_cast<float>(speed) / 100.0f;
    ShadowMode = 3;
    ShaderMode = 2;  // SHADER_MODE_JUST_DIFFUSE
    RenderFlags = ReadProfileInt(GLOBAL_SETTINGS, "RenderFlags", 7);
    return "Vortizen.lvl";
}

// Writes the login (password sealed, then wiped from memory), "LevelSelect",
// "MusicManagerVolume" and "ShipSpeedMultiplier" (both x 100, rounded, so a
// value read and written back stays the same). Write failures are ignored.
void SaveGameSettings() {
    WriteProfileString(LoginUserName.c_str(), "Username");
    std::string sealed;
    if (ProtectString(LoginPassword, sealed)) WriteProfileString(sealed.c_str(), "Password");
    WipeString(sealed);
    WipeString(LoginPassword);
    LoginPassword.clear();
    WriteProfileInt(PracticeStartLevel, GLOBAL_SETTINGS, "LevelSelect");
    WriteProfileInt(PercentOf(MusicManagerStoredVolume), GLOBAL_SETTINGS, "MusicManagerVolume");
    WriteProfileInt(PercentOf(ShipSpeedOption), GLOBAL_SETTINGS, "ShipSpeedMultiplier");
}

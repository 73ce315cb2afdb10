#pragma once
// What the network client asks of the screens: each server message's reaction and
// the parts of the lost-connection and connect paths that show or hide screens.
// The screens sit above the client (they send through it), so the client reaches
// them through this table. The game fills it once, in GameOnlineScreens
// (game/frontend/OnlineScreenTable.cpp); tests put recorders in and restore it
// from there. Main thread.

#include <cstdint>
#include <string>

struct SOnlineScreens {
    void (*ShowNews)(const std::string& text) = nullptr;
    void (*AddHighScoreRow)(uint16_t position, uint32_t score, const std::string& name, uint16_t level,
                            float time) = nullptr;
    void (*ShowLoginMessage)(const char* title, const std::string& text) = nullptr;
    void (*OnLoginAccepted)(uint32_t achievementMask, uint16_t highestStoryLevel) = nullptr;
    void (*OnAccountCreationFailed)(const std::string& text) = nullptr;
    void (*OnAccountCreated)(const std::string& text) = nullptr;
    void (*ShowChatMessage)(const std::string& text) = nullptr;
    // The high-score table keeps the ranked position as the player's row (the
    // "Personal Best!" notification is the dispatcher's).
    void (*SetHighScorePlayerRow)(uint16_t position) = nullptr;
    void (*ShowNotification)(const std::string& text) = nullptr;
    void (*ShowNewerVersion)(const std::string& text) = nullptr;
    void (*AddBestsRow)(uint16_t position, uint32_t score, const std::string& name, uint16_t level,
                        float time) = nullptr;
    void (*HideScreensOnDisconnect)() = nullptr;
    void (*ShowMainMenuItems)(bool show) = nullptr;
    bool (*MainMenuIsUp)() = nullptr;
    void (*ShowGameManagerMessage)(const char* title, const std::string& text, const char* button) = nullptr;
};

// The game's screens, every slot filled.
extern const SOnlineScreens GameOnlineScreens;
// The table the client calls; starts as GameOnlineScreens.
extern SOnlineScreens OnlineScreens;

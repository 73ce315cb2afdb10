#pragma once
// What the network client asks of the screens: each server message's reaction and
// the parts of the lost-connection and connect paths that show or hide screens.
// The client calls them only through the table `OnlineScreens`, whose entries
// start as the functions below (tests put recorders in). The screens' owners
// implement these functions in their own files and delete the stand-in in
// OnlineScreenStubs.cpp in the same change. Main thread.

#include <cstdint>
#include <string>

class CGUIBase;

// SPacketNews: create the login and account creation screens under the GUI root
// if they do not exist, hide the account creation screen, show the news text
// (CGUINews::ShowNews).
void ShowNewsFromServer(const std::string& text);
// SPacketHighScoreRow: one row of the high-score table.
void AddHighScoreRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time);
// SPacketLoginFailure and SPacketLoginDenied: CGUILogin::ShowMessage(title, text).
void ShowLoginMessage(const char* title, const std::string& text);
// SPacketLoginAccepted: the login acceptance (hide the login screen, earned
// achievements and highest story level, LoggedIn set, achievement pop-ups, the
// main menu's items shown).
void OnLoginAccepted(uint32_t achievementMask, uint16_t highestStoryLevel);
// SPacketAccountCreationFailure and SPacketAccountCreated.
void OnAccountCreationFailed(const std::string& text);
void OnAccountCreated(const std::string& text);
// SPacketChatMessage: CGUIHUD::ShowChatMessage; the HUD has no chat window.
void ShowHUDChatMessage(const std::string& text);
// SPacketScoreRank: the high-score table, if it exists, keeps the position as the
// player's row (the "Personal Best!" notification is the dispatcher's).
void SetHighScorePlayerRow(uint16_t position);
// CGUINotification::Show.
void ShowNotification(const std::string& text);
// SPacketNewerVersion: CGUIVersion::Show.
void ShowNewerVersionNotice(const std::string& text);
// SPacketBestsRow: one row of the profile screen's bests list.
void AddBestsRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time);
// SPacketFileStart (parent: the main menu) and SPacketFileChunk.
void BeginFileTransfer(const std::string& name, uint32_t size);
void ReceiveFileChunk(const std::string& name, const uint8_t* data, size_t size);
// Hide every online and menu screen that exists: login, account creation, news,
// newer-version notice, options, level select, profile, game manual.
void HideScreensOnDisconnect();
// CGUIMainMenu::Show: the main menu's items.
void ShowMainMenuItems(bool show);
// True while the main menu exists and is active (its screen is up).
bool MainMenuIsUp();
// CGUIGameManager::ShowMessage: the game manager's message box; its button brings
// the main menu's items back.
void ShowGameManagerMessage(const char* title, const std::string& text, const char* button);

struct SOnlineScreens {
    void (*ShowNews)(const std::string&) = ShowNewsFromServer;
    void (*AddHighScoreRow)(uint16_t, uint32_t, const std::string&, uint16_t, float) = ::AddHighScoreRow;
    void (*ShowLoginMessage)(const char*, const std::string&) = ::ShowLoginMessage;
    void (*OnLoginAccepted)(uint32_t, uint16_t) = ::OnLoginAccepted;
    void (*OnAccountCreationFailed)(const std::string&) = ::OnAccountCreationFailed;
    void (*OnAccountCreated)(const std::string&) = ::OnAccountCreated;
    void (*ShowChatMessage)(const std::string&) = ShowHUDChatMessage;
    void (*SetHighScorePlayerRow)(uint16_t) = ::SetHighScorePlayerRow;
    void (*ShowNotification)(const std::string&) = ::ShowNotification;
    void (*ShowNewerVersion)(const std::string&) = ShowNewerVersionNotice;
    void (*AddBestsRow)(uint16_t, uint32_t, const std::string&, uint16_t, float) = ::AddBestsRow;
    void (*BeginFileTransfer)(const std::string&, uint32_t) = ::BeginFileTransfer;
    void (*ReceiveFileChunk)(const std::string&, const uint8_t*, size_t) = ::ReceiveFileChunk;
    void (*HideScreensOnDisconnect)() = ::HideScreensOnDisconnect;
    void (*ShowMainMenuItems)(bool) = ::ShowMainMenuItems;
    bool (*MainMenuIsUp)() = ::MainMenuIsUp;
    void (*ShowGameManagerMessage)(const char*, const std::string&, const char*) = ::ShowGameManagerMessage;
};
extern SOnlineScreens OnlineScreens;

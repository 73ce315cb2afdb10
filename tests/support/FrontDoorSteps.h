#pragma once
// The steps whole-program runs take through the front door, as a player takes
// them in a CPlayerSession: the main menu's places on the 1024 x 768 window,
// playing offline or logging in, and starting an Arcade game.

#include <string>

#include "engine/core/CoreTypes.h"
#include "game/frontend/GUIMainMenu.h"
#include "support/PlayerSession.h"

// The frames and texts of the game's screens: the theme colour (177, 204, 244).
constexpr SColor SCREEN_THEME{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};

// The main menu's layout in the session's window.
SMainMenuLayout MenuLayout();
// The menu's items are up: Exit, an item always enabled below every box, shows
// its text at full colour.
bool MenuShown(const SXImage& frame);

// Without a server: waits for the "Connection Error" box (photographed as
// boxShot when given) and takes its "Play Offline" until the main menu is up.
bool PlayOfflineToMainMenu(CPlayerSession& session, const char* boxShot = nullptr);
// With the server: the news, its OK, the name and password typed into the login
// screen and Return, until the main menu is up and the server has logged it in.
bool LogInToMainMenu(CPlayerSession& session, const std::string& name, const std::string& password);
// From the main menu: Arcade, the loading screen's prompt for Fire (photographed
// as loadingShot when given), Fire, until the HUD's rows show at the right.
bool StartArcadeGame(CPlayerSession& session, const char* loadingShot = nullptr);
// The same from the loading screen on, for a game the menu has already started.
bool PlayFromLoadingScreen(CPlayerSession& session, const char* loadingShot = nullptr);

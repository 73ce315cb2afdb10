#pragma once
// The steps whole-program runs take through the front door, as a player takes
// them in a CPlayerSession: the main menu's places on the 1024 x 768 window,
// playing offline or logging in, and starting an Arcade game.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "game/frontend/GUIMainMenu.h"
#include "server/ServerDatabase.h"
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
// The intro movie plays: the vortex's blue arms in the window's middle.
bool IntroShown(const SXImage& frame);
// The server's news panel is up.
bool NewsShown(const SXImage& frame);
// From the news: its OK, the login screen's New Account, the form typed as a
// person types it (e-mail, Tab, name, Tab, password) and Enter, until "New
// Account Created" shows over the login screen (photographed as createdShot
// when given), and the box's OK. The login screen then holds the new login.
bool CreateAccountFromNews(CPlayerSession& session, const std::string& email, const std::string& name,
                           const std::string& password, const char* createdShot = nullptr);
// From the main menu: Exit, clicked again (held longer) when a busy machine drops
// the click; the program's exit code, or -1 when it does not end.
int ExitFromMainMenu(CPlayerSession& session);
// From the main menu: Arcade, the loading screen's prompt for Fire (photographed
// as loadingShot when given), Fire, until the HUD's rows show at the right.
bool StartArcadeGame(CPlayerSession& session, const char* loadingShot = nullptr);
// The same from the loading screen on, for a game the menu has already started.
bool PlayFromLoadingScreen(CPlayerSession& session, const char* loadingShot = nullptr);
// A game is on: the HUD's rows show at the right.
bool Playing(const SXImage& frame);
// Plays the running game until `ended` finds what it looks for in a frame (at
// most timeoutS seconds after the steering; false when the game does not end
// or the program does), photographed as shots + "1" and + "2" after 4 and 12
// seconds when shots is given. For the first steerS seconds the player steers
// to and fro between shots, so the spheres land all over the pile and make
// matches; then it only fires (Space, a press at a time) at one place, and the
// pile grows into the danger ring beside the ship until the last ship is lost.
bool PlayUntil(CPlayerSession& session, const std::function<bool(const SXImage&)>& ended, int steerS = 0,
               const std::string& shots = "", int timeoutS = 150);
// The high-score table is up; its row i (0-based) lies on the player's bar.
bool HighScoreTableShown(const SXImage& frame);
bool HighScoreRowIsPlayers(const SXImage& frame, size_t row);
// The Arcade table the session's server keeps (empty when its database does not open).
std::vector<SScoreRow> ServerArcadeTable(CPlayerSession& session);
// Waits (at most timeoutMs) until the server keeps the achievement `bit` for the account.
bool WaitForAchievement(CPlayerSession& session, const std::string& name, int bit, int timeoutMs = 20000);

// Whole Arcade games as a player plays them: the real game in a real X window on
// a display of its own, the real server on loopback (or none), keys and clicks
// through xdotool. The main menu, Arcade, the loading screen and Fire, play until
// the last ship is lost (the player keeps firing at one place, so the spheres
// pile up into the danger ring beside the ship), the high-score table, New Game,
// and back to the main menu. Frames: build/screenshots/WholeGame*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUIHighScores.h"
#include "game/play/GameFlow.h"
#include "server/ServerDatabase.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"
#include "support/ProtocolClient.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
constexpr SColor THEME = SCREEN_THEME;
const SHighScoresLayout TABLE = HighScoresLayout(W, H);

bool OfflineBoxShown(const SXImage& f) { return FramedBoxShown(f, TABLE.messageBox, THEME); }

// The bytes the server has received on its one established connection (ss's
// TCP details), or -1 when it has none.
long long BytesFromClient(uint16_t serverPort) {
    const std::string command =
        "ss -tinH state established '( sport = :" + std::to_string(serverPort) + " )' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    const size_t at = text.find("bytes_received:");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 15);
}

// What the client sends the server over `seconds`.
long long BytesFromClientOver(uint16_t serverPort, double seconds) {
    const long long before = BytesFromClient(serverPort);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = BytesFromClient(serverPort);
    return before < 0 || after < 0 ? -1 : after - before;
}

TEST(WholeGame, AnArcadeGameEndsOnTheTableAndItsScoreIsOnTheServer) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(s.Server().Port(), "pilot@example.org", "pilot", "s3cret-pw"));
    ASSERT_TRUE(LogInToMainMenu(s, "pilot", "s3cret-pw")) << s.Game().Errors() << s.Server().Log();

    // From Arcade on: the game's own time lies within, the news and the login before it do not.
    const auto started = Clock::now();
    ASSERT_TRUE(StartArcadeGame(s, "WholeGame1Loading")) << s.Game().Errors();
    ASSERT_TRUE(PlayUntil(s, HighScoreTableShown, 20, "WholeGame2Play")) << s.Game().Errors();
    const float played = std::chrono::duration<float>(Clock::now() - started).count();
    // The server's answer: the only score of the table is the player's, on the bar.
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return HighScoreRowIsPlayers(f, 0); }, 10000));
    s.Shot("WholeGame3Table");

    // In the server's database under the logged-in account, with its level and time.
    std::vector<SScoreRow> rows = ServerArcadeTable(s);
    ASSERT_EQ(rows.size(), 1u);
    const SScoreRow first = rows[0];
    EXPECT_EQ(first.Name, "pilot");
    // Twenty seconds of shots make matches on an idle machine, but a busy one may
    // drop keys: the score may be 0, never other than the board's points.
    EXPECT_EQ(first.Score % 25, 0u) << "points come in 25s (orphans) and 100s (matches)";
    EXPECT_GE(first.Level, 1);
    EXPECT_GT(first.Seconds, 5.0f);
    EXPECT_LT(first.Seconds, played) << "the time of play, not of the program";

    // New Game: play again at once, no loading screen; then the table again, now
    // with both games and the new one on the bar.
    ASSERT_TRUE(
        s.ClickUntil(TABLE.newGame, [](const SXImage& f) { return Playing(f) && !HighScoreTableShown(f); }));
    s.Shot("WholeGame4NewGame");
    ASSERT_TRUE(PlayUntil(s, HighScoreTableShown, 0, "WholeGameSecond2Play")) << s.Game().Errors();
    rows = ServerArcadeTable(s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "pilot");
    EXPECT_EQ(rows[1].Name, "pilot");
    const size_t second = rows[0].Score == first.Score && rows[0].Seconds == first.Seconds ? 1 : 0;
    ASSERT_TRUE(s.WaitForScreen(
        [&](const SXImage& f) {
            return HighScoreRowIsPlayers(f, second) && !HighScoreRowIsPlayers(f, 1 - second);
        },
        10000))
        << "the second game's row, " << second + 1 << ", alone on the bar";
    s.Shot("WholeGame5SecondTable");
    // The table stands over the board: no main menu, so no pings (keep-alives only).
    const long long onTable = BytesFromClientOver(s.Server().Port(), 3.0);
    ASSERT_GE(onTable, 0) << "no connection to the server";

    // Main Menu: the screen fades out and the menu comes back, still connected
    // (its counts line at the top right) and sending its pings again, ten a second.
    const FRECT counts{W - 0.5f * W, 0, W, 0.08f * H};
    ASSERT_TRUE(s.ClickUntil(TABLE.mainMenu,
                             [&](const SXImage& f) { return MenuShown(f) && !HighScoreTableShown(f); }));
    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) { return BrightestIn(f, counts) > 150; }, 5000));
    s.Shot("WholeGame6MainMenu");
    const long long onMenu = BytesFromClientOver(s.Server().Port(), 3.0);
    EXPECT_GT(onMenu, onTable + 16) << "pings are four bytes each, and a busy machine's menu sends a few a second; "
                                    << "on the table " << onTable;
    EXPECT_EQ(s.Server().Log().find("pilot) closed"), std::string::npos) << s.Server().Log();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

TEST(WholeGame, OfflineTheGameEndsOnABoxThatOffersANewGame) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();

    ASSERT_TRUE(StartArcadeGame(s, "WholeGameOffline1Loading")) << s.Game().Errors();
    ASSERT_TRUE(PlayUntil(s, OfflineBoxShown, 10, "WholeGameOffline2Play")) << s.Game().Errors();
    s.Shot("WholeGameOffline3Box");
    EXPECT_FALSE(HighScoreTableShown(s.Display().Capture())) << "no table offline";

    // Its OK starts the next game at once.
    ASSERT_TRUE(s.ClickUntil(MessageBoxButtonRect(TABLE.messageBox, 0, 1),
                             [](const SXImage& f) { return Playing(f) && !OfflineBoxShown(f); }));
    s.Shot("WholeGameOffline4NewGame");
    ASSERT_TRUE(PlayUntil(s, OfflineBoxShown, 0, "WholeGameOfflineSecond2Play")) << s.Game().Errors();

    // Escape leaves for the main menu.
    ASSERT_TRUE(s.KeyUntil("Escape", [](const SXImage& f) { return MenuShown(f) && !OfflineBoxShown(f); }));
    s.Shot("WholeGameOffline5MainMenu");
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

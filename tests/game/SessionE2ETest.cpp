// A person's whole session with the game, as one run: the real game in a real X
// window on a display of its own, the real server on loopback, only keys and
// clicks through xdotool. The intro and its skip, the news, a new account and
// its login, an Arcade game with a pause on the way, played to game over, the
// high-score table with the player's row, back to the main menu, and Exit with
// code 0. Every step that a busy machine may drop is tried again, as a person
// would. Frames: build/screenshots/Session*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIPaused.h"
#include "game/play/GameFlow.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

// Where a step did not get through: the frame, written as SessionStuck.png for
// a person to look at, and what the game wrote to standard error.
std::string Stuck(CPlayerSession& s) {
    s.Shot("SessionStuck");
    return "(the frame: SessionStuck.png) " + s.Game().Errors();
}

TEST(Session, APersonPlaysAWholeSessionFromTheIntroToExit) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();

    // The intro plays; Enter skips the rest of it, and the news comes well before
    // the seven-second movie would have ended.
    ASSERT_TRUE(s.WaitForScreen(IntroShown)) << "no intro " << Stuck(s);
    s.Shot("Session01Intro");
    const auto skipped = Clock::now();
    ASSERT_TRUE(s.Key("Return"));
    ASSERT_TRUE(s.WaitForScreen(NewsShown)) << Stuck(s);
    EXPECT_LT(Clock::now() - skipped, std::chrono::seconds(5));
    s.Shot("Session02News");

    // A new account, made through the form; Enter then logs in with it.
    ASSERT_TRUE(
        CreateAccountFromNews(s, "pilot@example.org", "pilot", "s3cret-pw", "Session03AccountCreated"))
        << Stuck(s);
    EXPECT_TRUE(s.WaitForServerLog("account \"pilot\" created")) << s.Server().Log();
    const FRECT loginPanel = LoginLayout(W, H).panel;
    ASSERT_TRUE(s.KeyUntil("Return", [&](const SXImage& f) {
        return MenuShown(f) && !FramedBoxShown(f, loginPanel, SCREEN_THEME);
    })) << Stuck(s);
    ASSERT_TRUE(s.WaitForServerLog("pilot): logged in")) << s.Server().Log();
    s.Shot("Session04MainMenu");

    // Arcade; a few seconds in, Escape pauses (four items for a player online)
    // and Resume goes on.
    ASSERT_TRUE(StartArcadeGame(s, "Session05Loading")) << Stuck(s);
    const auto started = Clock::now();
    ASSERT_TRUE(PlayUntil(
        s, [&](const SXImage&) { return Clock::now() - started > std::chrono::seconds(4); }, 4))
        << Stuck(s);
    s.Shot("Session06Play");
    const SPausedLayout paused = PausedLayout(W, H, 4);
    // Its frame is two pixels wide at the rectangle's fractional edges.
    auto pauseShown = [&](const SXImage& f) { return FramedBoxShown(f, paused.rect, SCREEN_THEME, 0.5f); };
    ASSERT_TRUE(s.KeyUntil("Escape", pauseShown)) << Stuck(s);
    s.Shot("Session07Paused");
    ASSERT_TRUE(s.ClickUntil(paused.bands[PAUSED_ID_RESUME], [&](const SXImage& f) {
        return !pauseShown(f);
    })) << Stuck(s);

    // Played to game over: the table, whose only row, the server's answer, is the
    // player's on the bar.
    ASSERT_TRUE(PlayUntil(s, HighScoreTableShown, 12)) << Stuck(s);
    const float played = std::chrono::duration<float>(Clock::now() - started).count();
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return HighScoreRowIsPlayers(f, 0); }, 10000))
        << Stuck(s);
    s.Shot("Session08HighScores");
    std::vector<SScoreRow> rows = ServerArcadeTable(s);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "pilot");
    EXPECT_LT(rows[0].Seconds, played + 1) << "the time of play, paused time left out";

    // Main Menu, then Exit: the menu fades out and the program ends with 0.
    const SHighScoresLayout table = HighScoresLayout(W, H);
    ASSERT_TRUE(s.ClickUntil(table.mainMenu, [](const SXImage& f) {
        return MenuShown(f) && !HighScoreTableShown(f);
    })) << Stuck(s);
    s.Shot("Session09MainMenu");
    int code = -1;
    for (int attempt = 0; attempt < 3 && code == -1; ++attempt) {
        ASSERT_TRUE(s.ClickAt(MenuLayout().Item(MENU_EXIT)));
        code = s.WaitForExit(10000);
    }
    EXPECT_EQ(code, 0) << Stuck(s);
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

// The pause menu as a player meets it in an Arcade game, offline, in a real X
// window: Escape pauses, its Options opens the options panel over the paused
// board and Escape there brings the pause menu back, Resume plays on, and Quit
// fades to the main menu, made again, whose Options panel Escape closes without
// ending the program. Frames in build/screenshots/PauseMenu*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/frontend/GUIPaused.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

// Offline there is no "Reconnect": four items.
const SPausedLayout PAUSED = PausedLayout(W, H, 4);
constexpr int RESUME = 0, OPTIONS = 1, QUIT = 3;
// The options panel fully open: the middle 60 % of the screen.
const FRECT OPTIONS_PANEL{0.2f * W, 0.2f * H, 0.8f * W, 0.8f * H};

// Its frame is one pixel wide.
bool Paused(const SXImage& f) { return FramedBoxShown(f, PAUSED.rect, SCREEN_THEME, 0.5f); }
bool OptionsOpen(const SXImage& f) { return FramedBoxShown(f, OPTIONS_PANEL, SCREEN_THEME); }

TEST(PauseMenu, PauseOptionsResumeAndQuitToTheMainMenu) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    ASSERT_TRUE(StartArcadeGame(s)) << s.Game().Errors();
    ASSERT_FALSE(Paused(s.Display().Capture()));

    s.Shot("PauseMenu0Play");
    const bool paused = s.KeyUntil("Escape", Paused);
    s.Shot("PauseMenu1Paused");
    ASSERT_TRUE(paused);

    ASSERT_TRUE(s.ClickUntil(PAUSED.bands[OPTIONS], OptionsOpen));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    s.Shot("PauseMenu2Options");
    EXPECT_FALSE(Paused(s.Display().Capture())) << "the panel stands in for the pause menu";
    ASSERT_TRUE(s.KeyUntil("Escape", [](const SXImage& f) { return !OptionsOpen(f) && Paused(f); }));
    s.Shot("PauseMenu3BackFromOptions");

    ASSERT_TRUE(s.ClickUntil(PAUSED.bands[RESUME], [](const SXImage& f) { return !Paused(f); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    s.Shot("PauseMenu4Resumed");

    // Quit: the screen fades out and the main menu comes, its items shown.
    ASSERT_TRUE(s.KeyUntil("Escape", Paused));
    ASSERT_TRUE(s.ClickUntil(PAUSED.bands[QUIT], [](const SXImage& f) { return !Paused(f); }));
    ASSERT_TRUE(s.WaitForScreen(MenuShown, 15000)) << s.Game().Errors();
    s.Shot("PauseMenu5MainMenu");

    // The menu made again: Escape on its options panel cancels the panel, and the
    // program runs on with the items back.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_OPTIONS), OptionsOpen));
    ASSERT_TRUE(s.KeyUntil("Escape", [](const SXImage& f) { return !OptionsOpen(f) && MenuShown(f); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(s.Game().Running()) << "Escape reached the menu's Exit";
    EXPECT_TRUE(MenuShown(s.Display().Capture()));
    s.Shot("PauseMenu6MenuAgain");
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

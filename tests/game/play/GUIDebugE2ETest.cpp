// The odds overlay in the real program, as a player meets it: offline from the
// main menu into an Arcade game in a real X window, F7 opens the overlay over
// play, F7 again opens no second one, and it stays over the pause menu until
// its "X" is clicked. Frames go to
// build/screenshots/OddsOverlay*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

// The overlay on a 1024 x 768 back buffer: the panel (0, 0, 512, 192), its
// margin white at half and its inner area (3, 23, 509, 189) red at half over
// whatever is behind.
bool PanelShown(const SXImage& f) {
    const uint8_t* margin = f.At(1, 100);
    const uint8_t* inner = f.At(505, 186);
    const bool whiteMargin = margin[0] >= 120 && margin[1] >= 120 && margin[2] >= 120;
    const bool redInner = inner[0] >= 120 && inner[0] > inner[1] + 40 && inner[0] > inner[2] + 40;
    return whiteMargin && redInner;
}
// With its rows of white text (in play; they follow the screen fade, which the
// pause menu lowers).
bool OverlayShown(const SXImage& f) {
    return PanelShown(f) && f.Brightest(3, 23, 300, 44) > 230;  // the first row's text
}

TEST(OddsOverlayE2E, F7InPlayShowsTheOddsUntilItsCloseButtonIsClicked) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    ASSERT_TRUE(StartArcadeGame(s)) << s.Game().Errors();
    ASSERT_FALSE(OverlayShown(s.Display().Capture()));
    s.Shot("OddsOverlay1Play");

    ASSERT_TRUE(s.KeyUntil("F7", OverlayShown));
    s.Shot("OddsOverlay2Shown");
    // A second F7 opens no second overlay: a second half-white panel over the
    // first would brighten its margin by a quarter.
    const int margin = s.Display().Capture().At(1, 100)[0];
    ASSERT_TRUE(s.Key("F7"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const SXImage again = s.Display().Capture();
    EXPECT_TRUE(OverlayShown(again));
    EXPECT_NEAR(again.At(1, 100)[0], margin, 12);
    s.Shot("OddsOverlay3SecondF7");

    // Paused, the pointer is the GUI's again: the overlay stays over the pause
    // menu until a click on its "X".
    ASSERT_TRUE(s.Key("Escape"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(PanelShown(s.Display().Capture()));
    s.Shot("OddsOverlay4Paused");
    ASSERT_TRUE(s.ClickUntil(FRECT{489, 0, 509, 20}, [](const SXImage& f) { return !PanelShown(f); }));
    s.Shot("OddsOverlay5Closed");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

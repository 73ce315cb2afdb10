// The story as a player meets it: the real game in a real X window, offline.
// Story on the main menu fades the menu out, the story's intro movie plays
// (the vortex, then its lines), Enter skips it, and the loading screen starts a
// story game. Frames in build/screenshots/Story*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

constexpr float W = CPlayerSession::WIDTH;

// The movie fills the width at 16:9, 576 rows from row 96; its vortex stands at
// the middle of the width, 0.4 of the movie's height down.
const FRECT VORTEX{W / 2 - 40, 96 + 0.4f * 576 - 40, W / 2 + 40, 96 + 0.4f * 576 + 40};

int VortexBlue(const SXImage& f) {
    int n = 0;
    for (int y = int(VORTEX.top); y < int(VORTEX.bottom); ++y)
        for (int x = int(VORTEX.left); x < int(VORTEX.right); ++x) {
            const uint8_t* p = f.At(x, y);
            n += p[2] > 150 && p[2] > p[0] + 60;
        }
    return n;
}

TEST(Story, TheStoryItemPlaysTheIntroMovieAndEnterStartsAStoryGame) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    s.Shot("Story1MainMenu");

    // The menu fades out; then the movie fades in.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_STORY), [](const SXImage& f) { return !MenuShown(f); }));
    const auto fading = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return VortexBlue(f) > 200 && !MenuShown(f); }, 20000))
        << "no story movie: " << s.Game().Errors();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    s.Shot("Story2IntroMovie");
    EXPECT_FALSE(MenuShown(s.Display().Capture()));

    // Enter skips the rest of the movie: its picture fades out at once. The movie
    // runs 22 s on the game's clock, which never runs ahead of the wall's (a busy
    // machine's long frames count for less), so played out its vortex would still
    // show 21 s after the menu's fade that came before it.
    ASSERT_TRUE(s.Key("Return", 400));  // held across a busy machine's frames
    ASSERT_TRUE(s.WaitForScreen([](const SXImage& f) { return VortexBlue(f) <= 200; }, 30000)) << s.Game().Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - fading, std::chrono::seconds(20)) << "the movie played on";
    // Then the loading screen and the game.
    ASSERT_TRUE(PlayFromLoadingScreen(s, "Story3Loading")) << s.Game().Errors();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    s.Shot("Story4Play");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

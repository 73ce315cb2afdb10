// The pause menu as a player meets it in an Arcade game, offline, in a real X
// window: Escape pauses, its Options opens the options panel over the paused
// board and Escape there brings the pause menu back, Resume plays on, and Quit
// fades to the main menu, made again, whose Options panel Escape closes without
// ending the program. Frames in build/screenshots/PauseMenu*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/frontend/GUIOptions.h"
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

namespace {

const FRECT POST_EFFECTS_BOX = OptionsLayout(OPTIONS_PANEL.Inset(3)).checkBoxes[1];
const FRECT OPTIONS_APPLY = OptionsLayout(OPTIONS_PANEL.Inset(3)).apply;

// From play: the pause menu, its Options, the Post Effects box clicked, Apply, Resume.
bool SwitchPostEffectsFromPlay(CPlayerSession& s, const std::string& shot) {
    if (!s.KeyUntil("Escape", Paused) || !s.ClickUntil(PAUSED.bands[OPTIONS], OptionsOpen)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the slide has ended
    if (!s.ClickAt(POST_EFFECTS_BOX)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    s.Shot(shot + "Options");
    if (!s.ClickUntil(OPTIONS_APPLY, [](const SXImage& f) { return !OptionsOpen(f) && Paused(f); })) return false;
    return s.ClickUntil(PAUSED.bands[RESUME], [](const SXImage& f) { return !Paused(f); });
}

}  // namespace

TEST(PauseMenu, PostEffectsSwitchedOffAndOnMidGameReachThePictureAndLeaveNoPanelBehind) {
    // Post effects switched off and on again from the pause menu while a game is on:
    // after each switch the game plays on in the whole window, the panels gone,
    // and the ship steered round the ring moves on the screen. The sky in the
    // window's bottom-left corner holds still with post effects off, and with them
    // on its grain moves from frame to frame (the switch reached the picture).
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    ASSERT_TRUE(StartArcadeGame(s)) << s.Game().Errors();
    const FRECT ring{0, 0, 0.8f * W, H};  // the board and the ship's ring, left of the HUD
    const RECT sky{20, 400, 200, 700};
    struct {
        const char* shot;
        bool grain;
    } const switches[] = {{"PostSwitch1Off", false}, {"PostSwitch2OnAgain", true}};
    for (const auto& [shot, grain] : switches) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(SwitchPostEffectsFromPlay(s, shot)) << s.Game().Errors();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the pause menu's fade is over
        const SXImage before = s.Display().Capture();
        s.Shot(shot);
        EXPECT_TRUE(Playing(before));
        EXPECT_FALSE(OptionsOpen(before));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double skyChanged = s.Display().Capture().Changed(before, sky.left, sky.top, sky.right, sky.bottom, 0);
        if (grain) {
            EXPECT_GT(skyChanged, 0.1);
        } else {
            EXPECT_LT(skyChanged, 0.01);
        }
        ASSERT_TRUE(s.Key("Left", 1500));
        const SXImage after = s.Display().Capture();
        s.Shot(std::string(shot) + "Steered");
        EXPECT_GT(after.Changed(before, int(ring.left), int(ring.top), int(ring.right), int(ring.bottom)), 0.001)
            << "the ship moved on the screen";
    }
    EXPECT_TRUE(s.Game().Running());
    EXPECT_TRUE(s.Home().Boxes().empty());
}

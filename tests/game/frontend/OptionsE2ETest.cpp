// The options screen as a player meets it, offline, in a real X window: Options
// on the main menu opens the panel, a click near the right end of the ship
// speed slider moves its thumb there, Apply closes the panel onto the menu, Exit
// ends the program, and the next run opens the panel with the thumb where the
// player left it. Frames in build/screenshots/Options*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "game/frontend/GUIOptions.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

// The panel fully open covers the middle 60 % of the screen; its children sit in
// the rectangle 3 pixels inside.
const FRECT PANEL{0.2f * W, 0.2f * H, 0.8f * W, 0.8f * H};
const SOptionsLayout LAYOUT = OptionsLayout(PANEL.Inset(3));
const FRECT SHIP_SPEED = LAYOUT.sliders[2];

bool OptionsOpen(const SXImage& f) { return FramedBoxShown(f, PANEL, SCREEN_THEME); }

// Where the slider's thumb stands: the mean of the bright columns below the
// track's line (the lower half of the slider, where the thumb hangs).
float ThumbX(const SXImage& f) {
    const int top = int(SHIP_SPEED.top + 0.6f * (SHIP_SPEED.bottom - SHIP_SPEED.top));
    const int bottom = int(SHIP_SPEED.bottom);
    const int left = int(SHIP_SPEED.left), right = int(SHIP_SPEED.right);
    double sum = 0;
    int n = 0;
    for (int x = left; x < right; ++x) {
        int bright = 0;
        for (int y = top; y < bottom; ++y) {
            const uint8_t* p = f.At(x, y);
            bright += std::max({p[0], p[1], p[2]}) > 120;
        }
        if (bright >= 4) {
            sum += x;
            ++n;
        }
    }
    return n ? float(sum / n) : -1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The settings' ship speed in percent, or -1.
int StoredShipSpeed(const CGameHome& home) {
    const std::string text = ReadFile(home.Path("config/Quillfern/Vortizen/Settings.ini"));
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\"ShipSpeedMultiplier\"=dword:([0-9a-fA-F]{8})"))) return -1;
    return int(std::stoul(m[1].str(), nullptr, 16));
}

bool OpenOptions(CPlayerSession& s) {
    if (!s.ClickUntil(MenuLayout().Item(MENU_OPTIONS), OptionsOpen)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the slide has ended
    return true;
}

TEST(OptionsScreen, AChangedSettingIsKeptAfterARestart) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    ASSERT_TRUE(OpenOptions(s)) << s.Game().Errors();
    s.Shot("Options1Open");
    const float before = ThumbX(s.Display().Capture());
    const float middle = (SHIP_SPEED.left + SHIP_SPEED.right) / 2;
    EXPECT_NEAR(before, middle, 0.1f * (SHIP_SPEED.right - SHIP_SPEED.left)) << "speed 1 is the middle";

    // A click near the right end: the thumb goes there.
    const float x = SHIP_SPEED.left + 0.9f * (SHIP_SPEED.right - SHIP_SPEED.left);
    const FRECT near{x - 1, SHIP_SPEED.top, x + 1, SHIP_SPEED.bottom};
    const bool moved = s.ClickUntil(near, [&](const SXImage& f) { return ThumbX(f) > middle + 40; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const float after = ThumbX(s.Display().Capture());
    s.Shot("Options2Changed");
    ASSERT_TRUE(moved) << "the thumb at " << after << ", the middle " << middle;

    ASSERT_TRUE(s.ClickUntil(LAYOUT.apply, [](const SXImage& f) { return !OptionsOpen(f) && MenuShown(f); }));
    s.Shot("Options3Applied");

    // Exit; the settings reach the store as the program ends.
    ASSERT_EQ(ExitFromMainMenu(s), 0) << s.Game().Errors();
    const int stored = StoredShipSpeed(s.Home());
    EXPECT_GT(stored, 130);
    EXPECT_LE(stored, 150);

    // The next run: the panel opens with the thumb where it was left.
    ASSERT_TRUE(s.Game().Start());
    const unsigned long window = s.Display().WaitForWindow("Vortizen");
    ASSERT_NE(window, 0u) << s.Game().Errors();
    ASSERT_TRUE(s.Display().Focus(window));
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    ASSERT_TRUE(OpenOptions(s)) << s.Game().Errors();
    s.Shot("Options4AfterRestart");
    EXPECT_NEAR(ThumbX(s.Display().Capture()), after, 4.0f);
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

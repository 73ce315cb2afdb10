// A person's whole session with the game, as one run: the real game in a real X
// window on a display of its own, the real server on loopback, only keys and
// clicks through xdotool. The intro and its skip, the news, a new account and
// its login, an Arcade game with a pause on the way, played to game over, the
// high-score table with the player's row, the profile with the new best, an
// option changed, Exit with code 0 and a restart that keeps the option and the
// login, the manual to its last page, the credits, and Exit with code 0. Every step that a busy machine may
// drop is tried again, as a person would. Frames: build/screenshots/Session*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUIAnimatedMenu.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/play/GameFlow.h"
#include "server/ServerDatabase.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;

// A rectangle in fractions of another.
FRECT Part(const FRECT& r, float x0, float y0, float x1, float y1) {
    const float w = r.right - r.left, h = r.bottom - r.top;
    return FRECT{r.left + x0 * w, r.top + y0 * h, r.left + x1 * w, r.top + y1 * h};
}

bool Near(const uint8_t* p, const SColor& c, int tolerance = 32) {
    return std::abs(p[0] - int(std::lround(c.r * 255))) <= tolerance &&
           std::abs(p[1] - int(std::lround(c.g * 255))) <= tolerance &&
           std::abs(p[2] - int(std::lround(c.b * 255))) <= tolerance;
}

// The sliding panels (options, profile) fully open, and the rectangle inside
// their frame that their children are laid out in.
const FRECT PANEL = AnimatedMenuOpenRect(W, H);
const FRECT CONTENT = AnimatedMenuContentRect(W, H);
bool PanelOpen(const SXImage& f) {
    return FramedBoxShown(f, PANEL, SCREEN_THEME, 1.0f);
}

// The profile: its tab list (four tabs) and the list's first row.
const SProfileLayout PROFILE = ProfileLayout(CONTENT);
bool TabListOpen(const SXImage& f) {
    return FramedBoxShown(f, TextListOpenRect(PROFILE.tabs, 4), SCREEN_THEME, 1.0f);
}
// Row j of the board is the player's: the gap between its first two columns is
// in the bar's colour.
bool BestsRowIsPlayers(const SXImage& f, uint32_t j) {
    const FRECT in = PROFILE.list.Inset(2), row = BestsRowRect(in, j);
    return Near(f.At(int(in.left + 0.1375f * (in.right - in.left)), int((row.top + row.bottom) / 2)),
                SCREEN_THEME);
}

// The options, and where their Ship Speed thumb stands: the middle of the
// bright pixels below the slider's line (-1 when none shows).
const SOptionsLayout OPTIONS = OptionsLayout(CONTENT);
int SpeedThumbX(const SXImage& f) {
    const FRECT& r = OPTIONS.sliders[2];
    long sum = 0, n = 0;
    for (int y = int((r.top + r.bottom) / 2) + 3; y < int(r.bottom); ++y)
        for (int x = int(r.left) - 10; x < int(r.right) + 10; ++x)
            if (f.At(x, y)[2] > 150) {
                sum += x;
                ++n;
            }
    return n ? int(sum / n) : -1;
}

// The manual.
const SGameManualLayout MANUAL = GameManualLayout(W, H);
bool ManualShown(const SXImage& f) {
    return FramedBoxShown(f, MANUAL.rect, SCREEN_THEME, 1.0f);
}
// Another page: its title, at the top of the page and still, is not the one before.
bool PageChanged(const SXImage& f, const SXImage& before) {
    const FRECT title = Part(MANUAL.pageArea, 0.03f, 0.02f, 0.97f, 0.12f);
    return f.Changed(before, int(title.left), int(title.top), int(title.right), int(title.bottom)) > 0.02;
}
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The pages of the data set's manual.
int ManualPages() {
    std::ifstream in(std::string(VORTIZEN_DATA_DIR) + "/GameManual.xml");
    return Count(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                 "<ManualPage");
}

// The credits roll: bright rows in the middle of the window, and the menu's
// board at the left gone.
bool CreditsShown(const SXImage& f) {
    return f.Brightest(0, 0, int(0.3f * W), int(H)) < 60 &&
           f.Brightest(int(0.3f * W), 0, int(0.7f * W), int(H)) > 150;
}

// The settings file the game wrote at its end, and a number in it (-1 when absent).
std::string SettingsText(CPlayerSession& s) {
    std::ifstream in(s.Home().Path("config/Quillfern/Vortizen/Settings.ini"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
long SettingsNumber(const std::string& text, const std::string& name) {
    const std::string key = "\"" + name + "\"=dword:";
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + key.size(), nullptr, 16);
}

// Where a step did not get through: the frame, written as SessionStuck.png for
// a person to look at, and what the game wrote to standard error.
std::string Stuck(CPlayerSession& s) {
    s.Shot("SessionStuck");
    return "(the frame: SessionStuck.png) " + s.Game().Errors();
}

// Exit: the menu fades out and the program ends with 0 (the click again when
// a busy machine drops it).
void ExitWithZero(CPlayerSession& s) {
    EXPECT_EQ(ExitFromMainMenu(s), 0) << Stuck(s);
}

TEST(Session, APersonPlaysAWholeSessionFromTheIntroToExit) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();

    // The intro plays; Enter skips the rest of it (how soon the news follows is
    // the intro's own run's to check) and the news comes.
    ASSERT_TRUE(s.WaitForScreen(IntroShown, 60000)) << "no intro " << Stuck(s);
    s.Shot("Session01Intro");
    ASSERT_TRUE(s.Key("Return"));
    ASSERT_TRUE(s.WaitForScreen(NewsShown)) << Stuck(s);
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

    // Main Menu.
    const SHighScoresLayout table = HighScoresLayout(W, H);
    ASSERT_TRUE(s.ClickUntil(table.mainMenu, [](const SXImage& f) {
        return MenuShown(f) && !HighScoreTableShown(f);
    })) << Stuck(s);
    s.Shot("Session09MainMenu");

    // The profile's Arcade board, chosen from its tab list: the new best, the
    // player's own row on the bar. The X closes it.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_PROFILE), PanelOpen)) << Stuck(s);
    ASSERT_TRUE(s.ClickUntil(PROFILE.tabs, [](const SXImage& f) { return TabListOpen(f); })) << Stuck(s);
    s.Shot("Session10ProfileTabs");
    ASSERT_TRUE(s.ClickUntil(TextListItemRect(PROFILE.tabs, 4, PROFILE_TAB_ARCADE), [](const SXImage& f) {
        return BestsRowIsPlayers(f, 0);
    })) << Stuck(s);
    s.Shot("Session11ProfileBest");
    ASSERT_TRUE(s.ClickUntil(PROFILE.close, [](const SXImage& f) { return MenuShown(f) && !PanelOpen(f); }))
        << Stuck(s);

    // Options: Ship Speed taken down near its left end, Apply.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_OPTIONS), PanelOpen)) << Stuck(s);
    const FRECT speed = OPTIONS.sliders[2];
    const float middle = (speed.left + speed.right) / 2, low = speed.left + 0.1f * (speed.right - speed.left);
    ASSERT_NEAR(SpeedThumbX(s.Display().Capture()), middle, 8) << "the speed of a first start, 1";
    ASSERT_TRUE(s.Display().Click(int(low), int((speed.top + speed.bottom) / 2)));
    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) { return std::abs(SpeedThumbX(f) - low) < 8; }, 10000))
        << Stuck(s);
    s.Shot("Session12Options");
    ASSERT_TRUE(s.ClickUntil(OPTIONS.apply, [](const SXImage& f) { return MenuShown(f) && !PanelOpen(f); }))
        << Stuck(s);

    // Exit: the program ends with 0 and its settings keep the new speed and the
    // login, the password sealed.
    ASSERT_NO_FATAL_FAILURE(ExitWithZero(s));
    const std::string settings = SettingsText(s);
    EXPECT_LT(SettingsNumber(settings, "ShipSpeedMultiplier"), 90) << settings;
    EXPECT_NE(settings.find("pilot"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("s3cret-pw"), std::string::npos) << settings;

    // The next start: the intro again, skipped by Escape this time; the news, and
    // the login screen holds the stored login, so Enter logs in.
    ASSERT_TRUE(s.StartGame()) << s.Why();
    ASSERT_TRUE(s.WaitForScreen(IntroShown, 60000)) << "no intro " << Stuck(s);
    ASSERT_TRUE(s.KeyUntil("Escape", NewsShown)) << Stuck(s);
    ASSERT_TRUE(s.ClickUntil(NewsLayout(W, H).ok, [&](const SXImage& f) {
        return FramedBoxShown(f, loginPanel, SCREEN_THEME);
    })) << Stuck(s);
    s.Shot("Session13LoginKept");
    ASSERT_TRUE(s.KeyUntil("Return", [&](const SXImage& f) {
        return MenuShown(f) && !FramedBoxShown(f, loginPanel, SCREEN_THEME);
    })) << Stuck(s);
    EXPECT_TRUE(s.WaitForScreen([&](const SXImage&) {
        return Count(s.Server().Log(), "pilot): logged in") == 2;
    })) << s.Server().Log();

    // The options show the speed as it was left; Cancel.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_OPTIONS), PanelOpen)) << Stuck(s);
    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) { return std::abs(SpeedThumbX(f) - low) < 8; }, 10000))
        << "the speed as it was left " << Stuck(s);
    s.Shot("Session14OptionsKept");
    ASSERT_TRUE(s.ClickUntil(OPTIONS.cancel, [](const SXImage& f) { return MenuShown(f) && !PanelOpen(f); }))
        << Stuck(s);

    // The manual, Next to its last page, where Next dims and the server records
    // the manual's award; Close.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_GAME_MANUAL), ManualShown)) << Stuck(s);
    s.Shot("Session15Manual");
    const int pages = ManualPages();
    ASSERT_GT(pages, 1);
    for (int page = 1; page < pages; ++page) {
        const SXImage shown = s.Display().Capture();
        ASSERT_TRUE(s.ClickUntil(MANUAL.buttons[MANUAL_NEXT - 1],
                                 [&](const SXImage& f) { return PageChanged(f, shown); }))
            << "page " << page << " " << Stuck(s);
    }
    EXPECT_TRUE(WaitForAchievement(s, "pilot", ACHIEVEMENT_MANUAL)) << s.Server().Log();
    s.Shot("Session16ManualLastPage");
    ASSERT_TRUE(s.ClickUntil(MANUAL.buttons[MANUAL_CLOSE - 1], [](const SXImage& f) {
        return MenuShown(f) && !ManualShown(f);
    })) << Stuck(s);

    // The credits roll up over the menu's place; Escape ends them early.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_CREDITS), CreditsShown)) << Stuck(s);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    s.Shot("Session17Credits");
    // The menu's items, not the rows of the roll passing where Exit stands.
    ASSERT_TRUE(s.KeyUntil("Escape", [](const SXImage& f) { return MenuShown(f) && !CreditsShown(f); }))
        << Stuck(s);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the menu's fade-in
    s.Shot("Session18MainMenu");

    // Exit, with 0.
    ASSERT_NO_FATAL_FAILURE(ExitWithZero(s));
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

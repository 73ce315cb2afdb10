// The main menu's screens as a player meets them: the real game in a real X
// window on a display of its own, the real server on loopback where a login is
// needed, keys and clicks through xdotool. The profile with its leader board, the
// practice level select, the game manual paged to its end, and the credits roll.
// Frames: build/screenshots/Profile*.png, LevelSelect*.png, Manual*.png,
// Credits*.png.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "engine/gui/GUITextList.h"
#include "game/frontend/GUIAnimatedMenu.h"
#include "game/frontend/GUICredits.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/online/Protocol.h"
#include "server/ServerDatabase.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"
#include "support/ProtocolClient.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
constexpr SColor THEME = SCREEN_THEME;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

FRECT At(float x, float y) { return FRECT{x, y, x, y}; }

bool Near(const uint8_t* p, const SColor& c, int tolerance = 32) {
    return std::abs(p[0] - int(std::lround(c.r * 255))) <= tolerance &&
           std::abs(p[1] - int(std::lround(c.g * 255))) <= tolerance &&
           std::abs(p[2] - int(std::lround(c.b * 255))) <= tolerance;
}

double ChangedIn(const SXImage& a, const SXImage& b, const FRECT& r) {
    return a.Changed(b, int(r.left), int(r.top), int(std::ceil(r.right)), int(std::ceil(r.bottom)));
}

// A rectangle given in fractions of another (a page element's "ScreenPosition").
FRECT Part(const FRECT& r, float x0, float y0, float x1, float y1) {
    const float w = r.right - r.left, h = r.bottom - r.top;
    return FRECT{r.left + x0 * w, r.top + y0 * h, r.left + x1 * w, r.top + y1 * h};
}

// The value the game stored under a name of its settings file, or -1.
long StoredDword(CPlayerSession& s, const std::string& name) {
    std::ifstream in(s.Home().Path("config/Quillfern/Vortizen/Settings.ini"));
    const std::string key = "\"" + name + "\"=dword:";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()), nullptr, 16);
    return -1;
}

// --- profile ---

// The open profile panel in the 1024 x 768 window.
const SProfileLayout PROFILE = ProfileLayout(AnimatedMenuContentRect(W, H));

bool ProfileShown(const SXImage& f) { return FramedBoxShown(f, AnimatedMenuOpenRect(W, H), THEME); }

// Whether row j of the leader board is drawn as the player's own, a bar in the
// theme colour: the gap between its rank and name columns is.
bool OwnRowShown(const SXImage& f, uint32_t j) {
    const FRECT row = BestsRowRect(PROFILE.list.Inset(2), j);
    const float x = row.left + 0.1375f * (row.right - row.left);
    return Near(f.At(int(x), int((row.top + row.bottom) / 2)), THEME);
}

// A tab chosen from the tab list: its button opens the list (its framed box
// below the button; photographed as openShot when given), a click on the item
// chooses it, until `chosen` shows.
bool ChooseTab(CPlayerSession& s, int32_t tab, const std::function<bool(const SXImage&)>& chosen,
               const char* openShot = nullptr) {
    const FRECT list = TextListOpenRect(PROFILE.tabs, 4);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!s.ClickUntil(PROFILE.tabs, [&](const SXImage& f) { return FramedBoxShown(f, list, THEME, 1.5f); }))
            return false;
        if (openShot) s.Shot(openShot);
        if (s.ClickAt(TextListItemRect(PROFILE.tabs, 4, size_t(tab))) && s.WaitForScreen(chosen, 10000)) return true;
    }
    return false;
}

// Two Arcade games of the player, sent as the game's end sends them from another
// machine logged in to the same account.
bool PlayedElsewhere(uint16_t port, const std::string& name, const std::string& password) {
    CProtocolClient c;
    // The server's answer of that kind, past the others it sends meanwhile.
    auto answered = [&c](auto kind) {
        for (int i = 0; i < 50; ++i) {
            std::optional<SServerPacket> p = c.Receive(10000);
            if (!p) return false;
            if (std::holds_alternative<decltype(kind)>(*p)) return true;
        }
        return false;
    };
    if (!c.Connect(port) || !c.Send(SPacketLoginFromClient(name, password)) || !answered(SPacketLoginAccepted{}))
        return false;
    for (auto [score, level, seconds] : {std::tuple{4321u, uint16_t(7), 125.5f}, {1200u, uint16_t(3), 61.0f}})
        if (!c.Send(SPacketScoreFromClient(score, level, name, seconds, 0)) || !answered(SPacketScoreRank{}))
            return false;
    return true;
}

TEST(ProfileScreenRun, ALoggedInPlayerOpensTheProfileAndReadsTheLeaderBoardOfItsGames) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(s.Server().Port(), "ace@example.org", "ace", "pw-ace"));
    ASSERT_TRUE(PlayedElsewhere(s.Server().Port(), "ace", "pw-ace")) << s.Server().Log();
    ASSERT_TRUE(LogInToMainMenu(s, "ace", "pw-ace")) << s.Game().Errors() << s.Server().Log();

    // Profile: the panel slides open on the Awards tab.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_PROFILE), ProfileShown));
    Pause(800);
    s.Shot("Profile1Awards");
    EXPECT_FALSE(MenuShown(s.Display().Capture())) << "the menu's items hide under the panel";

    // The tab list opens below its button; "Leader Board - Arcade" asks the server.
    ASSERT_TRUE(ChooseTab(s, PROFILE_TAB_ARCADE, [](const SXImage& f) { return OwnRowShown(f, 0); }, "Profile2Tabs"))
        << s.Server().Log();
    const SXImage board = s.Display().Capture();
    s.Shot("Profile3ArcadeBests");
    EXPECT_TRUE(OwnRowShown(board, 1)) << "both games are the player's own rows";
    EXPECT_FALSE(OwnRowShown(board, 2)) << "and only two";

    // The Story board holds no game of this player: the waiting picture, no row.
    ASSERT_TRUE(ChooseTab(s, PROFILE_TAB_STORY, [](const SXImage& f) { return !OwnRowShown(f, 0); }));
    Pause(1000);
    EXPECT_FALSE(OwnRowShown(s.Display().Capture(), 0));
    s.Shot("Profile4StoryBests");

    // Its "X" slides the panel shut and brings the menu's items back.
    ASSERT_TRUE(s.ClickUntil(PROFILE.close, [](const SXImage& f) { return MenuShown(f) && !ProfileShown(f); }));
    s.Shot("Profile5Closed");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

// --- level select ---

const FRECT LEVEL_SELECT = LevelSelectRect(W, H);
const SLevelSelectLayout LEVEL_SELECT_PARTS = LevelSelectLayout(LEVEL_SELECT);

bool LevelSelectShown(const SXImage& f) { return FramedBoxShown(f, LEVEL_SELECT, THEME); }

// The point of the level slider (levels 1 to 99 along its width) that chooses `level`.
FRECT SliderPointFor(int level) {
    const FRECT& s = LEVEL_SELECT_PARTS.slider;
    return At(s.left + (float(level) - 0.5f) / 98.0f * (s.right - s.left), (s.top + s.bottom) / 2);
}

TEST(LevelSelectRun, PracticeChoosesALevelWithTheSliderAndStartsThere) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();

    // Practice shows the dialog over the menu, whose items hide; Cancel brings them back.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_PRACTICE),
                             [](const SXImage& f) { return LevelSelectShown(f) && !MenuShown(f); }));
    s.Shot("LevelSelect1Shown");
    ASSERT_TRUE(s.ClickUntil(LEVEL_SELECT_PARTS.cancel,
                             [](const SXImage& f) { return MenuShown(f) && !LevelSelectShown(f); }));
    s.Shot("LevelSelect2Cancelled");

    // Again, and a click on the slider moves its thumb to level 37.
    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_PRACTICE), LevelSelectShown));
    Pause(300);
    const SXImage before = s.Display().Capture();
    const FRECT band{LEVEL_SELECT.left, LEVEL_SELECT_PARTS.slider.top - 30, LEVEL_SELECT.right,
                     LEVEL_SELECT_PARTS.slider.bottom};
    ASSERT_TRUE(s.ClickUntil(SliderPointFor(37),
                             [&](const SXImage& f) { return ChangedIn(f, before, band) > 0.01; }));
    Pause(300);
    s.Shot("LevelSelect3Level37");

    // OK: the screen fades out and the practice game comes up.
    ASSERT_TRUE(s.ClickUntil(LEVEL_SELECT_PARTS.ok, [](const SXImage& f) { return !LevelSelectShown(f); }));
    ASSERT_TRUE(PlayFromLoadingScreen(s, "LevelSelect4Loading")) << s.Game().Errors();
    Pause(1000);
    s.Shot("LevelSelect5Practice");

    // The level is kept for the next start.
    s.Game().Signal(SIGTERM);
    ASSERT_EQ(s.WaitForExit(20000), 0) << s.Game().Errors();
    EXPECT_EQ(StoredDword(s, "LevelSelect"), 37);
    EXPECT_TRUE(s.Home().Boxes().empty());
}

// --- game manual ---

const SGameManualLayout MANUAL = GameManualLayout(W, H);
constexpr int MANUAL_PAGES = 11;  // assets/data/GameManual.xml

bool ManualShown(const SXImage& f) {
    SColor edge = THEME;
    edge.r *= 0.85f, edge.g *= 0.85f, edge.b *= 0.85f;  // drawn at 85 % over a dark menu
    return FramedBoxShown(f, MANUAL.rect, edge, 1.5f, 40);
}
// Every page has its text picture across the top, a movie or sprites below it.
const FRECT PAGE_TEXT = Part(MANUAL.pageArea, 0.03f, 0.02f, 0.97f, 0.59f);
const FRECT PAGE_MOVIE = Part(MANUAL.pageArea, 0.29f, 0.62f, 0.71f, 0.96f);

// A disabled button is filled grey (0.35): inside its frame, beside the label.
bool ButtonDisabled(const SXImage& f, const FRECT& button) {
    return Near(f.At(int(button.left) + 7, int((button.top + button.bottom) / 2)), SColor{0.35f, 0.35f, 0.35f, 1}, 12);
}

// A movie plays where the page puts it: its frames change while the page stands.
bool MoviePlays(CPlayerSession& s) {
    const SXImage a = s.Display().Capture();
    Pause(700);
    const SXImage b = s.Display().Capture();
    // The board turns slowly: a few hundred of its pixels change in that time.
    return BrightestIn(a, PAGE_MOVIE) > 60 && ChangedIn(a, b, PAGE_MOVIE) > 0.005 && ChangedIn(a, b, PAGE_TEXT) < 0.002;
}

TEST(GameManualRun, APlayerPagesThroughTheManualToItsLastPageAndClosesIt) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(s.Server().Port(), "reader@example.org", "reader", "pw-reader"));
    ASSERT_TRUE(LogInToMainMenu(s, "reader", "pw-reader")) << s.Game().Errors() << s.Server().Log();

    ASSERT_TRUE(s.ClickUntil(MenuLayout().Item(MENU_GAME_MANUAL), ManualShown));
    Pause(500);
    s.Shot("Manual01");
    EXPECT_TRUE(MoviePlays(s)) << "the first page's movie";
    SXImage page = s.Display().Capture();
    EXPECT_TRUE(ButtonDisabled(page, MANUAL.buttons[0])) << "Back is disabled on the first page";
    EXPECT_FALSE(ButtonDisabled(page, MANUAL.buttons[1]));

    // Next, a page at a time: each shows a text of its own.
    for (int n = 2; n <= MANUAL_PAGES; ++n) {
        const SXImage previous = s.Display().Capture();
        ASSERT_TRUE(s.ClickUntil(MANUAL.buttons[1],
                                 [&](const SXImage& f) { return ChangedIn(f, previous, PAGE_TEXT) > 0.05; }))
            << "page " << n;
        Pause(400);
        char name[16];
        std::snprintf(name, sizeof name, "Manual%02d", n);
        s.Shot(name);
        if (n == 3) {
            EXPECT_TRUE(MoviePlays(s)) << "the matches page's movie";
        }
    }

    // The last page: Next is disabled and changes nothing; the manual's award is kept.
    page = s.Display().Capture();
    EXPECT_TRUE(ButtonDisabled(page, MANUAL.buttons[1])) << "Next is disabled on the last page";
    EXPECT_FALSE(ButtonDisabled(page, MANUAL.buttons[0]));
    ASSERT_TRUE(s.ClickAt(MANUAL.buttons[1]));
    Pause(700);
    EXPECT_LT(ChangedIn(s.Display().Capture(), page, PAGE_TEXT), 0.01);
    EXPECT_TRUE(WaitForAchievement(s, "reader", ACHIEVEMENT_MANUAL)) << s.Server().Log();
    s.Shot("ManualLastPageAward");

    ASSERT_TRUE(s.ClickUntil(MANUAL.buttons[2], [](const SXImage& f) { return MenuShown(f) && !ManualShown(f); }));
    s.Shot("ManualClosed");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

// --- credits ---

// The roll's first row is the logo, centred: the topmost row of the screen's
// middle column that shows something, or H when none does.
int TopOfRoll(const SXImage& f) {
    for (int y = 0; y < f.height; ++y)
        if (f.Brightest(int(W / 2) - 100, y, int(W / 2) + 100, y + 1) > 80) return y;
    return int(H);
}

// The main menu's board at the left edge, beside which the roll's centred rows end.
const FRECT MENU_BOARD{0, 250, 120, 520};

// The main menu's version line at the lower left, where the roll's first rows
// never reach. It is as bright as the menu's brightest items: while it still
// shows, a frame of the menu's fade-out would give the items for the roll's top
// (the board's grey fades below 30 first).
const FRECT MENU_VERSION{0, 0.9f * H, 0.15f * W, 0.96f * H};

// The credits are on: the menu has faded out and the roll's top is above `top`.
bool CreditsShown(const SXImage& f, int top) {
    return BrightestIn(f, MENU_BOARD) < 30 && BrightestIn(f, MENU_VERSION) < 60 && TopOfRoll(f) < top;
}
// The menu is back: its board as well as its items. Rows of the roll pass where
// the items stand, and the widest reach the board's place, so the board counts
// only when it lights most of its place (a row of text lights a few hundred pixels).
bool MenuBack(const SXImage& f) {
    const float area = (MENU_BOARD.right - MENU_BOARD.left) * (MENU_BOARD.bottom - MENU_BOARD.top);
    return MenuShown(f) && BrightPixelsIn(f, MENU_BOARD, 100) > area / 4;
}

// Credits from the main menu: the menu fades out, then the roll comes up from
// the bottom edge until its top is above `top`.
bool RollCredits(CPlayerSession& s, int top) {
    return s.ClickUntil(MenuLayout().Item(MENU_CREDITS), [&](const SXImage& f) { return CreditsShown(f, top); });
}

// A frame and the span of time in which it was taken.
struct STimedFrame {
    Clock::time_point from;
    SXImage frame;
    Clock::time_point to;
};
STimedFrame TimedCapture(CPlayerSession& s) {
    STimedFrame t;
    t.from = Clock::now();
    t.frame = s.Display().Capture();
    t.to = Clock::now();
    return t;
}
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

TEST(CreditsRun, TheCreditsRiseAtTheirRateAndEscapeReturnsToTheMenu) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();

    // The menu fades out; the roll starts at the bottom edge and rises at 0.07
    // screen heights a second (assets/data/Credits.xml).
    ASSERT_TRUE(RollCredits(s, int(H) - 60)) << s.Game().Errors();
    const STimedFrame early = TimedCapture(s);
    s.Shot("Credits1Rising");
    Pause(2000);
    const STimedFrame later = TimedCapture(s);
    s.Shot("Credits2Later");
    // At most as far as the rate takes it in the time; less on a busy machine,
    // whose frames of a second or more count for nothing on the game's clock.
    const double perSecond = 0.07 * H, slack = 12;
    const int risen = TopOfRoll(early.frame) - TopOfRoll(later.frame);
    EXPECT_GE(risen, 20);
    EXPECT_LE(risen, perSecond * Seconds(later.to - early.from) + slack);

    ASSERT_TRUE(s.KeyUntil("Escape", MenuBack));
    Pause(500);
    s.Shot("Credits3BackAtTheMenu");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

TEST(CreditsRun, ARollWatchedToItsEndEarnsItsAwardAndBringsTheMenuBack) {
    CPlayerSession s;
    // The game's own credits at ten times their rate, so the roll ends in seconds.
    const fs::path credits = s.Home().WorkFolder() / CREDITS_FILE;
    std::ifstream in(fs::canonical(credits), std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t rate = xml.find("ScrollRate=\"0.07\"");
    ASSERT_NE(rate, std::string::npos);
    xml.replace(rate, 17, "ScrollRate=\"0.7\"");
    fs::remove(credits);
    std::ofstream(credits, std::ios::binary) << xml;

    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(s.Server().Port(), "fan@example.org", "fan", "pw-fan"));
    ASSERT_TRUE(LogInToMainMenu(s, "fan", "pw-fan")) << s.Game().Errors() << s.Server().Log();

    ASSERT_TRUE(RollCredits(s, int(H) / 2)) << s.Game().Errors();
    s.Shot("CreditsFast1Rolling");
    // 4.56 screen heights at 0.7 a second, then the last rows stand still for
    // 5 s (the award's pop-up slides in at the lower left) before the fade.
    const FRECT rows{W / 4, 0, W * 3 / 4, H};
    bool held = false;
    // The roll's clock follows the game's frames: a slow build or a busy machine
    // stretches the run to its end well past its real-time length.
    for (auto deadline = Clock::now() + std::chrono::seconds(150); !held && Clock::now() < deadline;) {
        const SXImage a = s.Display().Capture();
        Pause(300);
        const SXImage b = s.Display().Capture();
        if (MenuBack(b)) break;
        held = !a.Empty() && !b.Empty() && TopOfRoll(b) < H && ChangedIn(a, b, rows) < 0.001;
    }
    EXPECT_TRUE(held) << "the roll stops and holds its last rows";
    s.Shot("CreditsFast2Stopped");
    EXPECT_TRUE(WaitForAchievement(s, "fan", ACHIEVEMENT_CREDITS, 60000)) << s.Server().Log();
    const bool back = s.WaitForScreen(MenuBack, 60000);
    s.Shot("CreditsFast3BackAtTheMenu");
    ASSERT_TRUE(back) << "no menu after the roll (CreditsFast3BackAtTheMenu.png): " << s.Game().Errors();
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

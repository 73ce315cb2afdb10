// The front door as a player meets it: the real game in a real X window on a
// display of its own, the real server on loopback, keys typed and clicks made
// through xdotool, and frames written to build/screenshots/FrontDoor*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUINews.h"
#include "game/online/Protocol.h"
#include "game/play/GameFlow.h"
#include "server/ServerDatabase.h"
#include "support/FrontDoorSteps.h"
#include "support/PlayerSession.h"
#include "support/ProtocolClient.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
constexpr SColor THEME = SCREEN_THEME;

TEST(FrontDoor, AWrongPasswordGivesLoginFailureOnTheLoginScreen) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    ASSERT_TRUE(CreateAccountOnServer(s.Server().Port(), "ace@example.org", "ace", "right-one"));
    const SNewsLayout news = NewsLayout(W, H);
    const SLoginLayout login = LoginLayout(W, H);

    // The server's news comes first; its OK reveals the login screen.
    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) { return FramedBoxShown(f, news.panel, THEME, 1.5f, 64); }))
        << s.Game().Errors();
    s.Shot("FrontDoorLoginFailure1News");
    ASSERT_TRUE(s.ClickUntil(news.ok, [&](const SXImage& f) { return FramedBoxShown(f, login.panel, THEME); }));

    ASSERT_TRUE(s.Type("ace"));
    ASSERT_TRUE(s.Key("Tab"));
    ASSERT_TRUE(s.Type("wrong-one"));
    s.Shot("FrontDoorLoginFailure2Typed");
    ASSERT_TRUE(s.KeyUntil("Return", [&](const SXImage& f) { return FramedBoxShown(f, login.messageBox, THEME); }));
    EXPECT_TRUE(s.WaitForServerLog("login refused")) << s.Server().Log();
    s.Shot("FrontDoorLoginFailure3Refused");

    // Escape answers the box; the login screen stays for another try.
    ASSERT_TRUE(s.KeyUntil("Escape", [&](const SXImage& f) {
        return !FramedBoxShown(f, login.messageBox, THEME) && FramedBoxShown(f, login.panel, THEME);
    }));
    EXPECT_EQ(s.Server().Log().find("logged in"), std::string::npos);
    EXPECT_TRUE(s.Home().Boxes().empty());
}


TEST(FrontDoor, ANewPlayerCreatesAnAccountLogsInAndStartsAnArcadeGame) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start()) << s.Why();
    const SNewsLayout news = NewsLayout(W, H);
    const SLoginLayout login = LoginLayout(W, H);
    const SCreateAccountLayout account = CreateAccountLayout(W, H);

    ASSERT_TRUE(s.WaitForScreen([&](const SXImage& f) { return FramedBoxShown(f, news.panel, THEME, 1.5f, 64); }))
        << s.Game().Errors();
    s.Shot("FrontDoor1News");
    ASSERT_TRUE(s.ClickUntil(news.ok, [&](const SXImage& f) { return FramedBoxShown(f, login.panel, THEME); }));
    s.Shot("FrontDoor2Login");

    // New Account: the form, its e-mail field focused.
    ASSERT_TRUE(s.ClickUntil(login.buttons[1], [&](const SXImage& f) { return FramedBoxShown(f, account.panel, THEME); }));
    ASSERT_TRUE(s.Type("pilot@example.org"));
    ASSERT_TRUE(s.Key("Tab"));
    ASSERT_TRUE(s.Type("pilot"));
    ASSERT_TRUE(s.Key("Tab"));
    ASSERT_TRUE(s.Type("s3cret-pw"));
    s.Shot("FrontDoor3Account");
    ASSERT_TRUE(s.KeyUntil("Return", [&](const SXImage& f) {
        return FramedBoxShown(f, login.panel, THEME) && FramedBoxShown(f, login.messageBox, THEME);
    }));
    // "New Account Created" on the login screen, which already holds the new login.
    EXPECT_TRUE(s.WaitForServerLog("account \"pilot\" created")) << s.Server().Log();
    s.Shot("FrontDoor4Created");
    ASSERT_TRUE(s.ClickUntil(MessageBoxButtonRect(login.messageBox, 0, 1),
                             [&](const SXImage& f) { return !FramedBoxShown(f, login.messageBox, THEME); }));

    // Enter logs in at once; the main menu's items come, Profile among them enabled.
    const SMainMenuLayout menu = MenuLayout();
    ASSERT_TRUE(s.KeyUntil("Return", [&](const SXImage& f) { return MenuShown(f) && !FramedBoxShown(f, login.panel, THEME); }));
    EXPECT_TRUE(s.WaitForServerLog("pilot): logged in")) << s.Server().Log();
    s.Shot("FrontDoor5MainMenu");
    SXImage frame = s.Display().Capture();
    EXPECT_GT(BrightestIn(frame, menu.Item(MENU_PROFILE)), BrightestIn(frame, menu.Item(MENU_PRACTICE)) - 24)
        << "Profile is enabled once logged in";
    CServerDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(s.Server().Path("server.db"), error)) << error;
    std::optional<SAccount> pilot = db.FindAccount("pilot");
    ASSERT_TRUE(pilot.has_value());
    EXPECT_EQ(pilot->Name, "pilot");
    EXPECT_NE(pilot->PasswordHash, "s3cret-pw") << "kept hashed";
    db.Close();

    // Arcade: the menu fades out, the loading screen builds the game and asks for
    // Fire (its prompt at the top), Fire starts it (the HUD's rows at the right).
    ASSERT_TRUE(StartArcadeGame(s, "FrontDoor6Loading")) << s.Game().Errors();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    s.Shot("FrontDoor7Arcade");
    EXPECT_TRUE(s.Game().Running()) << s.Game().Errors();
    EXPECT_TRUE(s.Home().Boxes().empty());
}

TEST(FrontDoor, WithoutAServerPlayOfflineReachesTheMainMenu) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s, "FrontDoorOffline1ConnectionError")) << s.Game().Errors();
    s.Shot("FrontDoorOffline2MainMenu");
    SXImage frame = s.Display().Capture();
    EXPECT_LT(BrightestIn(frame, MenuLayout().Item(MENU_PROFILE)), 180) << "Profile waits for a login";
    EXPECT_TRUE(s.Home().Boxes().empty());
}

TEST(FrontDoor, ExitFadesOutAndEndsTheProgramWithZero) {
    CPlayerSession s;
    ASSERT_TRUE(s.Start(false)) << s.Why();
    ASSERT_TRUE(PlayOfflineToMainMenu(s)) << s.Game().Errors();
    auto clicked = std::chrono::steady_clock::now();
    EXPECT_EQ(ExitFromMainMenu(s), 0) << s.Game().Errors();
    // The fade from full colour to black at 0.75 a second comes first.
    EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(1200));
    EXPECT_TRUE(s.Home().Boxes().empty());
}

}  // namespace

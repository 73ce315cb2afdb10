// The front door as a player meets it: the real game in a real X window on a
// display of its own, the real server on loopback, keys typed and clicks made
// through xdotool, and frames written to build/screenshots/FrontDoor*.png.
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/online/Protocol.h"
#include "support/PlayerSession.h"
#include "support/ProtocolClient.h"

namespace {

constexpr float W = CPlayerSession::WIDTH, H = CPlayerSession::HEIGHT;
// The frames and texts of the game's screens: the theme colour (177, 204, 244).
constexpr SColor THEME{177 / 255.0f, 204 / 255.0f, 244 / 255.0f, 1};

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

}  // namespace

// The front end as the intro's end builds it, and what a lost connection hides.
#include "game/frontend/FrontEnd.h"

#include <gtest/gtest.h>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Text.h"
#include "engine/core/XRef.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICreateAccount.h"
#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUINotification.h"
#include "game/play/GameLinks.h"
#include "support/FrontEndWorld.h"

namespace {

class FrontEndTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        delete GameManager;  // BuildFrontEnd makes its own
    }
    static CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }
};

TEST_F(FrontEndTest, TheIntrosEndBuildsTheScreensConnectsAndFadesIn) {
    // The intro movie, skipped: once the screen is black its end builds the rest.
    SetFade(1, 1);
    GameLinks.createIntro();
    Frame();
    EXPECT_EQ(Notification, nullptr);
    PressAndRelease(VK_RETURN);
    RunFor(0.6);
    EXPECT_NE(GameManager, nullptr);
    ASSERT_NE(Notification, nullptr);
    EXPECT_FALSE(Notification->m_Active);
    ASSERT_TRUE(peer.Accept());
    std::string check = AsBytes(SPacketVersionCheck(1, 0).Encode());
    EXPECT_EQ(peer.Receive(check.size()), check);
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->GetTarget(), 1.0f);
    EXPECT_EQ(Fade()->m_Rate, 1.0f);
    // It runs once: what follows are the main menu's ping requests.
    RunFor(0.2);
    std::string ping = AsBytes(SPacketPingRequest().Encode());
    EXPECT_EQ(peer.Receive(ping.size()), ping);
    ASSERT_NE(MainMenu, nullptr);
    EXPECT_TRUE(MainMenu->m_Active);
    EXPECT_FALSE(MainMenu->Item(MENU_ARCADE)->m_Active) << "the items wait for the login";
    // The server's answer brings the news and, behind it, the login screen.
    peer.Send(SPacketNews("Hello\\n").Encode());
    ASSERT_TRUE(PumpUntil([] { return NewsScreen != nullptr; }));
    EXPECT_TRUE(Shown(NewsScreen));
    EXPECT_FALSE(Shown(LoginScreen));
}

TEST_F(FrontEndTest, ALostConnectionHidesTheOnlineScreensAndSaysSo) {
    BuildFrontEnd();
    ASSERT_TRUE(peer.Accept());
    Serve(SPacketNews("Hello\\n"));
    ShowCreateAccountForm();
    ASSERT_TRUE(Shown(NewsScreen) && Shown(CreateAccountForm));
    LoggedIn = true;
    CGUIMainMenu::Show(true);
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
    EXPECT_FALSE(Shown(LoginScreen));
    EXPECT_FALSE(Shown(CreateAccountForm));
    EXPECT_FALSE(Shown(NewsScreen));
    EXPECT_TRUE(LoggedIn) << "a lost connection leaves the login standing";
    // In the front end the game manager's box tells the player; its OK brings the
    // items back, and the button offers the reconnect.
    EXPECT_FALSE(MainMenu->Item(MENU_ARCADE)->m_Active);
    ASSERT_TRUE(CGUIGameManager::IsMessageShown());
    auto* title = static_cast<CText*>(CGameObject::FindChild(GameManager->MessageBox(), 0, TEXT));
    EXPECT_EQ(title->m_String, "Lost the Connection");
    Frame();
    Click(static_cast<CGUIMessageBox*>(GameManager->MessageBox())->FirstButton());
    EXPECT_TRUE(MainMenu->Item(MENU_ARCADE)->m_Active);
    Frame();
    auto* caption = static_cast<CText*>(CGameObject::FindChild(MainMenu->ConnectButton(), 0, TEXT));
    EXPECT_EQ(caption->m_String, "Reconnect");

    // During play (no main menu) the pop-up says it instead.
    delete MainMenu;
    ReconnectToServer();
    ASSERT_TRUE(peer.Accept());
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
    auto* line = static_cast<CText*>(CGameObject::FindChild(Notification, 0, TEXT));
    EXPECT_TRUE(Notification->m_Active);
    EXPECT_EQ(line->m_String, "Disconnected from Server");
}

}  // namespace

// The front end as the intro's end builds it, and what a lost connection hides.
#include "game/frontend/FrontEnd.h"

#include <gtest/gtest.h>

#include "engine/core/Effect.h"
#include "engine/core/Ramp.h"
#include "engine/core/Text.h"
#include "engine/core/XRef.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUILogin.h"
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
    // It runs once.
    RunFor(0.6);
    EXPECT_TRUE(peer.Quiet());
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
    peer.Close();
    ASSERT_TRUE(PumpUntil([] { return ServerSocket == NO_SOCKET; }));
    EXPECT_FALSE(Shown(LoginScreen));
    EXPECT_FALSE(Shown(CreateAccountForm));
    EXPECT_FALSE(Shown(NewsScreen));
    EXPECT_TRUE(LoggedIn) << "a lost connection leaves the login standing";
    // Without the main menu up (in play), the pop-up tells the player.
    auto* line = static_cast<CText*>(CGameObject::FindChild(Notification, 0, TEXT));
    EXPECT_TRUE(Notification->m_Active);
    EXPECT_EQ(line->m_String, "Disconnected from Server");
}

}  // namespace

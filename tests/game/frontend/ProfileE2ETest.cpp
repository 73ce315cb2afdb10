// The profile against the real game server on a loopback port of its own: a
// player logs in through the login screen, the game just played sends its score
// as a game's end does, and the profile's Arcade leader board then shows the
// row the server keeps, the player's own, with its score, level and time.
#include <gtest/gtest.h>

#include "engine/core/Text.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/online/Protocol.h"
#include "support/FrontEndWorld.h"
#include "support/ProtocolClient.h"
#include "support/TestServer.h"

namespace {

class ProfileE2E : public FrontEndWorld {
protected:
    static std::string Text(CGameObject* bar, uint32_t id) {
        return static_cast<CText*>(CGameObject::FindChild(bar, id, TEXT))->m_String;
    }
};

TEST_F(ProfileE2E, ALoggedInPlayerSeesTheBestsOfAGameJustPlayed) {
    CTestServer server;
    ASSERT_TRUE(server.Start());
    {
        CProtocolClient creator;
        ASSERT_TRUE(creator.Connect(server.Port()));
        ASSERT_TRUE(creator.Send(SPacketCreateAccount("ace@example.org", "ace", "pw-ace")));
        ASSERT_TRUE(creator.Expect<SPacketAccountCreated>()) << creator.error;
    }

    // The login screen as the first news makes it, the fields typed, Login clicked.
    ServerPort = server.Port();
    ASSERT_TRUE(ConnectToServer());
    ShowNewsFromServer("");
    ASSERT_NE(LoginScreen, nullptr);
    CGUILogin::SetFields("ace", "pw-ace");
    LoginScreen->FrameMove();
    HoverObject = LoginScreen->LoginButton();
    SInputEvent click;
    click.kind = INPUT_KIND_DOWN;
    ClickHoverObject(click);
    click.kind = INPUT_KIND_UP;
    ClickHoverObject(click);
    ASSERT_TRUE(PumpUntil([] { return LoggedIn; }, 20000)) << server.Log();

    // The game just played: 4321 points at level 7 in 125.5 s of Arcade, sent as
    // the game's end sends it (the server answers requests in their order).
    ASSERT_TRUE(SendPacket(SPacketScoreFromClient(4321, 7, LoginUserName, 125.5f, 0), ServerSocket));

    ShowProfile();
    RunFor(1.2);
    CGUIProfile* profile = ProfileScreen;
    ASSERT_NE(profile, nullptr);
    profile->Tabs()->SelectItem(PROFILE_TAB_ARCADE);
    profile->OnMessage(GUI_MSG_LIST_ITEM, SInputEvent{}, PROFILE_ID_TABS);
    ASSERT_TRUE(PumpUntil([&] { return profile->Bests()->RowCount() > 0; }, 20000)) << server.Log();
    RunFor(0.6);
    auto* row = static_cast<CGUIBestsBar*>(CGameObject::FindChild(profile->Bests(), 0, GUI_BESTS_BAR));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->userName, "ace");  // drawn as the player's own row
    EXPECT_EQ(Text(row, 0), "1");
    EXPECT_EQ(Text(row, 2), "004321");
    EXPECT_EQ(Text(row, 3), "07");
    EXPECT_EQ(Text(row, 4), "0:02:05");
    EXPECT_GT(row->rect.bottom, row->rect.top);  // laid out in the list
    EXPECT_EQ(profile->Bests()->RowCount(), 1);

    // The Story board has no game of this player.
    profile->Tabs()->SelectItem(PROFILE_TAB_STORY);
    profile->OnMessage(GUI_MSG_LIST_ITEM, SInputEvent{}, PROFILE_ID_TABS);
    RunFor(1.0);
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(profile->Bests()->RowCount(), 0);
    StopNetworking();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace

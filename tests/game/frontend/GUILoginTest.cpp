// The login screen as the server brings it up: its fields and buttons, its keys
// and the pad's, and the server's answers to a login.
#include "game/frontend/GUILogin.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/core/Text.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUINotification.h"
#include "game/play/Tuning.h"
#include "support/FrontEndWorld.h"

namespace {

class LoginTest : public FrontEndWorld {
protected:
    // Connected to the peer, with the login screen up (the news closed).
    void OpenLogin(const std::string& news = "Welcome\\n") {
        ConnectToPeer();
        Serve(SPacketNews(news));
        ASSERT_NE(LoginScreen, nullptr);
        if (NewsScreen && NewsScreen->m_Active) CGUINews::Close();
        Frame();
        ASSERT_TRUE(Shown(LoginScreen));
    }
    static CGUIBase* Button(uint16_t id) {
        return static_cast<CGUIBase*>(CGameObject::FindChild(LoginScreen, id, GUI_BUTTON));
    }
    static bool BoxShown() { return LoginScreen->MessageBox()->m_Active != 0; }
    static std::string LoginBytes(const std::string& name, const std::string& password) {
        return AsBytes(SPacketLoginFromClient(name, password).Encode());
    }
};

TEST_F(LoginTest, TheFirstNewsBuildsTheLoginScreenBehindTheNewsWithTheStoredLogin) {
    LoginUserName = "pilot";
    LoginPassword = "secret";
    ConnectToPeer();
    Serve(SPacketNews("Hello\\n"));
    ASSERT_NE(LoginScreen, nullptr);
    ASSERT_NE(CreateAccountForm, nullptr);
    EXPECT_FALSE(Shown(LoginScreen)) << "the news covers it";
    EXPECT_FALSE(Shown(CreateAccountForm));
    EXPECT_EQ(LoginScreen->UserNameField()->m_Text, "pilot");
    EXPECT_EQ(LoginScreen->PasswordField()->m_Text, "secret");
    EXPECT_EQ(LoginScreen->PasswordField()->ShownText(), "******");
    // The news's OK shows it, with the user name focused and Login selected.
    Frame();
    Click(static_cast<CGUIBase*>(CGameObject::FindChild(NewsScreen, NEWS_ID_OK, GUI_BUTTON)));
    EXPECT_TRUE(Shown(LoginScreen));
    EXPECT_FALSE(Shown(NewsScreen));
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());
    EXPECT_EQ(HoverObject, Button(LOGIN_ID_LOGIN));
}

TEST_F(LoginTest, TabCyclesTheFieldsAndEnterLogsInOnlyWhenBothHoldText) {
    OpenLogin();
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());
    EXPECT_FALSE(Button(LOGIN_ID_LOGIN)->guiFlags & GUI_FLAG_ENABLED) << "a first start has empty fields";

    Type("ace\r");  // Enter with the password empty sends nothing
    EXPECT_EQ(LoginScreen->UserNameField()->m_Text, "ace");
    EXPECT_TRUE(peer.Quiet());
    Type("\t");
    EXPECT_EQ(FocusObject, LoginScreen->PasswordField());
    Type("\t");
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());
    Type("\t");
    // Typed right after Tab and Enter, all before the next frame: the keys follow
    // the focus at once, and the login carries every character.
    Type("pw1\r");
    EXPECT_EQ(peer.Receive(LoginBytes("ace", "pw1").size()), LoginBytes("ace", "pw1"));
    EXPECT_EQ(LoginUserName, "ace");
    EXPECT_EQ(LoginPassword, "pw1");
    EXPECT_TRUE(Shown(LoginScreen)) << "nothing changes until the server answers";

    // Tab with a button focused changes nothing.
    FocusObject = Button(LOGIN_ID_NEW_ACCOUNT);
    Type("\t");
    EXPECT_EQ(FocusObject, Button(LOGIN_ID_NEW_ACCOUNT));
}

TEST_F(LoginTest, FieldsTakeSixteenCharactersAndEscapeInAFieldIsIgnored) {
    OpenLogin();
    Type("abcdefghijklmnopqrst");
    EXPECT_EQ(LoginScreen->UserNameField()->m_Text, "abcdefghijklmnop");
    Type("\t");
    Frame();
    Type("0123456789012345678");
    EXPECT_EQ(LoginScreen->PasswordField()->m_Text, "0123456789012345");
    Type("\x1b");
    EXPECT_TRUE(Shown(LoginScreen));
    EXPECT_NE(ServerSocket, NO_SOCKET);
}

TEST_F(LoginTest, ButtonsAndBackKeys) {
    struct SCase {
        const char* what;
        void (*act)();
        bool loginShown, formShown, connected;
    };
    const SCase cases[] = {
        {"New Account", [] { Click(Button(LOGIN_ID_NEW_ACCOUNT)); }, false, true, true},
        {"Play Offline", [] { Click(Button(LOGIN_ID_PLAY_OFFLINE)); }, false, false, false},
        {"Escape's release", [] { PressAndRelease(VK_ESCAPE); }, false, false, false},
        {"the pad's Back",
         [] { PressAndRelease(uint32_t(KeyMap[KEY_FPS_ACTION_PAD])); }, false, false, false},
    };
    for (const SCase& c : cases) {
        OpenLogin();
        c.act();
        EXPECT_EQ(Shown(LoginScreen), c.loginShown) << c.what;
        EXPECT_EQ(Shown(CreateAccountForm), c.formShown) << c.what;
        EXPECT_EQ(ServerSocket != NO_SOCKET, c.connected) << c.what;
        if (c.formShown) {
            EXPECT_EQ(FocusObject, CreateAccountForm->Field(ACCOUNT_ID_EMAIL)) << c.what;
            CloseCreateAccount(CreateAccountForm);
        }
        CloseServerSocket();
    }
}

TEST_F(LoginTest, ThePadMovesAlongTheButtonRowAndConfirmsOnlyButtons) {
    OpenLogin();
    Type("ace\t");
    Frame();
    Type("pw\r");  // Enter moves the focus onto Login
    CGUIBase* row[3] = {Button(LOGIN_ID_LOGIN), Button(LOGIN_ID_NEW_ACCOUNT), Button(LOGIN_ID_PLAY_OFFLINE)};
    struct SMove {
        int hat;
        CGUIBase* expected;
    };
    // Sideways wraps at the ends; up, down, the diagonals and centred keep the selection.
    const SMove moves[] = {{27000, row[2]}, {9000, row[0]}, {9000, row[1]}, {0, row[1]},
                           {18000, row[1]}, {4500, row[1]}, {-1, row[1]}, {9000, row[2]}};
    for (const SMove& m : moves) {
        SInputEvent hat = Event(0x90000, INPUT_KIND_HAT, 0);
        hat.hatValue = m.hat;
        EXPECT_EQ(DispatchInput(hat), 1);
        EXPECT_EQ(HoverObject, m.expected) << m.hat;
    }
    // The pad's Start confirms the selected button (Play Offline).
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_START_PAD]));
    EXPECT_FALSE(Shown(LoginScreen));
    EXPECT_EQ(ServerSocket, NO_SOCKET);

    // On a field the confirm button does nothing: a field is not a button.
    OpenLogin();
    HoverObject = LoginScreen->UserNameField();
    PressAndRelease(uint32_t(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD]));
    EXPECT_TRUE(Shown(LoginScreen));
    EXPECT_NE(ServerSocket, NO_SOCKET);
}

TEST_F(LoginTest, ARefusedLoginShowsTheReasonAndOkGivesTheUserNameBack) {
    OpenLogin();
    Serve(SPacketLoginFailure("Wrong user name or password"));
    EXPECT_TRUE(BoxShown());
    auto* line = static_cast<CText*>(CGameObject::FindChild(LoginScreen->MessageBox(), 1, TEXT));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_String, "Wrong user name or password");
    EXPECT_FALSE(LoggedIn);
    Frame();
    Click(LoginScreen->MessageBox()->FirstButton());
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());
    EXPECT_TRUE(Shown(LoginScreen));
}

TEST_F(LoginTest, AnAcceptedLoginHidesTheScreenAndAwardsThePaladinRank) {
    OpenLogin();
    Tuning.Awards.PaladinRank = 3;
    Serve(SPacketLoginAccepted(0x0001, 40));  // 40 / 20 + 1 = 3
    EXPECT_FALSE(Shown(LoginScreen));
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(HighestStoryLevel, 40);
    EXPECT_EQ(EarnedAchievements, 0x0001u | (1u << 3));
    // The award went to the server at once.
    std::string award = AsBytes(SPacketNewAchievement(1u << 3).Encode());
    EXPECT_EQ(peer.Receive(award.size()), award);
    Tuning = STuningValues{};
}

TEST_F(LoginTest, AReconnectSaysReconnectedOnlyWhenTheServerAcceptsIt) {
    CGUINotification::Create();
    OpenLogin();
    LoginUserName = "ace";
    LoginPassword = "pw";
    Serve(SPacketLoginAccepted(0, 0));
    CloseServerSocket();  // the connection is lost; the player stays logged in

    ReconnectToServer();
    ASSERT_TRUE(peer.Accept());
    EXPECT_TRUE(ReconnectPending);
    EXPECT_EQ(Notification->m_State, NOTIFICATION_IDLE) << "nothing said before the server answers";
    Serve(SPacketLoginAccepted(0, 0));
    EXPECT_EQ(Notification->m_State, NOTIFICATION_FADING_IN);
    auto* line = static_cast<CText*>(CGameObject::FindChild(Notification, 0, TEXT));
    EXPECT_EQ(line->m_String, "Reconnected!");
    EXPECT_FALSE(ReconnectPending);

    // The next reconnect is refused: the player is no longer logged in, and the
    // login screen shows the reason.
    RunFor(5);
    CloseServerSocket();
    ReconnectToServer();
    ASSERT_TRUE(peer.Accept());
    Serve(SPacketLoginFailure("Wrong user name or password"));
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(Shown(LoginScreen));
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(Notification->m_State, NOTIFICATION_IDLE);
}

}  // namespace

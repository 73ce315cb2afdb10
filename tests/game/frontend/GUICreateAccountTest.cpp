// The account form: opened from the login screen, its fields, keys and buttons,
// and the server's two answers.
#include "game/frontend/GUICreateAccount.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Text.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIMessageBox.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUINews.h"
#include "support/FrontEndWorld.h"

namespace {

// Works both ends of the connection: clicks and keys stand for the player, Serve delivers the
// server's packets, and what the client sends is compared byte for byte at the peer.
class CreateAccountTest : public FrontEndWorld {
protected:
    // Connected, the login screen up, then "New Account".
    void OpenForm() {
        // The order matters: the news comes up in front and the login screen stays hidden until it
        // is closed, so New Account can be clicked only after that.
        ConnectToPeer();
        Serve(SPacketNews("Hi\\n"));
        CGUINews::Close();
        Frame();
        Click(static_cast<CGUIBase*>(CGameObject::FindChild(LoginScreen, LOGIN_ID_NEW_ACCOUNT, GUI_BUTTON)));
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(Shown(CreateAccountForm));
        Frame();
    }
    static CGUIEditControl* Field(uint16_t id) { return CreateAccountForm->Field(id); }
    // Types into a field, giving it the focus for a frame first.
    void Fill(uint16_t id, const std::string& text) {
        FocusObject = Field(id);
        Frame();
        Type(text);
    }
    static bool BoxShown() { return CreateAccountForm->MessageBox()->m_Active != 0; }
    static std::string BoxLine(CGUIMessageBox* box, uint32_t line) {
        auto* t = static_cast<CText*>(CGameObject::FindChild(box, line, TEXT));
        // A missing line yields a readable mismatch instead of a null dereference.
        return t ? t->m_String : "<none>";
    }
};

TEST_F(CreateAccountTest, TabCyclesThreeFieldsAndCreateWaitsForAllOfThem) {
    OpenForm();
    EXPECT_EQ(FocusObject, Field(ACCOUNT_ID_EMAIL));
    // Focus and hover start on different controls: typing goes to the e-mail field while Create is
    // the hovered button.
    EXPECT_EQ(HoverObject, CreateAccountForm->Button(ACCOUNT_ID_CREATE));
    // Three tabs visit the name, the password and then the e-mail again, which covers the wrap
    // from the last field to the first.
    for (uint16_t next : {ACCOUNT_ID_USER_NAME, ACCOUNT_ID_PASSWORD, ACCOUNT_ID_EMAIL}) {
        Type("\t");
        EXPECT_EQ(FocusObject, Field(next));
    }
    Fill(ACCOUNT_ID_EMAIL, "ace@example.org");
    Fill(ACCOUNT_ID_USER_NAME, "ace\r");  // no password yet: Enter does nothing
    EXPECT_TRUE(peer.Quiet());
    EXPECT_FALSE(CreateAccountForm->Button(ACCOUNT_ID_CREATE)->guiFlags & GUI_FLAG_ENABLED);
    // The password completes the form, so the Enter that was ignored a moment ago now sends the
    // request, with e-mail, name and password in that order.
    Fill(ACCOUNT_ID_PASSWORD, "pw\r");
    std::string sent = AsBytes(SPacketCreateAccount("ace@example.org", "ace", "pw").Encode());
    EXPECT_EQ(peer.Receive(sent.size()), sent);
    // Sending does not close the form; it stays until the server's answer decides.
    EXPECT_TRUE(Shown(CreateAccountForm));
}

TEST_F(CreateAccountTest, CancelEscapeAndThePadsBackReturnToTheLoginScreen) {
    struct SCase {
        const char* what;
        void (*act)();
    };
    // Escape is listed twice because it arrives by two routes, as a character typed into the
    // focused field and as a key press and release. Either one alone has to close the form.
    const SCase cases[] = {
        {"Cancel", [] { Click(CreateAccountForm->Button(ACCOUNT_ID_CANCEL)); }},
        {"Escape typed in a field", [] { TypeCharacter('\x1b'); }},
        {"Escape's release", [] { PressAndRelease(VK_ESCAPE); }},
        {"the pad's Back", [] { PressAndRelease(uint32_t(KeyMap[KEY_FPS_ACTION_PAD])); }},
    };
    for (const SCase& c : cases) {
        OpenForm();
        Fill(ACCOUNT_ID_USER_NAME, "kept");
        c.act();
        EXPECT_FALSE(Shown(CreateAccountForm)) << c.what;
        EXPECT_TRUE(Shown(LoginScreen)) << c.what;
        EXPECT_EQ(FocusObject, LoginScreen->UserNameField()) << c.what;
        // Leaving the form keeps the connection, so the player can still log in.
        EXPECT_NE(ServerSocket, NO_SOCKET) << c.what;
        EXPECT_EQ(Field(ACCOUNT_ID_USER_NAME)->m_Text, "kept") << "the texts stay between openings";
        // The text outlives the closing, so without this the next case would find "kept" even if
        // its own typing had failed.
        Field(ACCOUNT_ID_USER_NAME)->m_Text.clear();
    }
}

TEST_F(CreateAccountTest, ACreatedAccountFillsTheLoginScreenSoEnterLogsInAtOnce) {
    OpenForm();
    Fill(ACCOUNT_ID_EMAIL, "ace@example.org");
    Fill(ACCOUNT_ID_USER_NAME, "ace");
    Fill(ACCOUNT_ID_PASSWORD, "pw");
    Frame();
    // The answer carries only a message, so the name and password on the login screen must come
    // from what was typed into the form.
    Serve(SPacketAccountCreated("Welcome aboard"));
    EXPECT_FALSE(Shown(CreateAccountForm));
    ASSERT_TRUE(Shown(LoginScreen));
    EXPECT_EQ(LoginScreen->UserNameField()->m_Text, "ace");
    EXPECT_EQ(LoginScreen->PasswordField()->m_Text, "pw");
    CGUIMessageBox* box = LoginScreen->MessageBox();
    EXPECT_TRUE(box->m_Active);
    EXPECT_EQ(BoxLine(box, 0), "New Account Created");
    EXPECT_EQ(BoxLine(box, 1), "Welcome aboard");
    Frame();
    // The box is answered first, which puts the focus on the user name field; Enter there sends
    // the login with nothing more typed.
    Click(box->FirstButton());
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());
    Frame();
    Type("\r");
    std::string login = AsBytes(SPacketLoginFromClient("ace", "pw").Encode());
    EXPECT_EQ(peer.Receive(login.size()), login);
}

TEST_F(CreateAccountTest, ARefusalKeepsTheFormOpenAndOkFocusesTheEMail) {
    OpenForm();
    // No request was sent before this, so the form reacts to the packet itself and not to a
    // pending request.
    Serve(SPacketAccountCreationFailure("That user name is taken"));
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxLine(CreateAccountForm->MessageBox(), 0), "Account Creation Failure");
    EXPECT_EQ(BoxLine(CreateAccountForm->MessageBox(), 1), "That user name is taken");
    Frame();
    Click(CreateAccountForm->MessageBox()->FirstButton());
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(Shown(CreateAccountForm));
    // Back at the first field, the player can correct the entries and try again.
    EXPECT_EQ(FocusObject, Field(ACCOUNT_ID_EMAIL));
}

TEST_F(CreateAccountTest, AnAddressTooLongForTheMessageIsRefusedWithItsReason) {
    OpenForm();
    // All three fields are typed normally first, so that Create is enabled before the address is
    // replaced.
    Fill(ACCOUNT_ID_EMAIL, "a@example.org");
    Fill(ACCOUNT_ID_USER_NAME, "ace");
    Fill(ACCOUNT_ID_PASSWORD, "pw");
    Frame();
    // A text the width of the field does not limit (pasted); the message does.
    Field(ACCOUNT_ID_EMAIL)->m_Text = std::string(200, 'a') + "@example.org";
    // The address is now 200 + 12 = 212 characters, one more than the 255 - 36 - 3 - 3 - 2 = 211
    // that fit beside this name and password. A longer name or password would lower that limit.
    Click(CreateAccountForm->Button(ACCOUNT_ID_CREATE));
    // The client refuses by itself: nothing reaches the peer, and the box has the same title as a
    // refusal by the server.
    EXPECT_TRUE(peer.Quiet());
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxLine(CreateAccountForm->MessageBox(), 0), "Account Creation Failure");
    // 255 bytes a frame, 36 of them fixed, the three length bytes, "ace" and "pw".
    EXPECT_EQ(BoxLine(CreateAccountForm->MessageBox(), 1),
              "The e-mail address is too long (at most 211 characters).");
}

TEST_F(CreateAccountTest, AnswersWithoutTheFormDoNothing) {
    // OpenForm is not called here, so neither screen exists. Both answers have to cope with null
    // pointers, and must not create a screen or raise a box.
    Serve(SPacketAccountCreated("Welcome"));
    Serve(SPacketAccountCreationFailure("No"));
    EXPECT_EQ(CreateAccountForm, nullptr);
    EXPECT_EQ(LoginScreen, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

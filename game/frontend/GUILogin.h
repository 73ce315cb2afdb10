#pragma once
// CGUILogin: the small panel in which the player types a user name and a password
// and logs in to the game server, opens the account form, or plays offline. The
// server brings it up: the first SPacketNews after a connect creates it (and the
// news covers it until closed). Each frame it copies its two fields into the stored
// login (LoginUserName, LoginPassword), which the login, reconnect and score
// messages carry and the settings keep between runs. One instance, `LoginScreen`,
// under the GUI root; never deleted before the bulk delete. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

class CGUIEditControl;
class CGUIMessageBox;

// Control ids of the login screen's children.
enum : uint16_t {
    LOGIN_ID_USER_NAME = 1,  // edit control
    LOGIN_ID_PASSWORD = 2,   // edit control (masked)
    LOGIN_ID_LOGIN = 1,      // button
    LOGIN_ID_NEW_ACCOUNT = 2,
    LOGIN_ID_PLAY_OFFLINE = 3,
};

// User names and passwords have at most this many characters.
constexpr int32_t LOGIN_FIELD_MAX_LENGTH = 16;

// Where the login screen puts things on a back buffer of W x H pixels.
struct SLoginLayout {
    FRECT panel, inner;
    FRECT userName, password;
    FRECT buttons[3];  // Login, New Account, Play Offline
    FRECT messageBox;
};
SLoginLayout LoginLayout(float W, float H);

class CGUILogin : public CGUIBase {
public:
    // Creates the screen under parent unless it exists.
    static void Create(CGUIBase* parent);
    ~CGUILogin() override;

    // The base operation, then the message box hidden; when showing, Login becomes
    // the default pad selection and the hover object.
    void SetActive(bool active) override;
    // Layout; Login enabled only while both stored strings are non-empty; the
    // fields copied into the stored login.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_LOGIN; }
    void Draw() override;
    // Buttons, the message box's OK, and the fields' Tab and Enter. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // The message box with its two lines ("Login Failure", "New Account Created").
    static void ShowMessage(const char* title, const char* text);
    // The two fields' texts (null: empty).
    static void SetFields(const char* userName, const char* password);

    CGUIEditControl* UserNameField();
    CGUIEditControl* PasswordField();
    CGUIBase* LoginButton();
    CGUIMessageBox* MessageBox();

    SLoginLayout m_Layout{};

private:
    explicit CGUILogin(CGUIBase* parent);
    // PORT: the stored login and Login's enabled state follow the fields at once,
    // not only at the next frame: characters typed and Enter pressed between two
    // frames would otherwise send a login without its last characters.
    void TakeFields();
};

// The one login screen, or null.
extern CGUILogin* LoginScreen;

// Shows the login screen (when it exists) with the user name field focused.
void ShowLoginScreen();
// The login screen's user name field becomes FocusObject (none without the screen).
void FocusLoginScreen();

// A refused login: CGUILogin::ShowMessage(title, text).
void ShowLoginMessage(const char* title, const std::string& text);
// An accepted login: the login screen hidden, the earned achievements and the
// highest story level kept, LoggedIn set, the achievement pop-ups, the main
// menu's items shown.
void OnLoginAccepted(uint32_t achievementMask, uint16_t highestStoryLevel);

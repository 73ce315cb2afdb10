#pragma once
// CGUICreateAccount: the form in which a player asks the game server for a new
// account (e-mail, user name, password; Create or Cancel). Made hidden together
// with the login screen at the server's first SPacketNews and opened by the
// login screen's "New Account"; the server answers with SPacketAccountCreated or
// SPacketAccountCreationFailure. The typed texts stay between openings. One
// instance, `CreateAccountForm`, under the GUI root. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

class CGUIEditControl;
class CGUIMessageBox;

enum : uint16_t {
    ACCOUNT_ID_EMAIL = 1,  // edit controls
    ACCOUNT_ID_USER_NAME = 2,
    ACCOUNT_ID_PASSWORD = 3,
    ACCOUNT_ID_CREATE = 1,  // buttons
    ACCOUNT_ID_CANCEL = 2,
};

// Where the account form puts things on a back buffer of W x H pixels.
struct SCreateAccountLayout {
    FRECT panel, inner;
    FRECT fields[3];  // e-mail, user name, password
    FRECT create, cancel;
    FRECT messageBox;
};
SCreateAccountLayout CreateAccountLayout(float W, float H);

class CGUICreateAccount : public CGUIBase {
public:
    ~CGUICreateAccount() override;
    // The base operation, then the message box hidden; when showing, Create becomes
    // the default pad selection and the hover object.
    void SetActive(bool active) override;
    // Layout; the three strings copied from the fields; Create enabled only while
    // all three hold text.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_CREATE_ACCOUNT; }
    void Draw() override;
    // Create, Cancel, the message box's OK, and the fields' Tab, Enter and Escape.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // The message box with its two lines.
    void ShowMessage(const char* title, const char* text);

    CGUIEditControl* Field(uint16_t id);
    CGUIBase* Button(uint16_t id);
    CGUIMessageBox* MessageBox();

    SCreateAccountLayout m_Layout{};
    std::string m_EMail;
    std::string m_UserName;
    std::string m_Password;

private:
    friend void ShowCreateAccount(CGUIBase* parent);
    explicit CGUICreateAccount(CGUIBase* parent);
    // The strings and Create's enabled state from the fields (each frame, and
    // before Enter and Create act on them).
    void TakeFields();
};

// The one account form, or null.
extern CGUICreateAccount* CreateAccountForm;

// Creates the form under parent unless it exists (the form is created shown; the
// news reaction hides it at once).
void ShowCreateAccount(CGUIBase* parent);
// The login screen's "New Account": the form shown with the e-mail field focused
// (nothing without the form).
void ShowCreateAccountForm();
// Cancel: the login screen shown with its user name focused, then the form hidden.
void CloseCreateAccount(CGUICreateAccount* form);

// The server's answers to an account request.
void OnAccountCreationFailed(const std::string& text);
void OnAccountCreated(const std::string& text);

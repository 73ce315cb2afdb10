/*
 * Collects a user name and a password, sends them to the server and acts on its answer. The
 * globals LoginUserName and LoginPassword fill the fields at the start; afterwards TakeFields
 * copies the typed text back to them every frame and before a login is sent, and switches the
 * Login button on or off. Answers arrive through ShowLoginMessage and OnLoginAccepted, where
 * ReconnectPending tells a reconnect from a login made on this screen. Draw relies on the m_Layout
 * that FrameMove computes.
 */
#include "game/frontend/GUILogin.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUINotification.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/Achievements.h"
#include "game/play/GameFlow.h"

CGUILogin* LoginScreen = nullptr;

namespace {

constexpr int FONT = 2;
constexpr uint32_t TEXT_TITLE = 1, TEXT_USER_NAME = 2, TEXT_PASSWORD = 3;
// Black at 176/255: the panel behind the fields.
constexpr SColor PANEL_CENTRE{0, 0, 0, 0.6901961f};

CGameObject* Child(CGameObject* parent, uint32_t id, uint32_t type) { return CGameObject::FindChild(parent, id, type); }

// The texts are made without a place or height, so each is given both right before it is drawn. A
// missing text is skipped.
void DrawLine(CGUILogin* screen, uint32_t id, const char* string, float x, float y, float height) {
    auto* text = static_cast<CText*>(Child(screen, id, TEXT));
    if (!text) return;
    text->Set(&GUITextColor, string, x, y, height);
    text->Draw(TECHNIQUE_TEXT_WITH_FADE);
}

}  // namespace

void CGUILogin::Create(CGUIBase* parent) {
    if (!LoginScreen) new CGUILogin(parent);
}

CGUILogin::CGUILogin(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    LoginScreen = this;
    auto* name = new CGUIEditControl(this, LOGIN_ID_USER_NAME, FONT, LoginUserName.c_str(), 0);
    name->maxLength = LOGIN_FIELD_MAX_LENGTH;
    auto* password = new CGUIEditControl(this, LOGIN_ID_PASSWORD, FONT, LoginPassword.c_str(), 1);
    password->maxLength = LOGIN_FIELD_MAX_LENGTH;
    const SColor label = GUITextColor;
    CGUIBase* buttons[3];
    const char* captions[3] = {"Login", "New Account", "Play Offline"};
    // The ids are counted up from LOGIN_ID_LOGIN in the order of the captions. FrameMove finds the
    // buttons by the same sum, so the order of the ids, captions and layout columns must stay the
    // same.
    for (uint16_t i = 0; i < 3; ++i)
        buttons[i] = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", LOGIN_ID_LOGIN + i, captions[i],
                                    FONT, "MenuItemNavigate.wav", 1);
    auto* box = new CGUIMessageBox(this, nullptr, nullptr, MSGBOX_OK);
    box->SetActive(false);
    new CText(this, 0, 0, &label, "Account Login", 0, FONT, TEXT_TITLE);
    new CText(this, 0, 0, &label, "Username", 0, FONT, TEXT_USER_NAME);
    new CText(this, 0, 0, &label, "Password", 0, FONT, TEXT_PASSWORD);
    CreateTool(SToolRequest{TOOL_LOGIN, this});

    // This follows the making of the message box, because a new box claims the selection for its
    // own OK.
    SetDefaultJoystickSelection(buttons[0]);
    HoverObject = buttons[0];
    FocusObject = name;
    // The buttons form a row that wraps at its ends; up and down keep the selection.
    for (int i = 0; i < 3; ++i)
        SetJoystickTable(buttons[i], buttons[i], buttons[i], buttons[(i + 2) % 3], buttons[(i + 1) % 3]);
    // From the screen itself or from a field, each direction leads to Login, so a pad can always
    // get from there to the row of buttons.
    for (CGUIBase* leadsToLogin : {static_cast<CGUIBase*>(this), static_cast<CGUIBase*>(name),
                                   static_cast<CGUIBase*>(password)})
        SetJoystickTable(leadsToLogin, buttons[0], buttons[0], buttons[0], buttons[0]);
}

CGUILogin::~CGUILogin() {
    if (LoginScreen == this) LoginScreen = nullptr;
}

CGUIEditControl* CGUILogin::UserNameField() {
    return static_cast<CGUIEditControl*>(Child(this, LOGIN_ID_USER_NAME, GUI_EDIT_CONTROL));
}
CGUIEditControl* CGUILogin::PasswordField() {
    return static_cast<CGUIEditControl*>(Child(this, LOGIN_ID_PASSWORD, GUI_EDIT_CONTROL));
}
CGUIBase* CGUILogin::LoginButton() { return static_cast<CGUIBase*>(Child(this, LOGIN_ID_LOGIN, GUI_BUTTON)); }
CGUIMessageBox* CGUILogin::MessageBox() {
    return static_cast<CGUIMessageBox*>(Child(this, 0, GUI_MESSAGE_BOX));
}

void CGUILogin::SetActive(bool active) {
    CGUIBase::SetActive(active);
    // A message left from an earlier attempt does not come back with the screen. Code that wants
    // to show one must therefore activate the screen first and call ShowMessage after it.
    if (CGUIMessageBox* box = MessageBox()) box->SetActive(false);
    if (!active) return;
    CGUIBase* login = LoginButton();
    SetDefaultJoystickSelection(login);
    HoverObject = login;
}

SLoginLayout LoginLayout(float W, float H) {
    SLoginLayout l;
    // The panel's height follows from its width, not from H. With W = 1000 it is 350 x 262.5, and
    // the inner rectangle is 315 x 236.25.
    const float pw = 0.35f * W, ph = 0.75f * pw;
    l.panel = FRECT{(W - pw) / 2, (H - ph) / 2, (W + pw) / 2, (H + ph) / 2};
    l.inner = FRECT{l.panel.left + 0.05f * pw, l.panel.top + 0.05f * ph, l.panel.right - 0.05f * pw,
                    l.panel.bottom - 0.05f * ph};
    // The inner height is split into 14 units, and band takes its vertical limits in these units
    // and its horizontal ones as fractions. At 236.25 high a unit is 16.875, so the user name
    // field, 4.5 to 6.5, starts about 75.9 below the inner top and is 33.75 high.
    const float iw = l.inner.right - l.inner.left, u = (l.inner.bottom - l.inner.top) / 14;
    auto band = [&](float from, float to, float left, float right) {
        return FRECT{l.inner.left + left * iw, l.inner.top + from * u, l.inner.left + right * iw, l.inner.top + to * u};
    };
    l.userName = band(4.5f, 6.5f, 0, 1);
    l.password = band(8.75f, 10.75f, 0, 1);
    const float columns[3][2] = {{0, 0.32f}, {0.34f, 0.66f}, {0.68f, 1}};
    for (int i = 0; i < 3; ++i) l.buttons[i] = band(12, 14, columns[i][0], columns[i][1]);
    // The box depends on the height alone and is centred: for 1600 x 1000 it covers 600 to 1000
    // across and 400 to 600 down.
    l.messageBox = FRECT{(W - 0.4f * H) / 2, 0.4f * H, (W + 0.4f * H) / 2, 0.6f * H};
    return l;
}

void CGUILogin::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    m_Layout = LoginLayout(float(width), float(height));
    if (CGUIEditControl* name = UserNameField()) name->SetRect(m_Layout.userName);
    if (CGUIEditControl* password = PasswordField()) password->SetRect(m_Layout.password);
    for (uint16_t i = 0; i < 3; ++i)
        if (auto* button = static_cast<CGUIBase*>(Child(this, LOGIN_ID_LOGIN + i, GUI_BUTTON)))
            button->SetRect(m_Layout.buttons[i]);
    if (CGUIMessageBox* box = MessageBox()) box->SetRect(m_Layout.messageBox);
    // Runs each frame, so the Login button follows the typing, and text written by SetFields
    // reaches the globals.
    TakeFields();
}

void CGUILogin::TakeFields() {
    // A field that is not found leaves its global as it was.
    if (CGUIEditControl* name = UserNameField()) LoginUserName = name->m_Text;
    if (CGUIEditControl* password = PasswordField()) LoginPassword = password->m_Text;
    if (CGUIBase* login = LoginButton()) {
        // Both fields must hold text. The Enter key in OnMessage tests the same flag, so it obeys
        // this rule too.
        if (!LoginUserName.empty() && !LoginPassword.empty())
            login->guiFlags |= GUI_FLAG_ENABLED;
        else
            login->guiFlags &= ~GUI_FLAG_ENABLED;
    }
}

void CGUILogin::Draw() {
    // This is the border, 3 pixels wide; m_Layout.inner is the larger margin that the contents
    // keep.
    const FRECT inner{m_Layout.panel.left + 3, m_Layout.panel.top + 3, m_Layout.panel.right - 3, m_Layout.panel.bottom - 3};
    DrawCaptionBox(m_Layout.panel, inner, PANEL_CENTRE, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    // A caption is a quarter taller than its unit and centred on it: with u = 16, h is 20 and (u -
    // h) / 2 moves the text up by 2.
    const float u = (m_Layout.inner.bottom - m_Layout.inner.top) / 14, h = 1.25f * u;
    const float centre = (m_Layout.inner.left + m_Layout.inner.right) / 2;
    const char* title = "Account Login";
    DrawLine(this, TEXT_TITLE, title, centre - GetTextWidth(FONT, title, h) / 1.5f, m_Layout.inner.top + (u - h) / 2,
             1.5f * h);
    DrawLine(this, TEXT_USER_NAME, "Username", m_Layout.inner.left, m_Layout.inner.top + 3 * u + (u - h) / 2, h);
    DrawLine(this, TEXT_PASSWORD, "Password", m_Layout.inner.left, m_Layout.inner.top + 7.25f * u + (u - h) / 2, h);
}

int CGUILogin::OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) {
    if (message == GUI_MSG_BUTTON) {
        switch (controlId) {
            case LOGIN_ID_LOGIN:
                // Takes in what was typed since the last FrameMove, so the packet holds the
                // current text.
                TakeFields();
                SendPacket(SPacketLoginFromClient(LoginUserName, LoginPassword), ServerSocket);
                break;
            case LOGIN_ID_NEW_ACCOUNT:
                ShowCreateAccountForm();
                SetActive(false);
                break;
            case LOGIN_ID_PLAY_OFFLINE:
                PlayOffline(this);
                break;
            case MSGBOX_ID_OK:
                // Closing the message puts the focus back into the user name field, ready for
                // another try.
                if (CGUIMessageBox* box = MessageBox()) box->SetActive(false);
                FocusObject = UserNameField();
                break;
            default:
                break;
        }
    } else if (message == GUI_MSG_CHAR) {
        CGUIBase* name = UserNameField();
        CGUIBase* password = PasswordField();
        // Character 9 is Tab, which swaps the focus between the two fields and leaves a focus
        // elsewhere alone. The null tests keep a missing field from matching an empty focus.
        if (event.character == 9) {
            if (FocusObject && FocusObject == name)
                FocusObject = password;
            else if (FocusObject && FocusObject == password)
                FocusObject = name;
        } else if (event.character == 13) {
            // Character 13 is Enter. The fields are taken first, so the button's enabled flag
            // tested below fits the text as it stands now.
            TakeFields();
            CGUIBase* login = LoginButton();
            if (login && (login->guiFlags & GUI_FLAG_ENABLED)) {
                // Enter presses the Login button rather than sending the packet itself.
                // ClickHoverObject works on the hover object, so the button must become that
                // first; then it gets a press and a release.
                HoverObject = login;
                SInputEvent click;
                click.kind = INPUT_KIND_DOWN;
                ClickHoverObject(click);
                click.kind = INPUT_KIND_UP;
                ClickHoverObject(click);
            }
        }
    }
    return 1;
}

void CGUILogin::ShowMessage(const char* title, const char* text) {
    CGUIMessageBox* box = LoginScreen ? LoginScreen->MessageBox() : nullptr;
    if (!box) return;
    box->SetText(title, text);
    box->SetActive(true);
}

void CGUILogin::SetFields(const char* userName, const char* password) {
    if (!LoginScreen) return;
    // Only the fields are written; the globals follow with the next TakeFields. A null string
    // empties its field.
    if (CGUIEditControl* name = LoginScreen->UserNameField()) name->m_Text = userName ? userName : "";
    if (CGUIEditControl* field = LoginScreen->PasswordField()) field->m_Text = password ? password : "";
}

void ShowLoginScreen() {
    if (!LoginScreen) return;
    LoginScreen->SetActive(true);
    // SetActive does not touch the focus, so it is set here to let the player type at once.
    FocusObject = LoginScreen->UserNameField();
}

void FocusLoginScreen() {
    // Without a login screen the focus is cleared.
    FocusObject = LoginScreen ? LoginScreen->UserNameField() : nullptr;
}

// --- the server's answers ---

void ShowLoginMessage(const char* title, const std::string& text) {
    // PORT: a refused reconnect (the stored login no longer holds) is shown where the
    // player sees it, on the login screen, and the player is no longer logged in;
    // the original left the player counted as logged in behind a hidden message.
    if (ReconnectPending) {
        // Cleared at once, so that the next refusal counts as an ordinary one.
        ReconnectPending = false;
        LoggedIn = false;
        CGUIMainMenu::Show(false);
        ShowLoginScreen();
    }
    // Comes after ShowLoginScreen, whose SetActive hides the box and would take the message away
    // again.
    CGUILogin::ShowMessage(title, text.c_str());
}

void OnLoginAccepted(uint32_t achievementMask, uint16_t highestStoryLevel) {
    if (LoginScreen) LoginScreen->SetActive(false);
    // The server's values replace the local ones before the rank check, the popups and the menu,
    // which come after them.
    EarnedAchievements = achievementMask;
    HighestStoryLevel = highestStoryLevel;
    CheckPaladinRank(HighestStoryLevel);
    LoggedIn = true;
    CreateAchievementPopups();
    CGUIMainMenu::Show(true);
    // PORT: "Reconnected!" waits for the server's acceptance of the reconnect.
    if (ReconnectPending) {
        // Cleared here, so a later ordinary login does not announce a reconnect.
        ReconnectPending = false;
        ShowNotification("Reconnected!");
    }
}

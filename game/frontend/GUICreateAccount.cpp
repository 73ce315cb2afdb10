/*
 * Runs the form that collects an e-mail address, a user name and a password and sends them to the
 * server in one packet. FrameMove computes the layout, places the child controls and copies the
 * field texts into the form's strings, which also decides whether Create is enabled; Draw relies
 * on the layout stored there. Clicks and typed keys both arrive in OnMessage. The server's answer
 * comes back through OnAccountCreationFailed or OnAccountCreated, which do nothing when
 * CreateAccountForm is null.
 */
#include "game/frontend/GUICreateAccount.h"

#include <cstdio>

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
#include "game/frontend/GUILogin.h"
#include "game/online/Network.h"

CGUICreateAccount* CreateAccountForm = nullptr;

namespace {

constexpr int FONT = 2;
// The constructor numbers the captions TEXT_TITLE + i, so these ids must stay consecutive and in
// the order of its lines array.
constexpr uint32_t TEXT_TITLE = 1, TEXT_EMAIL = 2, TEXT_USER_NAME = 3, TEXT_PASSWORD = 4;
constexpr SColor PANEL_CENTRE{0, 0, 0, 0.6901961f};

// Presses and releases a button in code, so a key takes the same path as a click. ClickHoverObject
// is given no target, so the button has to be made the hover object first.
void ClickButton(CGUIBase* button) {
    HoverObject = button;
    SInputEvent click;
    click.kind = INPUT_KIND_DOWN;
    ClickHoverObject(click);
    click.kind = INPUT_KIND_UP;
    ClickHoverObject(click);
}

}  // namespace

void ShowCreateAccount(CGUIBase* parent) {
    if (!CreateAccountForm) new CGUICreateAccount(parent);
}

CGUICreateAccount::CGUICreateAccount(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    CreateAccountForm = this;
    auto* email = new CGUIEditControl(this, ACCOUNT_ID_EMAIL, FONT, nullptr, 0);
    auto* name = new CGUIEditControl(this, ACCOUNT_ID_USER_NAME, FONT, nullptr, 0);
    // This cap is the one named for the login fields, and OnAccountCreated hands the name and
    // password on to those. The e-mail field gets no cap here, so OnMessage checks whether the
    // packet fits.
    name->maxLength = LOGIN_FIELD_MAX_LENGTH;
    auto* password = new CGUIEditControl(this, ACCOUNT_ID_PASSWORD, FONT, nullptr, 1);
    password->maxLength = LOGIN_FIELD_MAX_LENGTH;
    const SColor label = GUITextColor;
    auto* create = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", ACCOUNT_ID_CREATE, "Create", FONT,
                                  "MenuItemNavigate.wav", 1);
    auto* cancel = new CGUIButton("ButtonClick.wav", &label, this, "Button.png", ACCOUNT_ID_CANCEL, "Cancel", FONT,
                                  "MenuItemNavigate.wav", 1);
    auto* box = new CGUIMessageBox(this, nullptr, nullptr, MSGBOX_OK);
    box->SetActive(false);
    const char* lines[4] = {"Create Account", "EMail", "Username", "Password"};
    for (uint32_t i = 0; i < 4; ++i) new CText(this, 0, 0, &label, lines[i], 0, FONT, TEXT_TITLE + i);
    CreateTool(SToolRequest{TOOL_CREATE_ACCOUNT, this});

    FocusObject = email;
    SetDefaultJoystickSelection(create);
    HoverObject = create;
    SetJoystickTable(create, create, create, cancel, cancel);
    SetJoystickTable(cancel, cancel, cancel, create, create);
    // From the form itself or a field, all four entries lead to Create, so the pad reaches the
    // buttons from anywhere.
    for (CGUIBase* leadsToCreate : {static_cast<CGUIBase*>(this), static_cast<CGUIBase*>(email),
                                    static_cast<CGUIBase*>(name), static_cast<CGUIBase*>(password)})
        SetJoystickTable(leadsToCreate, create, create, create, create);
}

CGUICreateAccount::~CGUICreateAccount() {
    if (CreateAccountForm == this) CreateAccountForm = nullptr;
}

// Edit controls and buttons share id values, such as 1 for both the e-mail field and Create, so
// the object type given to FindChild is what tells them apart.
CGUIEditControl* CGUICreateAccount::Field(uint16_t id) {
    return static_cast<CGUIEditControl*>(FindChild(this, id, GUI_EDIT_CONTROL));
}
CGUIBase* CGUICreateAccount::Button(uint16_t id) { return static_cast<CGUIBase*>(FindChild(this, id, GUI_BUTTON)); }
CGUIMessageBox* CGUICreateAccount::MessageBox() {
    return static_cast<CGUIMessageBox*>(FindChild(this, 0, GUI_MESSAGE_BOX));
}

void CGUICreateAccount::SetActive(bool active) {
    CGUIBase::SetActive(active);
    if (CGUIMessageBox* box = MessageBox()) box->SetActive(false);
    if (!active) return;
    CGUIBase* create = Button(ACCOUNT_ID_CREATE);
    SetDefaultJoystickSelection(create);
    HoverObject = create;
}

void CGUICreateAccount::TakeFields() {
    // The order must match the field ids, which run from ACCOUNT_ID_EMAIL without a gap: i = 2
    // reads id 3, the password.
    std::string* strings[3] = {&m_EMail, &m_UserName, &m_Password};
    for (uint16_t i = 0; i < 3; ++i)
        if (CGUIEditControl* field = Field(ACCOUNT_ID_EMAIL + i)) *strings[i] = field->m_Text;
    // One empty string is enough to disable Create. That blocks the Enter key too, as OnMessage
    // tests this flag.
    if (CGUIBase* create = Button(ACCOUNT_ID_CREATE)) {
        if (!m_EMail.empty() && !m_UserName.empty() && !m_Password.empty())
            create->guiFlags |= GUI_FLAG_ENABLED;
        else
            create->guiFlags &= ~GUI_FLAG_ENABLED;
    }
}

SCreateAccountLayout CreateAccountLayout(float W, float H) {
    SCreateAccountLayout l;
    const float side = 0.35f * W;
    l.panel = FRECT{(W - side) / 2, (H - side) / 2, (W + side) / 2, (H + side) / 2};
    l.inner = FRECT{l.panel.left + 0.1f * side, l.panel.top + 0.05f * side, l.panel.right - 0.1f * side,
                    l.panel.bottom - 0.05f * side};
    // The inner height is split into 13 units: the title at the top, fields of 1.5 units starting
    // at 3, 6 and 9, and the buttons from 11.5 to 13. Draw works out the same unit to put each
    // label 1.25 units above its field, for example 1.75 against 3, so the two must change
    // together.
    const float u = (l.inner.bottom - l.inner.top) / 13, iw = l.inner.right - l.inner.left;
    const float centre = (l.inner.left + l.inner.right) / 2;
    const float rows[3] = {3, 6, 9};
    for (int i = 0; i < 3; ++i)
        l.fields[i] = FRECT{l.inner.left, l.inner.top + rows[i] * u, l.inner.right, l.inner.top + (rows[i] + 1.5f) * u};
    const float top = l.inner.top + 11.5f * u, bottom = l.inner.top + 13 * u;
    // An eighth of the inner width stays free between the buttons. For W = 1600 the side is 560
    // and iw is 448, so each button ends 28 pixels from the centre and is 196 wide.
    l.create = FRECT{l.inner.left, top, centre - 0.0625f * iw, bottom};
    l.cancel = FRECT{centre + 0.0625f * iw, top, l.inner.right, bottom};
    l.messageBox = FRECT{(W - 0.4f * H) / 2, 0.4f * H, (W + 0.4f * H) / 2, 0.6f * H};
    return l;
}

void CGUICreateAccount::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    m_Layout = CreateAccountLayout(float(width), float(height));
    for (uint16_t i = 0; i < 3; ++i)
        if (CGUIEditControl* field = Field(ACCOUNT_ID_EMAIL + i)) field->SetRect(m_Layout.fields[i]);
    if (CGUIBase* create = Button(ACCOUNT_ID_CREATE)) create->SetRect(m_Layout.create);
    if (CGUIBase* cancel = Button(ACCOUNT_ID_CANCEL)) cancel->SetRect(m_Layout.cancel);
    if (CGUIMessageBox* box = MessageBox()) box->SetRect(m_Layout.messageBox);
    TakeFields();
}

void CGUICreateAccount::Draw() {
    const FRECT inner{m_Layout.panel.left + 3, m_Layout.panel.top + 3, m_Layout.panel.right - 3, m_Layout.panel.bottom - 3};
    DrawCaptionBox(m_Layout.panel, inner, PANEL_CENTRE, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    const float u = (m_Layout.inner.bottom - m_Layout.inner.top) / 13;
    const float centre = (m_Layout.inner.left + m_Layout.inner.right) / 2;
    struct SLine {
        uint32_t id;
        float x, y, height;
    };
    const char* title = "Create Account";
    const SLine lines[4] = {{TEXT_TITLE, centre - GetTextWidth(FONT, title, u) / 1.5f, m_Layout.inner.top, 1.5f * u},
                            {TEXT_EMAIL, m_Layout.inner.left, m_Layout.inner.top + 1.75f * u, u},
                            {TEXT_USER_NAME, m_Layout.inner.left, m_Layout.inner.top + 4.75f * u, u},
                            {TEXT_PASSWORD, m_Layout.inner.left, m_Layout.inner.top + 7.75f * u, u}};
    for (const SLine& line : lines)
        if (auto* text = static_cast<CText*>(FindChild(this, line.id, TEXT))) {
            text->Set(&GUITextColor, text->m_String.c_str(), line.x, line.y, line.height);
            text->Draw(TECHNIQUE_TEXT_WITH_FADE);
        }
}

int CGUICreateAccount::OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) {
    if (message == GUI_MSG_BUTTON) {
        switch (controlId) {
            case ACCOUNT_ID_CREATE: {
                // The fields may have changed since the last frame move, so the strings are read
                // again before sending.
                TakeFields();
                SPacketCreateAccount packet(m_EMail, m_UserName, m_Password);
                if (!packet.Fits()) {
                    // PORT: an address too long for the account message is refused here
                    // with its reason, instead of the send dropping the message silently.
                    char text[96];
                    // The full length less the address is what the rest of the packet takes, so
                    // room is the longest address that still fits with this name and password.
                    size_t room = MAX_FRAME_LENGTH - (packet.FullLength() - m_EMail.size());
                    std::snprintf(text, sizeof text, "The e-mail address is too long (at most %zu characters).",
                                  room);
                    ShowMessage("Account Creation Failure", text);
                    break;
                }
                // The form stays open while the answer is awaited: success hides it, and a failure
                // only opens the message box over it.
                SendPacket(packet, ServerSocket);
                break;
            }
            case ACCOUNT_ID_CANCEL:
                CloseCreateAccount(this);
                break;
            case MSGBOX_ID_OK:
                if (CGUIMessageBox* box = MessageBox()) box->SetActive(false);
                FocusObject = Field(ACCOUNT_ID_EMAIL);
                break;
            default:
                break;
        }
    } else if (message == GUI_MSG_CHAR) {
        if (event.character == 9) {
            // Tab moves the focus in a circle: from the password, i = 2, (2 + 1) % 3 = 0 leads
            // back to the e-mail. The break is needed, as later passes would find the newly
            // focused field and move on again, ending at the e-mail each time.
            for (uint16_t i = 0; i < 3; ++i) {
                CGUIBase* field = Field(ACCOUNT_ID_EMAIL + i);
                if (FocusObject && FocusObject == field) {
                    FocusObject = Field(ACCOUNT_ID_EMAIL + (i + 1) % 3);
                    break;
                }
            }
        } else if (event.character == 13) {
            // Enter may arrive before a frame move has seen the last typed letter, so Create's
            // enabled state is renewed before it is tested.
            TakeFields();
            CGUIBase* create = Button(ACCOUNT_ID_CREATE);
            if (create && (create->guiFlags & GUI_FLAG_ENABLED)) ClickButton(create);
        } else if (event.character == 27) {
            if (CGUIBase* cancel = Button(ACCOUNT_ID_CANCEL)) ClickButton(cancel);
        }
    }
    return 1;
}

void CGUICreateAccount::ShowMessage(const char* title, const char* text) {
    if (CGUIMessageBox* box = MessageBox()) {
        box->SetText(title, text);
        box->SetActive(true);
    }
}

void ShowCreateAccountForm() {
    if (!CreateAccountForm) return;
    CreateAccountForm->SetActive(true);
    FocusObject = CreateAccountForm->Field(ACCOUNT_ID_EMAIL);
}

void CloseCreateAccount(CGUICreateAccount* form) {
    ShowLoginScreen();
    if (form) form->SetActive(false);
}

// --- the server's answers ---

void OnAccountCreationFailed(const std::string& text) {
    if (CreateAccountForm) CreateAccountForm->ShowMessage("Account Creation Failure", text.c_str());
}

void OnAccountCreated(const std::string& text) {
    CGUICreateAccount* form = CreateAccountForm;
    if (!form) return;
    // Without a login screen the server's text is not shown, but the form is still hidden.
    if (LoginScreen) {
        CGUILogin::SetFields(form->m_UserName.c_str(), form->m_Password.c_str());
        LoginScreen->SetActive(true);
        CGUILogin::ShowMessage("New Account Created", text.c_str());
    }
    form->SetActive(false);
}

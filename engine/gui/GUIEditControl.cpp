#include "engine/gui/GUIEditControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"
#include "platform/Clipboard.h"

namespace {

constexpr int32_t ACTION_PASTE = 88;
constexpr int32_t ACTION_SWALLOW = 89;
constexpr size_t MAX_SHOWN = 259;
constexpr float CARET_PERIOD = 0.5f;
constexpr float CARET_VISIBLE = 0.35f;
// Both with the screen fade.
constexpr uint32_t TECHNIQUE_PANEL = TECHNIQUE_DEFAULT_WITH_FADE;
constexpr uint32_t TECHNIQUE_LABEL = TECHNIQUE_TEXT_WITH_FADE;

// PORT: only printable ASCII is stored. The Windows build kept each character's
// low byte, so control characters and halves of "€" or an emoji reached the
// server in the login frames.
bool Printable(uint32_t character) { return character >= 32 && character <= 126; }

FRECT Inset(const FRECT& r, float m) { return FRECT{r.left + m, r.top + m, r.right - m, r.bottom - m}; }

}  // namespace

CGUIEditControl::CGUIEditControl(CGameObject* parent, uint32_t id, int font, const char* text, int isPassword)
    : CGUIBase(1, parent), m_Text(text ? text : ""), password(isPassword), m_Font(font) {
    m_Id = id;
    const SColor white{1, 1, 1, 1};
    m_TextObject = new CText(this, 0, 0, &white, m_Text.c_str(), 0, font, 0);
    CreateTool(SToolRequest{TOOL_EDIT_CONTROL, this});
}

CGUIEditControl::~CGUIEditControl() = default;

float CGUIEditControl::TextWidth(const std::string& text) const {
    return GetTextWidth(m_Font, text.c_str(), m_TextRect.bottom - m_TextRect.top);
}

void CGUIEditControl::FrameMove() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TOOL_EDIT_CONTROL) {
            c->SetActive(FocusObject == this);
            break;
        }
    const float m = (rect.bottom - rect.top) * 0.1f;
    m_FrameRect = Inset(rect, m);
    m_TextRect = Inset(m_FrameRect, m);
    // PORT: a control made smaller keeps its whole text and only draws what fits
    // (ShownText); trimming the text here saved a stored login cut short.
}

void CGUIEditControl::AppendChar(uint32_t character) {
    if (!Printable(character)) return;
    if (m_Text.size() >= static_cast<size_t>(std::max(maxLength, 0))) return;
    std::string longer = m_Text + static_cast<char>(character);
    if (TextWidth(longer) < m_TextRect.right - m_TextRect.left) m_Text = std::move(longer);
}

void CGUIEditControl::RemoveLastChar() {
    if (!m_Text.empty()) m_Text.pop_back();
}

std::string CGUIEditControl::ShownText() const {
    std::string shown = m_Text.substr(0, MAX_SHOWN);
    // The text's own width decides what fits, as for typing, also under stars.
    while (!shown.empty() && TextWidth(shown) > m_TextRect.right - m_TextRect.left) shown.pop_back();
    if (password) std::fill(shown.begin(), shown.end(), '*');
    return shown;
}

int CGUIEditControl::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    if (message != GUI_MSG_CHAR) return 1;
    switch (event.character) {
        case 8:
            RemoveLastChar();
            break;
        case 9:
        case 13:
        case 27:
            break;
        case 22:  // Ctrl+V's character: the tool pastes
            return 1;
        default:
            AppendChar(event.character);
            break;
    }
    if (auto* owner = dynamic_cast<CGUIBase*>(m_Parent))
        owner->OnMessage(GUI_MSG_CHAR, event, static_cast<uint16_t>(m_Id & 0xFFFF));
    return 1;
}

void CGUIEditControl::Draw() {
    DrawCaptionBox(rect, m_FrameRect, SColor{0, 0, 0, 1}, GUIFrameColor, this, TECHNIQUE_PANEL);
    const std::string shown = ShownText();
    const float height = m_TextRect.bottom - m_TextRect.top;
    if (m_TextObject) {
        m_TextObject->Set(&GUITextColor, shown.c_str(), m_TextRect.left, m_TextRect.top, height);
        m_TextObject->Draw(TECHNIQUE_LABEL);
    }
    if (FocusObject != this || !m_Timer) return;
    if (std::fmod(m_Timer->GetRunningTime(), CARET_PERIOD) >= CARET_VISIBLE) return;
    const float x = std::trunc(m_TextRect.left + GetTextWidth(m_Font, shown.c_str(), height) + 0.5f);
    const FRECT caret{x, m_TextRect.top + height * 0.05f, x + 2, m_TextRect.bottom - height * 0.05f};
    GUIDrawQuad(caret, uvRect, nullptr, GUITextColor, TECHNIQUE_PANEL);
}

CToolEditControl::CToolEditControl(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(ACTION_PASTE, 'V', INPUT_FLAG_CTRL);
    AddBinding(GUI_MSG_CHAR, INPUT_CODE_CHARACTER, 0);
    for (int32_t key = 'A'; key <= 'Z'; ++key) AddBinding(ACTION_SWALLOW, key, 0);
    for (int32_t key = '0'; key <= '9'; ++key) AddBinding(ACTION_SWALLOW, key, 0);
}

int CToolEditControl::HandleAction(int32_t action, const SInputEvent& event) {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_EDIT_CONTROL) return 0;
    auto* control = static_cast<CGUIEditControl*>(m_Parent);
    // PORT: the tool follows the focus only at its control's next frame. Keys typed
    // between a focus change (Tab) and that frame, as a fast typist or a slow frame
    // makes them, go where the focus is now: to the control that took it, or on to
    // the older tools when it is no edit control.
    if (FocusObject != control) {
        if (!FocusObject || FocusObject->GetObjectType() != GUI_EDIT_CONTROL) return 0;
        control = static_cast<CGUIEditControl*>(FocusObject);
    }
    switch (action) {
        case GUI_MSG_CHAR:
            control->OnMessage(GUI_MSG_CHAR, event, static_cast<uint16_t>(m_Id & 0xFFFF));
            return 1;
        case ACTION_PASTE:
            if (event.kind == INPUT_KIND_DOWN)
                for (char c : GetClipboardText()) control->AppendChar(static_cast<uint8_t>(c));
            return 1;
        case ACTION_SWALLOW:
            return 1;
        default:
            return 0;
    }
}

void CreateToolEditControl(const SToolRequest& request) {
    new CToolEditControl(request.owner);
}

/*
 * Shows two text lines over a row of answer buttons and turns keyboard and pad input into clicks
 * on them. The constructor builds the children and FrameMove lays them out from rect. The tool, a
 * child of the box, moves the selection or sends a press and release through HoverObject; the
 * clicked button then reports its id to the box's OnMessage, which closes the box or passes the
 * answer on. HoverObject is shared with the mouse, so the tool keeps its own note of the last
 * selected button.
 */
#include "engine/gui/GUIMessageBox.h"

#include <algorithm>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "platform/VirtualKeys.h"

namespace {

struct SBoxButton {
    uint32_t flag;
    const char* label;
    uint16_t id;
};
// Buttons are created in this order, whatever the order of the caller's flags.
constexpr SBoxButton BOX_BUTTONS[] = {
    {MSGBOX_YES, "Yes", MSGBOX_ID_YES},
    {MSGBOX_NO, "No", MSGBOX_ID_NO},
    {MSGBOX_CANCEL, "Cancel", MSGBOX_ID_CANCEL},
    {MSGBOX_OK, "OK", MSGBOX_ID_OK},
};

std::vector<CGUIBase*> Buttons(CGameObject* box) {
    std::vector<CGUIBase*> buttons;
    for (CGameObject* c = box->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BUTTON) buttons.push_back(static_cast<CGUIBase*>(c));
    return buttons;
}

bool IsButtonOf(CGameObject* box, CGUIBase* object) {
    std::vector<CGUIBase*> buttons = Buttons(box);
    return object && std::find(buttons.begin(), buttons.end(), object) != buttons.end();
}

CText* Line(CGameObject* box, uint32_t id) {
    return static_cast<CText*>(CGameObject::FindChild(box, id, TEXT));
}

}  // namespace

CGUIMessageBox::CGUIMessageBox(CGameObject* parent, const char* line1, const char* line2, uint32_t flags)
    : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    SColor color = GUITextColor;
    new CText(this, 0, 0, &color, line1, 0, font, 0);
    new CText(this, 0, 0, &color, line2, 0, font, 1);
    for (const SBoxButton& b : BOX_BUTTONS)
        if (flags & b.flag)
            new CGUIButton("ButtonClick.wav", &color, this, "Button.png", b.id, b.label, font,
                           "MenuItemNavigate.wav", 1);
    std::vector<CGUIBase*> buttons = Buttons(this);
    CGUIBase* first = buttons.empty() ? nullptr : buttons.front();
    SetJoystickTable(this, first, first, first, first);
    // The sideways neighbours form a ring, and the other two directions stay on the button. With
    // three buttons, button 0 gets (0 + 3 - 1) % 3 = 2 as previous and 1 as next; adding the size
    // first keeps the unsigned index from wrapping below zero. A lone button is its own neighbour.
    for (size_t i = 0; i < buttons.size(); ++i) {
        CGUIBase* previous = buttons[(i + buttons.size() - 1) % buttons.size()];
        CGUIBase* next = buttons[(i + 1) % buttons.size()];
        SetJoystickTable(buttons[i], buttons[i], buttons[i], previous, next);
    }
    SetDefaultJoystickSelection(first);
    HoverObject = first;
    if (first) NavigationSelectionHeld = true;
    CreateTool(SToolRequest{TOOL_MESSAGE_BOX, this});
}

CGUIMessageBox::~CGUIMessageBox() = default;

CGUIBase* CGUIMessageBox::FirstButton() {
    std::vector<CGUIBase*> buttons = Buttons(this);
    return buttons.empty() ? nullptr : buttons.front();
}

void CGUIMessageBox::SetText(const char* line1, const char* line2) {
    if (CText* t = Line(this, 0)) t->SetString(line1);
    if (CText* t = Line(this, 1)) t->SetString(line2);
}

// Showing the box again selects its first button anew, since the hover may have moved elsewhere
// meanwhile; hiding it leaves the selection alone.
void CGUIMessageBox::SetActive(bool active) {
    CGUIBase::SetActive(active);
    if (!active) return;
    CGUIBase* first = FirstButton();
    SetDefaultJoystickSelection(first);
    HoverObject = first;
    if (first) NavigationSelectionHeld = true;
}

namespace {

struct SBoxLayout {
    FRECT frame, text, row;
};

// The margin is 1 % of the width on both axes. A 400 x 200 box at (0, 0) has a = 4, a frame from
// (4, 4) to (396, 196) and fh = 192, so the text covers 8 to 100 down and the buttons 142.4 to
// 188.32.
SBoxLayout BoxLayout(const FRECT& rect) {
    SBoxLayout l;
    float a = (rect.right - rect.left) * 0.01f;
    l.frame = FRECT{rect.left + a, rect.top + a, rect.right - a, rect.bottom - a};
    float fh = l.frame.bottom - l.frame.top;
    l.text = FRECT{l.frame.left + a, l.frame.top + a, l.frame.right - a, l.frame.top + fh / 2};
    l.row = FRECT{l.frame.left + a, l.frame.top + a + 0.7f * fh, l.frame.right - a, l.frame.top + 0.96f * fh};
    // PORT: a box flatter than its margins would give its buttons a backfacing
    // rectangle, and a box from SetRect every frame; the row keeps no height then.
    l.row.top = std::min(l.row.top, l.row.bottom);
    return l;
}

}  // namespace

// count must be at least 1, as it divides. In a row 100 wide from 0, one button has no gap and
// covers 35 to 65. Four have a gap of 1.875 and narrow to (100 - 7.5) / 4 = 23.125: the first
// starts at 1.875 and the last ends at 100.
FRECT MessageBoxButtonRect(const FRECT& rect, size_t index, size_t count) {
    const FRECT row = BoxLayout(rect).row;
    float n = static_cast<float>(count);
    float w = row.right - row.left;
    float gap = (w * (n - 1) * 0.05f / n) / 2;
    // PORT: four buttons 0.3 of the row wide overflow it; they narrow to fit
    // (three or fewer keep 0.3).
    float width = std::min(0.3f * w, (w - 2 * std::max(1.0f, n - 2) * gap) / n);
    float left = (row.left + row.right) / 2 - n * width / 2 - gap + static_cast<float>(index) * (width + gap);
    return FRECT{left, row.top, left + width, row.bottom};
}

void CGUIMessageBox::FrameMove() {
    const SBoxLayout l = BoxLayout(rect);
    frameRect = l.frame;
    textRect = l.text;
    buttonRow = l.row;
    std::vector<CGUIBase*> buttons = Buttons(this);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetRect(MessageBoxButtonRect(rect, i, buttons.size()));
}

void CGUIMessageBox::Draw() {
    DrawCaptionBox(rect, frameRect, SColor{0, 0, 0, 1}, GUIFrameColor, this, TECHNIQUE_DEFAULT_WITH_FADE);
    int lines = 0;
    // Counted first because each line's band is an equal share of the text height; the drawing
    // loop then goes by id from 0 and ends at the first missing one.
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT) ++lines;
    if (!lines) return;
    float h = (textRect.bottom - textRect.top) / lines;
    SColor color = GUITextColor;
    for (uint32_t i = 0;; ++i) {
        CText* line = Line(this, i);
        if (!line) break;
        FRECT band{textRect.left, textRect.top + i * h, textRect.right, textRect.top + (i + 1) * h};
        CText::FitToRect(font, line->m_String.c_str(), line, 1, &color, band, TECHNIQUE_TEXT_WITH_FADE);
    }
}

int CGUIMessageBox::OnMessage(uint32_t message, const SInputEvent& event, uint16_t id) {
    // The range test relies on the answer ids being consecutive, from Yes to OK. Under GUIRoot any
    // answer deletes the box; under another GUI object the box stays, and that parent gets the id
    // and decides.
    if (id < MSGBOX_ID_YES || id > MSGBOX_ID_OK) return 1;
    if (m_Parent && m_Parent == GUIRoot)
        Delete();
    else if (m_Parent && (m_Parent->GetClassFlags() & CLASS_GUI))
        static_cast<CGUIBase*>(m_Parent)->OnMessage(message, event, id);
    return 1;
}

CToolMessageBox::CToolMessageBox(CGameObject* box) {
    if (box) AddToChildChain(this, box);
    AddBinding(MSGBOX_ACTION_ESCAPE, VK_ESCAPE, INPUT_FLAG_RELEASE);
    AddBinding(MSGBOX_ACTION_CONFIRM, KeyMap[KEY_FPS_ACTION_PAD], INPUT_FLAG_RELEASE);
    AddBinding(MSGBOX_ACTION_CONFIRM, KeyMap[KEY_FPS_START_PAD], INPUT_FLAG_RELEASE);
    AddBinding(MSGBOX_ACTION_CONFIRM, KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], INPUT_FLAG_RELEASE);
    AddBinding(MSGBOX_ACTION_UP, VK_UP, 0);
    // Up and down share this code, as left and right share 0x10000: for an axis event HandleAction
    // only stores the value, so either action will do.
    AddBinding(MSGBOX_ACTION_UP, 0x20000, 0);
    AddBinding(MSGBOX_ACTION_DOWN, VK_DOWN, 0);
    AddBinding(MSGBOX_ACTION_DOWN, 0x20000, 0);
    AddBinding(MSGBOX_ACTION_LEFT, VK_LEFT, 0);
    AddBinding(MSGBOX_ACTION_LEFT, 0x10000, 0);
    AddBinding(MSGBOX_ACTION_RIGHT, VK_RIGHT, 0);
    AddBinding(MSGBOX_ACTION_RIGHT, 0x10000, 0);
    AddBinding(MSGBOX_ACTION_HAT, 0x90000, 0);
}

// Remembers the hovered button's id while the hover is on the box, for SelectedButton to fall back
// on once it has left.
void CToolMessageBox::NoteSelection() {
    if (m_Parent && IsButtonOf(m_Parent, HoverObject)) m_SelectedId = HoverObject->m_Id;
}

// Tries the hovered button, then the remembered one, then the first; null only without a parent or
// buttons.
CGUIBase* CToolMessageBox::SelectedButton() {
    if (!m_Parent) return nullptr;
    std::vector<CGUIBase*> buttons = Buttons(m_Parent);
    if (IsButtonOf(m_Parent, HoverObject)) return HoverObject;
    for (CGUIBase* b : buttons)
        if (b->m_Id == m_SelectedId) return b;
    return buttons.empty() ? nullptr : buttons.front();
}

void CToolMessageBox::FrameMove() {
    NoteSelection();
    CTool::FrameMove();
    // Repeated every frame so that a tool created later does not stay ahead of the box's.
    BringToFront(this);
}

int CToolMessageBox::HandleAction(int32_t action, const SInputEvent& event) {
    NoteSelection();
    // Returning 0 leaves Escape unhandled when the box does not accept it as an answer.
    if (action == MSGBOX_ACTION_ESCAPE && m_Parent && m_Parent->GetObjectType() == GUI_MESSAGE_BOX &&
        !static_cast<CGUIMessageBox*>(m_Parent)->escapeAnswers)
        return 0;
    if (action == MSGBOX_ACTION_CONFIRM || action == MSGBOX_ACTION_ESCAPE) {
        // PORT: the keys act only on the box's own buttons (the mouse over a control
        // behind the box leaves the box's last selection), and Escape answers the
        // last button (No or Cancel; OK when alone) instead of the selected one.
        if (!m_Parent) return 1;
        std::vector<CGUIBase*> buttons = Buttons(m_Parent);
        CGUIBase* target = action == MSGBOX_ACTION_ESCAPE ? (buttons.empty() ? nullptr : buttons.back())
                                                          : SelectedButton();
        if (!target) return 1;
        // ClickHoverObject works on HoverObject, so the target must be put there first. Both
        // events are needed: the button reports on the release, and only after a press.
        HoverObject = target;
        SInputEvent press;
        press.kind = INPUT_KIND_DOWN;
        ClickHoverObject(press);
        SInputEvent release;
        release.kind = INPUT_KIND_UP;
        ClickHoverObject(release);
    } else if (action >= MSGBOX_ACTION_LEFT && action <= MSGBOX_ACTION_DOWN) {
        if (event.kind == INPUT_KIND_DOWN) {
            // Indexed by the distance from MSGBOX_ACTION_LEFT, so the action codes must stay in
            // the order left, right, up, down; up, for instance, is entry 2.
            static const int DIRECTIONS[] = {NAV_LEFT, NAV_RIGHT, NAV_UP, NAV_DOWN};
            if (CGUIBase* from = GetJoystickSelection())
                MoveJoystickSelection(from, DIRECTIONS[action - MSGBOX_ACTION_LEFT]);
        } else if (event.kind == INPUT_KIND_AXIS) {
            (action <= MSGBOX_ACTION_RIGHT ? m_AnalogX : m_AnalogY) = event.axisValue;
        }
    } else if (action == MSGBOX_ACTION_HAT) {
        // A negative direction means the hat points nowhere usable, and the selection stays.
        int direction = HatDirection(event.hatValue);
        if (CGUIBase* from = GetJoystickSelection(); from && direction >= 0) MoveJoystickSelection(from, direction);
    }
    NoteSelection();
    return 1;
}

void CreateToolMessageBox(const SToolRequest& request) {
    new CToolMessageBox(request.owner);
}

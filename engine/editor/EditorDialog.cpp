/*
 * Builds dialogs from templates and turns what happens in them into notifications to one handler.
 * Open creates the dialog with a child widget for each control, and the handler reaches these by
 * template id. Widget messages arrive in OnMessage, while timers and lost edit focus are noticed
 * in FrameMove; both end in Notify. Close lets the handler refuse, Destroy does not, and once
 * m_Destroying is set no further notification goes out. The list of open dialogs and the caller's
 * handle follow each dialog's life.
 */
#include "engine/editor/EditorDialog.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/Font.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/editor/DialogControls.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr uint32_t TECHNIQUE_PANEL = TECHNIQUE_DEFAULT_RHW;  // developer panels ignore the screen fade
constexpr int LABEL_FONT = 3;
constexpr float CAPTION_HEIGHT = 22, BORDER = 3;
constexpr uint16_t DIALOG_LAYER = 2;
// Limits both what is typed into an edit and what SetItemText puts there.
constexpr uint32_t MAX_TEXT = 259;

// Filled by the constructor and emptied by the destructor, so a dialog can still be listed after
// Destroy; readers have to look at m_Destroying.
std::vector<CEditorDialog*> g_open;

// The main window's client area, from (0, 0).
FRECT ClientArea() {
    // The stored rectangle serves while there is no main window.
    RECT client = ClientRect;
    if (MainWindow) GetClientRect(MainWindow, &client);
    return FRECT{0, 0, float(client.right - client.left), float(client.bottom - client.top)};
}

bool IsLabelKind(EDialogControlKind k) {
    return k == DIALOG_LABEL || k == DIALOG_GROUP || k == DIALOG_TEXT;
}

}  // namespace

CEditorDialog* CEditorDialog::Open(const SDialogTemplate& t, Handler handler, CEditorDialog** handle) {
    // The handle doubles as a guard: while it points to a dialog, a second one cannot be opened
    // through it.
    if (!handle || *handle) return nullptr;
    // Dialogs open only in windowed mode; the refusal is logged only if a device exists.
    if (!Windowed) {
        if (DeviceExists()) LogMessage(DIALOG_SUPPRESSED, LOG_ERROR);
        return nullptr;
    }
    auto* dialog = new CEditorDialog(t, handler, handle);
    *handle = dialog;
    // Sent after the constructor has finished and the handle is set, so the handler can already
    // use both the controls and the handle.
    dialog->Notify(DIALOG_INIT, 0, 0);
    return dialog;
}

// Only the template's address is kept, and Layout, Draw and OnMessage read it later, so the
// template must outlive the dialog.
CEditorDialog::CEditorDialog(const SDialogTemplate& t, Handler handler, CEditorDialog** handle)
    : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), m_Template(&t), m_Handler(handler), m_Handle(handle) {
    m_Timer = FindTimer(MASTER_TIMER);
    const SColor white{1, 1, 1, 1};
    for (const SDialogControl& c : t.controls) {
        CText* label = nullptr;
        switch (c.kind) {
            case DIALOG_LABEL:
            case DIALOG_GROUP:
            case DIALOG_TEXT:
                label = new CText(this, 0, 0, &white, c.text, 0, LABEL_FONT, c.id);
                break;
            case DIALOG_EDIT: {
                auto* edit = new CGUIEditControl(this, c.id, LABEL_FONT, c.text, 0);
                edit->maxLength = MAX_TEXT;
                break;
            }
            case DIALOG_TRACKBAR:
                new CDialogTrackbar(this, c.id);
                break;
            case DIALOG_CHECK_BOX:
            case DIALOG_RADIO:
                new CDialogCheckBox(this, c.id, c.text, c.kind == DIALOG_RADIO);
                break;
        }
        // One entry for each control, null for those that are not labels, so that Draw can use the
        // same index for the template and this list.
        m_Labels.push_back(label);
    }
    // Id 0 means "no control" to Item and the text functions, so the caption cannot be reached by
    // id.
    m_CaptionText = new CText(this, 0, 0, &white, t.caption, 0, LABEL_FONT, 0);
    m_CloseButton =
        new CGUIButton(nullptr, nullptr, this, nullptr, DIALOG_CLOSE_BUTTON, "X", LABEL_FONT, nullptr, 1);
    SetLayer(DIALOG_LAYER);
    const float w = float(t.width) * DIALOG_UNIT_X + 2 * BORDER;
    // The caption takes the place of the upper border, matching ControlRect, which starts the
    // controls right below it.
    const float h = float(t.height) * DIALOG_UNIT_Y + CAPTION_HEIGHT + BORDER;
    SetRect(FRECT{0, 0, w, h});
    Layout();
    g_open.push_back(this);
}

CEditorDialog::~CEditorDialog() {
    std::erase(g_open, this);
    // The comparison matters: Destroy has cleared the handle earlier, and a new dialog may have
    // been opened through it since.
    if (m_Handle && *m_Handle == this) *m_Handle = nullptr;
}

const std::vector<CEditorDialog*>& CEditorDialog::OpenDialogs() {
    return g_open;
}

bool CEditorDialog::IsPointerOverDialog() {
    const Vector2 p{float(GUIMousePoint.x), float(GUIMousePoint.y)};
    for (CEditorDialog* d : g_open)
        if (!d->m_Destroying && PointInRect(p, d->rect)) return true;
    return false;
}

// The one way to the handler, called directly, so its answer is available at once. Without a
// handler, or once destruction has begun, the answer is 0.
int CEditorDialog::Notify(uint32_t message, uint16_t id, uint16_t code) {
    if (m_Destroying || !m_Handler) return 0;
    SDialogNotification n;
    n.message = message;
    n.id = id;
    n.code = code;
    return m_Handler(this, n);
}

// A nonzero answer means the handler has dealt with the request itself, and the dialog is not
// destroyed here.
void CEditorDialog::Close() {
    if (!m_Destroying && !Notify(DIALOG_CLOSE, 0, 0)) Destroy();
}

void CEditorDialog::Destroy() {
    if (m_Destroying) return;
    // Must precede the flag below, as Notify is silent once that is set; the handler can still
    // read the controls at this point.
    Notify(DIALOG_DESTROY, 0, 0);
    m_Destroying = true;
    m_Timers.clear();
    // Cleared now and not only in the destructor, so the caller can open a new dialog at once.
    if (m_Handle && *m_Handle == this) *m_Handle = nullptr;
    SetActive(false);
    Delete();
}

// Keeps the size and moves only the corner. Layout has to follow SetRect because the controls have
// absolute rectangles.
void CEditorDialog::PlaceAtLowerRight() {
    const FRECT client = ClientArea();
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    SetRect(FRECT{client.right - w, client.bottom - h, client.right, client.bottom});
    Layout();
}

void CEditorDialog::PlaceAtTopRight() {
    const FRECT client = ClientArea();
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    SetRect(FRECT{client.right - w, 0, client.right, h});
    Layout();
}

// Template units are scaled and counted from the area below the caption: in a dialog at (100, 50)
// a control at (0, 0) starts at (103, 72).
FRECT CEditorDialog::ControlRect(const SDialogControl& c) const {
    const float x = rect.left + BORDER + float(c.x) * DIALOG_UNIT_X;
    const float y = rect.top + CAPTION_HEIGHT + float(c.y) * DIALOG_UNIT_Y;
    return FRECT{x, y, x + float(c.width) * DIALOG_UNIT_X, y + float(c.height) * DIALOG_UNIT_Y};
}

void CEditorDialog::Layout() {
    // FrameMove compares against this to notice that the dialog was moved or resized.
    m_LaidOut = rect;
    for (const SDialogControl& c : m_Template->controls) {
        // Labels are left out because Draw fits them anew each time. The other controls are found
        // by id, so each needs a nonzero id of its own.
        if (CGUIBase* item = IsLabelKind(c.kind) ? nullptr : Item(c.id)) item->SetRect(ControlRect(c));
    }
    if (m_CloseButton)
        m_CloseButton->SetRect(FRECT{rect.right - BORDER - CAPTION_HEIGHT + 3, rect.top + 3,
                                     rect.right - BORDER - 1, rect.top + CAPTION_HEIGHT - 2});
}

// The first child with the id wins. The close button is kept out, so its messages never reach the
// handler as those of a control.
CGUIBase* CEditorDialog::Item(uint16_t id) const {
    if (id == 0) return nullptr;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if ((c->GetClassFlags() & CLASS_GUI) && c->m_Id == id && c != m_CloseButton)
            return static_cast<CGUIBase*>(c);
    return nullptr;
}

// The class flag proves only a slider; the cast holds because the constructor makes no other kind
// of slider.
static CDialogTrackbar* AsTrackbar(CGUIBase* item) {
    return item && (item->GetClassFlags() & CLASS_SLIDER) ? static_cast<CDialogTrackbar*>(item) : nullptr;
}
// The close button is a plain CGUIButton and would pass this test too; the cast is right only
// because Item never returns it.
static CDialogCheckBox* AsCheckBox(CGUIBase* item) {
    return item && (item->GetClassFlags() & CLASS_BUTTON) ? static_cast<CDialogCheckBox*>(item) : nullptr;
}
static CGUIEditControl* AsEdit(CGUIBase* item) {
    return AsObjectType<CGUIEditControl>(item, GUI_EDIT_CONTROL);
}

// A missing control or one of another kind gives 0, the same as a real position 0.
int32_t CEditorDialog::GetTrackbarPos(uint16_t id) const {
    CDialogTrackbar* t = AsTrackbar(Item(id));
    return t ? t->GetPos() : 0;
}

void CEditorDialog::SetTrackbarPos(uint16_t id, int32_t position) {
    if (CDialogTrackbar* t = AsTrackbar(Item(id))) t->SetPos(position);
}

void CEditorDialog::SetTrackbarRange(uint16_t id, int32_t minimum, int32_t maximum) {
    if (CDialogTrackbar* t = AsTrackbar(Item(id))) t->SetRange(minimum, maximum);
}

void CEditorDialog::EnableItem(uint16_t id, bool enabled) {
    CGUIBase* item = Item(id);
    // A trackbar goes through its own Enable, which takes the thumb along; for other controls the
    // flag is enough.
    if (CDialogTrackbar* t = AsTrackbar(item))
        t->Enable(enabled);
    else if (item)
        item->guiFlags = enabled ? (item->guiFlags | GUI_FLAG_ENABLED) : (item->guiFlags & ~GUI_FLAG_ENABLED);
}

bool CEditorDialog::IsItemEnabled(uint16_t id) const {
    CGUIBase* item = Item(id);
    return item && (item->guiFlags & GUI_FLAG_ENABLED);
}

// Edits are tried first, then labels; an unknown id or 0 gives an empty string.
std::string CEditorDialog::GetItemText(uint16_t id, size_t maxLength) const {
    if (CGUIEditControl* e = AsEdit(Item(id))) return e->m_Text.substr(0, maxLength);
    for (CText* label : m_Labels)
        if (label && id && label->m_Id == id) return label->m_String.substr(0, maxLength);
    return "";
}

// Null counts as empty text. Only edits are cut to MAX_TEXT, labels take the whole string.
void CEditorDialog::SetItemText(uint16_t id, const char* text) {
    if (CGUIEditControl* e = AsEdit(Item(id))) {
        e->m_Text = std::string(text ? text : "").substr(0, MAX_TEXT);
        return;
    }
    for (CText* label : m_Labels)
        if (label && id && label->m_Id == id) label->SetString(text ? text : "");
}

bool CEditorDialog::IsChecked(uint16_t id) const {
    CDialogCheckBox* b = AsCheckBox(Item(id));
    return b && b->IsChecked();
}

void CEditorDialog::SetChecked(uint16_t id, bool checked) {
    if (CDialogCheckBox* b = AsCheckBox(Item(id))) b->SetChecked(checked);
}

void CEditorDialog::CheckRadioButton(uint16_t first, uint16_t last, uint16_t id) {
    // The counter is wider than the ids on purpose: a 16-bit one would wrap after 65535 and never
    // pass a last id of that value. Ids in the range that are not check boxes are skipped by
    // SetChecked.
    for (uint32_t i = first; i <= last; ++i) SetChecked(uint16_t(i), i == id);
}

void CEditorDialog::SetTimer(uint16_t id, uint32_t periodMs) {
    // An id has at most one timer, so setting it again replaces the period and starts the wait
    // afresh; the first notification comes after a full period.
    KillTimer(id);
    m_Timers.push_back(STimer{id, periodMs, m_Timer ? m_Timer->GetRunningTime() : 0.0f});
}

void CEditorDialog::KillTimer(uint16_t id) {
    std::erase_if(m_Timers, [id](const STimer& t) { return t.id == id; });
}

bool CEditorDialog::HasTimer(uint16_t id) const {
    return std::any_of(m_Timers.begin(), m_Timers.end(), [id](const STimer& t) { return t.id == id; });
}

void CEditorDialog::FrameMove() {
    if (m_Destroying) return;
    if (RectDiffers(m_LaidOut.left, m_LaidOut.top, m_LaidOut.right, m_LaidOut.bottom)) Layout();
    CommitLeftEdit();
    const float now = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    // The handler may set or kill timers or destroy the dialog during Notify, so the size and the
    // flag are checked again on every pass and entries are reached by index, not by reference.
    for (size_t i = 0; i < m_Timers.size() && !m_Destroying; ++i) {
        // Running time is in seconds and periods in milliseconds: a timer of 500 last fired at 2.0
        // is due from 2.5.
        if ((now - m_Timers[i].last) * 1000.0f < float(m_Timers[i].periodMs)) continue;
        // Stored before Notify, which may remove this entry. Counting from now and not from the
        // due time means a long frame yields one notification, not a burst.
        m_Timers[i].last = now;
        Notify(DIALOG_TIMER, m_Timers[i].id, 0);
    }
}

void CEditorDialog::CommitLeftEdit() {
    // An edit whose focus goes elsewhere commits its text, as its Enter does.
    if (m_FocusedEdit == FocusObject) return;
    CGUIBase* left = m_FocusedEdit;
    // Updated before the notification, so a handler that leads back here does not commit the same
    // edit twice. Only edits that are direct children of this dialog are remembered.
    m_FocusedEdit = AsEdit(FocusObject) && FocusObject->m_Parent == this ? FocusObject : nullptr;
    if (left && Item(uint16_t(left->m_Id)) == left)
        Notify(DIALOG_COMMAND, uint16_t(left->m_Id), DIALOG_EDIT_COMMITTED);
}

int CEditorDialog::OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) {
    if (m_Destroying) return 1;
    CommitLeftEdit();  // before what the click that took the focus away does
    // The close button acts on release; its press falls through to Item, which does not know it,
    // and ends there.
    if (message == GUI_MSG_BUTTON && event.kind == INPUT_KIND_UP && controlId == DIALOG_CLOSE_BUTTON &&
        m_CloseButton && m_CloseButton->m_Id == controlId) {
        Close();
        return 1;
    }
    CGUIBase* item = Item(controlId);
    if (!item) return 1;  // a press on the panel itself
    switch (message) {
        case GUI_MSG_BUTTON:
            if (CDialogCheckBox* b = AsCheckBox(item); b && event.kind == INPUT_KIND_UP) {
                if (b->m_Radio) {
                    // Radio buttons next to each other in the template form a group.
                    const std::span<const SDialogControl> c = m_Template->controls;
                    size_t i = 0, n = c.size();
                    while (i < n && c[i].id != controlId) ++i;
                    // The group grows both ways from the clicked button until another kind of
                    // control: in radio, radio, check box, radio, a click on the second gives the
                    // first two.
                    size_t first = i, last = i;
                    while (first > 0 && c[first - 1].kind == DIALOG_RADIO) --first;
                    while (last + 1 < n && c[last + 1].kind == DIALOG_RADIO) ++last;
                    // Works on the id range from first to last, so the ids within a group must
                    // rise in template order with no other check box's id between them.
                    CheckRadioButton(c[first].id, c[last].id, controlId);
                }
                Notify(DIALOG_COMMAND, controlId, DIALOG_CLICKED);
            }
            break;
        case GUI_MSG_CHAR:
            // Enter (13) and Tab (9) both commit; other characters are not passed on.
            if (event.character == 13 || event.character == 9)
                Notify(DIALOG_COMMAND, controlId, DIALOG_EDIT_COMMITTED);
            break;
        case GUI_MSG_THUMB_MOVED:
            // The trackbar puts its notification code in the character field.
            Notify(DIALOG_HSCROLL, controlId, uint16_t(event.character));
            break;
        default:
            break;
    }
    return 1;
}

void CEditorDialog::Draw() {
    const SColor edge = GUIFrameColor;
    // Painted from back to front: the panel, the caption strip, the caption text, then labels and
    // group frames.
    DrawCaptionBox(rect, rect.Inset(BORDER), SColor{0.03f, 0.05f, 0.11f, 0.94f}, edge, this, TECHNIQUE_PANEL);
    const FRECT caption{rect.left + BORDER, rect.top + BORDER, rect.right - BORDER,
                        rect.top + CAPTION_HEIGHT};
    GUIDrawQuad(caption, uvRect, nullptr, SColor{edge.r * 0.35f, edge.g * 0.35f, edge.b * 0.45f, 1},
                TECHNIQUE_PANEL);
    const SColor white{1, 1, 1, 1};
    if (m_CaptionText)
        CText::FitToRect(
            LABEL_FONT, m_CaptionText->m_String.c_str(), m_CaptionText, 0, &white,
            FRECT{caption.left + 6, caption.top + 3, caption.right - CAPTION_HEIGHT, caption.bottom - 3},
            TECHNIQUE_TEXT);
    for (size_t i = 0; i < m_Template->controls.size(); ++i) {
        const SDialogControl& c = m_Template->controls[i];
        CText* label = m_Labels[i];
        if (!label) continue;
        FRECT r = ControlRect(c);
        if (c.kind == DIALOG_GROUP) {
            const SColor line{edge.r * 0.6f, edge.g * 0.6f, edge.b * 0.6f, 1};
            // The upper line sits 6 units down, at half the height of the 12-unit title that
            // interrupts it.
            const float top = r.top + 6;
            GUIDrawQuad(FRECT{r.left, top, r.right, top + 1}, uvRect, nullptr, line, TECHNIQUE_PANEL);
            GUIDrawQuad(FRECT{r.left, r.bottom - 1, r.right, r.bottom}, uvRect, nullptr, line,
                        TECHNIQUE_PANEL);
            GUIDrawQuad(FRECT{r.left, top, r.left + 1, r.bottom}, uvRect, nullptr, line, TECHNIQUE_PANEL);
            GUIDrawQuad(FRECT{r.right - 1, top, r.right, r.bottom}, uvRect, nullptr, line, TECHNIQUE_PANEL);
            const float width = GetTextWidth(LABEL_FONT, label->m_String.c_str(), 12);
            // A patch in the panel's colour hides the line behind the title. The text starts at 8
            // and the patch runs from 6 to width + 10, which leaves 2 units free on either side.
            GUIDrawQuad(FRECT{r.left + 6, r.top, r.left + 10 + width, r.top + 12}, uvRect, nullptr,
                        SColor{0.03f, 0.05f, 0.11f, 1}, TECHNIQUE_PANEL);
            r = FRECT{r.left + 8, r.top, r.left + 8 + width, r.top + 12};
        }
        CText::FitToRect(LABEL_FONT, label->m_String.c_str(), label, 0, &GUITextColor, r, TECHNIQUE_TEXT);
    }
}

/*
 * Runs a trackbar of whole positions and a check box or radio button on the engine's widgets. The
 * trackbar holds the value; its child thumb reads the pointer during a drag, hands the position to
 * the trackbar and takes its own rectangle back from it. User changes are stored first and then
 * reported to the GUI parent, so a handler that asks for the position gets the new one. Setting a
 * position or a check mark from the program reports nothing.
 */
#include "engine/editor/DialogControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Effect.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/gui/GUIDevice.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr uint32_t TECHNIQUE_PANEL = TECHNIQUE_DEFAULT_RHW;  // developer panels ignore the screen fade
constexpr int LABEL_FONT = 3;
constexpr float THUMB_HALF_WIDTH = 5;

// Alpha is kept, so a disabled control turns darker but not more transparent.
SColor Dim(const SColor& c, bool enabled) {
    return enabled ? c : SColor{c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, c.a};
}

bool Enabled(const CGUIBase* o) {
    return (o->guiFlags & GUI_FLAG_ENABLED) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Trackbar

CDialogTrackbar::CDialogTrackbar(CGameObject* parent, uint32_t id) : CGUISlider(parent, 0, 100, 0, id) {
    new CDialogTrackbarThumb(this);
}

// A reversed range collapses to its lower argument: 10 and 4 give 10 to 10. The old position then
// goes through SetPos again, which fits both the value and the thumb to the new range.
void CDialogTrackbar::SetRange(int32_t lo, int32_t hi) {
    minimum = float(lo);
    maximum = float(std::max(lo, hi));
    SetPos(GetPos());
}

int32_t CDialogTrackbar::GetPos() const {
    return int32_t(std::lround(value));
}

void CDialogTrackbar::SetPos(int32_t position) {
    SetValue(float(position));
    // Keeps the stored value whole whatever SetValue makes of it, so the thumb stands exactly on
    // the position GetPos returns.
    value = float(std::lround(value));
    if (CGUIThumb* thumb = const_cast<CDialogTrackbar*>(this)->Thumb()) thumb->SetLayoutRect(ThumbRect());
}

// The thumb carries its own enabled flag and draws by it, so both must change together.
void CDialogTrackbar::Enable(bool enabled) {
    guiFlags = enabled ? (guiFlags | GUI_FLAG_ENABLED) : (guiFlags & ~GUI_FLAG_ENABLED);
    if (CGUIThumb* thumb = Thumb())
        thumb->guiFlags =
            enabled ? (thumb->guiFlags | GUI_FLAG_ENABLED) : (thumb->guiFlags & ~GUI_FLAG_ENABLED);
}

int32_t CDialogTrackbar::PageSize() const {
    // Integer division: 0 to 100 pages by 20, while 0 to 3 would give 0 and is raised to 1 so that
    // a click still moves.
    return std::max(1, int32_t(maximum - minimum) / 5);
}

// The thumb's centre travels between points 5 units inside each end. For a track from 0 to 110 and
// a range of 0 to 100, x = 30 gives (30 - 5) / 100 = 0.25, position 25. Pointers beyond the ends
// give the end positions, and a track too narrow for the thumb gives the minimum.
int32_t CDialogTrackbar::PositionAt(float x) const {
    float start = rect.left + THUMB_HALF_WIDTH, length = rect.right - rect.left - 2 * THUMB_HALF_WIDTH;
    float f = length > 0 ? std::clamp((x - start) / length, 0.0f, 1.0f) : 0.0f;
    return int32_t(std::lround(minimum + f * (maximum - minimum)));
}

// The inverse of PositionAt and bound to the same margins: position 25 in that example puts the
// centre back at 30, the rectangle from 25 to 35.
FRECT CDialogTrackbar::ThumbRect() const {
    float length = rect.right - rect.left - 2 * THUMB_HALF_WIDTH;
    float x = rect.left + THUMB_HALF_WIDTH + GetFraction() * length;
    return FRECT{x - THUMB_HALF_WIDTH, rect.top, x + THUMB_HALF_WIDTH, rect.bottom};
}

void CDialogTrackbar::SetRect(const FRECT& r) {
    CGUISlider::SetRect(r);
    if (CGUIThumb* thumb = Thumb()) thumb->SetLayoutRect(ThumbRect());
}

void CDialogTrackbar::Report(uint16_t code) {
    // The class flag must be tested before the cast below, as the parent is only known to be a
    // CGameObject.
    if (!m_Parent || !(m_Parent->GetClassFlags() & CLASS_GUI)) return;
    SInputEvent e;
    e.character = code;
    // A direct call: the parent's handler has finished before Report returns.
    static_cast<CGUIBase*>(m_Parent)->OnMessage(GUI_MSG_THUMB_MOVED, e, static_cast<uint16_t>(m_Id));
}

int CDialogTrackbar::OnMessage(uint32_t message, const SInputEvent& event, uint16_t) {
    if (message != GUI_MSG_BUTTON || !Enabled(this)) return 1;
    if (event.kind == INPUT_KIND_DOWN) {
        // Toward the pointer by a page, as a click on the common control's channel.
        bool left = float(GUIMousePoint.x) < (ThumbRect().left + ThumbRect().right) / 2;
        // SetPos clamps, so a page past the end stops there; the notification goes out even if the
        // position did not change.
        SetPos(GetPos() + (left ? -PageSize() : PageSize()));
        m_Paging = true;
        Report(left ? TRACKBAR_PAGE_UP : TRACKBAR_PAGE_DOWN);
    } else if (event.kind == INPUT_KIND_UP && m_Paging) {
        // Only a release that follows a press on the channel ends a track, and only once.
        m_Paging = false;
        Report(TRACKBAR_END_TRACK);
    }
    return 1;
}

void CDialogTrackbar::Draw() {
    const float mid = (rect.top + rect.bottom) / 2;
    // The channel ends where the thumb's centre can reach, the same margins as in PositionAt.
    const FRECT channel{rect.left + THUMB_HALF_WIDTH, mid - 2, rect.right - THUMB_HALF_WIDTH, mid + 2};
    GUIDrawQuad(channel, uvRect, nullptr, Dim(SColor{0.05f, 0.07f, 0.12f, 1}, Enabled(this)),
                TECHNIQUE_PANEL);
    GUIDrawQuad(FRECT{channel.left, channel.top, channel.right, channel.top + 1}, uvRect, nullptr,
                Dim(GUIFrameColor, Enabled(this)), TECHNIQUE_PANEL);
}

CDialogTrackbarThumb::CDialogTrackbarThumb(CDialogTrackbar* trackbar)
    : CGUIThumb(trackbar, "Button.png", false) {}

// Null when the parent is no slider, which the callers test.
CDialogTrackbar* CDialogTrackbarThumb::Trackbar() const {
    return m_Parent && m_Parent->GetClassFlags() & CLASS_SLIDER ? static_cast<CDialogTrackbar*>(m_Parent)
                                                                : nullptr;
}

void CDialogTrackbarThumb::FrameMove() {
    CDialogTrackbar* t = Trackbar();
    if (!t) return;
    if (dragging) {
        int32_t at = t->PositionAt(float(GUIMousePoint.x));
        // Whole positions are compared, so pointer movement within one position sends nothing.
        if (at != t->GetPos()) {
            t->SetPos(at);
            t->Report(TRACKBAR_THUMB_TRACK);
        }
    }
    // Done each frame, dragged or not, so the thumb also follows a trackbar that was moved.
    SetLayoutRect(t->ThumbRect());
}

void CDialogTrackbarThumb::OnCaptureRelease() {
    // Read before the base call, which may change it; a release without a drag must report
    // nothing.
    bool wasDragging = dragging != 0;
    CGUIThumb::OnCaptureRelease();
    CDialogTrackbar* t = Trackbar();
    if (!wasDragging || !t) return;
    t->Report(TRACKBAR_THUMB_POSITION);
    t->Report(TRACKBAR_END_TRACK);
}

void CDialogTrackbarThumb::Draw() {
    bool lit = dragging || HoverObject == this;
    SColor edge = Dim(lit ? SColor{1, 1, 1, 1} : GUIFrameColor, Enabled(this));
    SColor centre =
        Dim(SColor{GUIFrameColor.r * 0.5f, GUIFrameColor.g * 0.5f, GUIFrameColor.b * 0.5f, 1}, Enabled(this));
    DrawCaptionBox(rect, rect.Inset(2), centre, edge, this, TECHNIQUE_PANEL);
}

// ---------------------------------------------------------------------------------
// Check boxes and radio buttons

CDialogCheckBox::CDialogCheckBox(CGameObject* parent, uint32_t id, const char* label, bool radio)
    : CGUIButton(nullptr, nullptr, parent, nullptr, id, label, LABEL_FONT, nullptr, 0), m_Radio(radio) {
    buttonState |= BUTTON_TOGGLES;
}

void CDialogCheckBox::SetChecked(bool checked) {
    buttonState = checked ? (buttonState | BUTTON_CHECKED) : (buttonState & ~BUTTON_CHECKED);
}

void CDialogCheckBox::Draw() {
    // The box is a square as high as the control, at its left end.
    const float side = rect.bottom - rect.top;
    const FRECT box{rect.left, rect.top, rect.left + side, rect.bottom};
    const bool enabled = Enabled(this);
    SColor edge = Dim(HoverObject == this ? SColor{1, 1, 1, 1} : GUIFrameColor, enabled);
    DrawCaptionBox(box, box.Inset(2), SColor{0, 0, 0, 1}, edge, this, TECHNIQUE_PANEL);
    if (IsChecked()) {
        // The radio mark is the smaller one: in a box 20 high the insets are 6.4 and 5, leaving
        // marks 7.2 and 10 wide.
        const float inset = m_Radio ? side * 0.32f : side * 0.25f;
        GUIDrawQuad(box.Inset(inset), uvRect, nullptr, Dim(GUITextColor, enabled), TECHNIQUE_PANEL);
    }
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT) {
            // The label is the first text child. It is fitted again at every draw, so it follows
            // the control's rectangle and enabled state without any layout step.
            auto* label = static_cast<CText*>(c);
            SColor color = Dim(GUITextColor, enabled);
            CText::FitToRect(LABEL_FONT, label->m_String.c_str(), label, 0, &color,
                             FRECT{box.right + 4, rect.top, rect.right, rect.bottom}, TECHNIQUE_TEXT);
            break;
        }
}

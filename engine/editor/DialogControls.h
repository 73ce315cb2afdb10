#pragma once
// The controls of the editor's dialogs (EditorDialog.h), on the engine's widgets:
// CDialogTrackbar, a track of whole positions with a thumb to drag (on
// CGUISlider and CGUIThumb), and CDialogCheckBox, a check box or radio button
// (a toggling CGUIButton drawn as a box beside its label). Main thread.

#include <cstdint>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUIThumb.h"

// The trackbar notification codes, with the numbers of the Windows trackbar.
enum : uint16_t {
    TRACKBAR_PAGE_UP = 2,         // a click on the channel left of the thumb
    TRACKBAR_PAGE_DOWN = 3,       // ... right of it
    TRACKBAR_THUMB_POSITION = 4,  // the thumb released after a drag
    TRACKBAR_THUMB_TRACK = 5,     // the thumb dragged to a new position
    TRACKBAR_END_TRACK = 8,       // the end of any of these
};

class CDialogTrackbar : public CGUISlider {
public:
    // Range 0..100 (the common control's default), position 0, with its thumb.
    CDialogTrackbar(CGameObject* parent, uint32_t id);
    void Draw() override;
    // A press on the channel pages toward the pointer; its release ends the track.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    void SetRect(const FRECT& rect) override;  // and places the thumb

    // The position stays inside the range; a new range clamps it.
    void SetRange(int32_t minimum, int32_t maximum);
    int32_t GetPos() const;
    void SetPos(int32_t position);
    void Enable(bool enabled);  // the thumb with it
    // A fifth of the range, at least 1 (the common control's default page).
    int32_t PageSize() const;
    // The position under a pointer x; the thumb's rectangle at the position.
    int32_t PositionAt(float x) const;
    FRECT ThumbRect() const;
    // Tells the GUI parent: GUI_MSG_THUMB_MOVED with this id and the code in the
    // event's character.
    void Report(uint16_t code);

    bool m_Paging = false;  // from a press on the channel to its release
};

class CDialogTrackbarThumb : public CGUIThumb {
public:
    explicit CDialogTrackbarThumb(CDialogTrackbar* trackbar);
    // While dragged: the position under the pointer, reported when it changes.
    void FrameMove() override;
    // The drag's end: the thumb position, then the end of the track.
    void OnCaptureRelease() override;
    void Draw() override;

    CDialogTrackbar* Trackbar() const;
};

class CDialogCheckBox : public CGUIButton {
public:
    // A toggling button; a radio button draws a round mark.
    CDialogCheckBox(CGameObject* parent, uint32_t id, const char* label, bool radio);
    void Draw() override;
    bool IsChecked() const { return (buttonState & BUTTON_CHECKED) != 0; }
    void SetChecked(bool checked);

    bool m_Radio = false;
};

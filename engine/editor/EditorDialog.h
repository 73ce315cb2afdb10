#pragma once
// The editor's modeless dialogs as in-engine panels. A CEditorDialog is built from
// a template (its caption, size and controls in dialog units, each control with
// the id its handler knows it by), hangs under GUIRoot in GUI layer 2 and is
// serviced by the main loop like every GUI object, so the game runs on while it is
// open. Its handler hears the notifications the Windows dialog procedure heard:
// initialisation, a trackbar moved (with the trackbar's code), a command per
// control, a timer, close and destroy. One handle per dialog kind keeps a single
// instance; in full screen no dialog is made and the refusal is logged.
// Main thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

class CText;

// The kinds of a template's controls.
enum EDialogControlKind : uint8_t {
    DIALOG_LABEL,      // a static text without an id
    DIALOG_GROUP,      // a framed group with its caption
    DIALOG_TEXT,       // a static text with an id, whose text the handler sets
    DIALOG_EDIT,       // a one-line edit control
    DIALOG_TRACKBAR,   // a horizontal trackbar, range 0..100 until the handler sets one
    DIALOG_CHECK_BOX,  // a check box
    DIALOG_RADIO,      // a radio button; consecutive ones form a group
};

// One control; position and size in dialog units.
struct SDialogControl {
    EDialogControlKind kind;
    uint16_t id;  // 0 for labels and groups
    const char* text;
    int16_t x, y, width, height;
};

struct SDialogTemplate {
    uint16_t resourceId;
    const char* caption;
    int16_t width, height;  // dialog units
    std::span<const SDialogControl> controls;
};

// Pixels per dialog unit of the templates' 8-point font.
constexpr float DIALOG_UNIT_X = 1.5f, DIALOG_UNIT_Y = 1.625f;

// The notifications, each standing for the Windows dialog message named.
enum : uint32_t {
    DIALOG_INIT,     // WM_INITDIALOG, once the controls exist
    DIALOG_COMMAND,  // WM_COMMAND: a click on a check box or radio button, an edit's text committed
    DIALOG_HSCROLL,  // WM_HSCROLL: a trackbar moved; code: its TRACKBAR_* code
    DIALOG_TIMER,    // WM_TIMER: id the timer's
    DIALOG_CLOSE,    // WM_CLOSE: the close button
    DIALOG_DESTROY,  // WM_DESTROY: the panel is going
};
// Command codes: a button's click, an edit's text committed (Enter, Tab, or the
// focus leaving it).
enum : uint16_t { DIALOG_CLICKED = 0, DIALOG_EDIT_COMMITTED = 0x200 };
// The id of the caption's close button.
enum : uint16_t { DIALOG_CLOSE_BUTTON = 2 };

struct SDialogNotification {
    uint32_t message = 0;
    uint16_t id = 0;
    uint16_t code = 0;
};

// The log line of a dialog refused in full screen.
constexpr const char* DIALOG_SUPPRESSED =
    "A GDI dialog was suppressed because of fullscreen mode (CreateDialog).";

class CEditorDialog : public CGUIBase {
public:
    // The handler's answer is 1 for a notification it handled, else 0.
    using Handler = int (*)(CEditorDialog* dialog, const SDialogNotification& notification);

    // Opens the dialog unless *handle already holds one (then nothing) and unless
    // the display is full screen (then, once a device exists, the refusal is
    // logged). The panel is stored in *handle and hears DIALOG_INIT. Null when
    // none was opened.
    static CEditorDialog* Open(const SDialogTemplate& dialogTemplate, Handler handler,
                               CEditorDialog** handle);
    // Clears the handle (also when the panel dies with the GUI at a level load).
    ~CEditorDialog() override;

    void FrameMove() override;  // timers, edits losing the focus, the layout
    void Draw() override;
    // The controls' reports become notifications.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // Calls the handler; 0 once the panel is being destroyed.
    int Notify(uint32_t message, uint16_t id, uint16_t code);
    // DIALOG_CLOSE to the handler; unless it handles it, the panel is destroyed
    // (Windows' default).
    void Close();
    // DIALOG_DESTROY, then the handle is cleared, the timers stop and the panel goes.
    void Destroy();
    // The panel's lower right corner at the lower right corner of the main
    // window's client area, its size unchanged.
    void PlaceAtLowerRight();
    // The panel's upper right corner at the client area's upper right corner.
    void PlaceAtTopRight();
    // The pixel rectangle of a control of the template (relative to the panel's place).
    FRECT ControlRect(const SDialogControl& control) const;

    // Controls by id. An unknown id: nothing, 0, false or "".
    CGUIBase* Item(uint16_t id) const;
    int32_t GetTrackbarPos(uint16_t id) const;
    void SetTrackbarPos(uint16_t id, int32_t position);
    void SetTrackbarRange(uint16_t id, int32_t minimum, int32_t maximum);
    void EnableItem(uint16_t id, bool enabled);
    bool IsItemEnabled(uint16_t id) const;
    // At most maxLength characters.
    std::string GetItemText(uint16_t id, size_t maxLength = 259) const;
    void SetItemText(uint16_t id, const char* text);
    bool IsChecked(uint16_t id) const;
    void SetChecked(uint16_t id, bool checked);
    // Checks id and clears the other radio buttons from first to last.
    void CheckRadioButton(uint16_t first, uint16_t last, uint16_t id);
    // A timer of the period (milliseconds of the master timer) heard as DIALOG_TIMER.
    void SetTimer(uint16_t id, uint32_t periodMs);
    void KillTimer(uint16_t id);
    bool HasTimer(uint16_t id) const;

    // The open dialogs, and whether the pointer is over one (the editor's scene
    // picking leaves such clicks to the dialog).
    static const std::vector<CEditorDialog*>& OpenDialogs();
    static bool IsPointerOverDialog();

    const SDialogTemplate* m_Template = nullptr;
    Handler m_Handler = nullptr;
    CEditorDialog** m_Handle = nullptr;
    bool m_Destroying = false;

private:
    CEditorDialog(const SDialogTemplate& dialogTemplate, Handler handler, CEditorDialog** handle);
    void Layout();
    void CommitLeftEdit();

    struct STimer {
        uint16_t id;
        uint32_t periodMs;
        float last;  // master timer's running time of the last notification
    };
    std::vector<STimer> m_Timers;
    std::vector<CText*> m_Labels;  // one per template control (labels, groups and texts), else null
    CText* m_CaptionText = nullptr;
    CGUIBase* m_CloseButton = nullptr;
    CGUIBase* m_FocusedEdit = nullptr;
    FRECT m_LaidOut{};
};

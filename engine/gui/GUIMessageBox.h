#pragma once
// CGUIMessageBox: the in-game modal box of two text lines and up to four buttons
// (Yes, No, Cancel, OK). Under the GUI root it deletes itself when a button is
// clicked; under a screen it passes the button's id to the screen. Its tool,
// CToolMessageBox, stays the newest tool while the box lives, so keys and pad
// reach the box first. Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIBase.h"

// Button flags of CGUIMessageBox.
enum : uint32_t { MSGBOX_YES = 1, MSGBOX_NO = 2, MSGBOX_CANCEL = 4, MSGBOX_OK = 8 };
enum : uint16_t {
    MSGBOX_ID_YES = GUI_ID_YES,
    MSGBOX_ID_NO = GUI_ID_NO,
    MSGBOX_ID_CANCEL = GUI_ID_CANCEL,
    MSGBOX_ID_OK = GUI_ID_OK,
};

class CGUIMessageBox : public CGUIBase {
public:
    // Either line may be null (an empty line). The first button becomes the
    // default selection and the hover object; the owner places the box with SetRect.
    CGUIMessageBox(CGameObject* parent, const char* line1, const char* line2, uint32_t buttonFlags);
    ~CGUIMessageBox() override;
    void SetActive(bool active) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_MESSAGE_BOX; }
    void Draw() override;
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    void SetText(const char* line1, const char* line2);
    // The first button child, or null.
    CGUIBase* FirstButton();

    // Escape answers the box's last button; false lets it pass to the older tools
    // (the owner's own Back).
    bool escapeAnswers = true;
    FRECT frameRect;
    FRECT textRect;
    FRECT buttonRow;
    int font = 2;
};

// Where button `index` of `count` stands in a box with that rectangle.
FRECT MessageBoxButtonRect(const FRECT& rect, size_t index, size_t count);

// Tool actions of the message box.
enum : int32_t {
    MSGBOX_ACTION_CONFIRM = 23,
    MSGBOX_ACTION_ESCAPE = 24,  // ours: Escape answers the box's last button
    MSGBOX_ACTION_LEFT = 50,
    MSGBOX_ACTION_RIGHT = 51,
    MSGBOX_ACTION_UP = 52,
    MSGBOX_ACTION_DOWN = 53,
    MSGBOX_ACTION_HAT = 54,
};

class CToolMessageBox : public CTool {
public:
    explicit CToolMessageBox(CGameObject* box);
    uint32_t GetObjectType() override { return TOOL_MESSAGE_BOX; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    void FrameMove() override;
    int HandleAction(int32_t action, const SInputEvent& event) override;

private:
    // The box's button last hovered or selected, which the keys act on.
    void NoteSelection();
    CGUIBase* SelectedButton();
    uint32_t m_SelectedId = 0;
};

void CreateToolMessageBox(const SToolRequest& request);

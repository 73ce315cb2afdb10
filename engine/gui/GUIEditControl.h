#pragma once
// CGUIEditControl: the one-line text entry of the GUI. It takes characters only
// while it is the FocusObject, refuses a character that would not fit its box or
// would pass maxLength, can show stars instead of its text, blinks a caret, and
// reports every character, Backspace, Tab, Enter and Escape to its GUI parent as
// GUI_MSG_CHAR with its control id. Keys reach it through its CToolEditControl
// child, which also swallows the letter and digit keys while the control has
// the focus and pastes the clipboard on Ctrl+V. Main thread.

#include <cstdint>
#include <string>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIBase.h"

class CText;

class CGUIEditControl : public CGUIBase {
public:
    // Text null: empty. Requests its tool from the factory.
    CGUIEditControl(CGameObject* parent, uint32_t id, int font, const char* text, int password);
    ~CGUIEditControl() override;

    // Switches the tool with the focus and recomputes the frame and text rectangles.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_EDIT_CONTROL; }
    void Draw() override;
    // GUI_MSG_CHAR edits and reports (see the .cpp); every message answers 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // Appends a printable ASCII character (32..126; others are refused) when the
    // text is below maxLength and the longer text still fits.
    void AppendChar(uint32_t character);
    void RemoveLastChar();
    // The string Draw shows: at most 259 characters of the text, no more than fit
    // the text rectangle (a control made smaller keeps its whole text), stars for
    // a password.
    std::string ShownText() const;

    std::string m_Text;
    FRECT m_FrameRect{};
    FRECT m_TextRect{};
    int32_t password = 0;
    int32_t m_Font = 0;
    int32_t maxLength = 2147483647;
    CText* m_TextObject = nullptr;

private:
    float TextWidth(const std::string& text) const;
};

class CToolEditControl : public CTool {
public:
    explicit CToolEditControl(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_EDIT_CONTROL; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 0 unless the owner is an edit control: characters go to it, Ctrl+V pastes,
    // letter and digit keys are swallowed.
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The tool factory's maker for TOOL_EDIT_CONTROL.
void CreateToolEditControl(const SToolRequest& request);

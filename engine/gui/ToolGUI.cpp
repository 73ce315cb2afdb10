/*
 * Translates bound input into GUI messages through two tools. Each constructor fills a binding
 * table whose action numbers mostly are the message numbers themselves, so HandleAction can pass
 * them on with a plain cast. CToolGUI sends them to the GUI dispatcher and CToolLoadingScreen to
 * its own parent.
 */
#include "engine/gui/ToolGUI.h"

#include "engine/core/GameInterface.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"

namespace {

constexpr int32_t ESCAPE = 0x1B;
constexpr int32_t JOYSTICK_FIRST_BUTTON = 13;
constexpr int32_t JOYSTICK_BUTTONS = 32;

}  // namespace

CToolGUI::CToolGUI() {
    const int32_t primary = KeyMap[KEY_PRIMARY_SELECT_KM];
    AddBinding(GUI_MSG_SHIFT_SELECT, primary, INPUT_FLAG_SHIFT);
    AddBinding(GUI_MSG_CTRL_SELECT, primary, INPUT_FLAG_CTRL);
    AddBinding(GUI_MSG_CTRL_SELECT, INPUT_CODE_LEFT_DOUBLE_CLICK, 0);
    AddBinding(GUI_MSG_BUTTON, primary, 0);
    AddBinding(GUI_MSG_SECONDARY, KeyMap[KEY_SECONDARY_SELECT_KM], 0);
    AddBinding(GUI_TOOL_ACTION_PAUSE, ESCAPE, INPUT_FLAG_RELEASE);
    AddBinding(GUI_TOOL_ACTION_PAUSE, KeyMap[KEY_FPS_START_PAD], INPUT_FLAG_RELEASE);
    AddBinding(GUI_MSG_WHEEL, INPUT_CODE_WHEEL, 0);
}

int CToolGUI::HandleAction(int32_t action, const SInputEvent& event) {
    // The pause action is the one that is not a GUI message, so it is taken out before the cast;
    // its number must stay different from the message numbers bound above.
    if (action == GUI_TOOL_ACTION_PAUSE) return TogglePause();
    return DispatchGUIMessage(static_cast<uint32_t>(action), event);
}

CToolLoadingScreen::CToolLoadingScreen(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(GUI_MSG_BUTTON, INPUT_CODE_MOUSE_LEFT, 0);
    AddBinding(GUI_MSG_SECONDARY, INPUT_CODE_MOUSE_RIGHT, 0);
    AddBinding(GUI_MSG_CHAR, INPUT_CODE_CHARACTER, 0);
    for (int32_t key = 'A'; key <= 'Z'; ++key) AddBinding(LOADING_TOOL_ACTION_LETTER, key, 0);
    // Covers button codes 13 to 44, shifted into the joystick part of the input code, so any of
    // the 32 pad buttons acts like a left click.
    for (int32_t b = 0; b < JOYSTICK_BUTTONS; ++b)
        AddBinding(GUI_MSG_BUTTON, (JOYSTICK_FIRST_BUTTON + b) << INPUT_JOYSTICK_SHIFT, 0);
}

int CToolLoadingScreen::HandleAction(int32_t action, const SInputEvent& event) {
    CGameObject* owner = m_Parent;
    // Without a loading-screen owner the answer is 0 for every action, letter keys included.
    if (!owner || !(owner->GetClassFlags() & CLASS_LOADING_SCREEN)) return 0;
    switch (action) {
        case GUI_MSG_BUTTON:
        case GUI_MSG_SECONDARY:
        case GUI_MSG_CHAR:
            // A flagged owner that is not a CGUIBase hears nothing, yet the answer is still 1.
            if (auto* screen = dynamic_cast<CGUIBase*>(owner))
                screen->OnMessage(static_cast<uint32_t>(action), event, static_cast<uint16_t>(m_Id));
            return 1;
        // Nothing is sent for a letter key; typed text reaches the screen through the character
        // binding instead.
        case LOADING_TOOL_ACTION_LETTER:
            return 1;
        default:
            return 0;
    }
}

void CreateToolGUI() {
    new CToolGUI();
}

void CreateToolLoadingScreen(const SToolRequest& request) {
    new CToolLoadingScreen(request.owner);
}

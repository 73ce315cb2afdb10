#pragma once
// CGUIMenuItem: a large line of text in the main and pause menus. While it is
// the hover object (pointer or navigation) it swells to 1.25 times its height
// and rises to layer 2; a primary release on it reports GUI_MSG_BUTTON with its
// id to its menu and plays its click. A mouse release counts only after a press
// on the item (a press made on another screen, or on another item, whose release
// comes over this one is no click); the keys' and the pad's releases count alone. A disabled item keeps its size, draws at
// half brightness and reports nothing. Runs on the menu-item timer (id 7).
// Main thread only.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "engine/gui/GUIBase.h"

class CGUIMenuItem : public CGUIBase {
public:
    static constexpr float MAX_SCALE = 1.25f;

    // The text technique: TECHNIQUE_TEXT_WITH_FADE in the main menu,
    // TECHNIQUE_TEXT in the pause menu. The colour is GUITextColor now.
    CGUIMenuItem(CGameObject* parent, const char* text, uint32_t id, uint32_t textTechnique);
    ~CGUIMenuItem() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_MENU_ITEM; }
    // The text centred in the rectangle at the rectangle's height times scale.
    void Draw() override;
    // Answers 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    // Plays the navigate sound.
    void OnNavigate() override;

    int font = 2;
    float scale = 1.0f;
    uint32_t textTechnique;
    SColor color;

private:
    bool m_Pressed = false;  // the mouse's press came down on this item
};

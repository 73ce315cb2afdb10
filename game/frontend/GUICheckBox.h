#pragma once
// CGUICheckBox: a toggling button drawn as a framed square that shows the tick
// picture ("GUITextures\CheckBox.png") while checked. Every click flips the
// checked bit, then reports GUI_MSG_BUTTON with its id to the parent (the
// pressing and reporting of CGUIButton). Main thread only.

#include <cstdint>

#include "engine/gui/GUIButton.h"

class CGUICheckBox : public CGUIButton {
public:
    CGUICheckBox(CGameObject* parent, uint32_t id, bool checked);
    uint32_t GetObjectType() override { return GUI_CHECK_BOX; }
    void Draw() override;

    bool IsChecked() const { return (buttonState & BUTTON_CHECKED) != 0; }
};

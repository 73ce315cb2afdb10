#pragma once
// CGUICreditsNode: one row of the credits roll: a line of text (white, font 3)
// and/or a picture from "GUITextures\", in a band of its height (in units of 2 %
// of the screen height) at its offset below the roll's top. Not on the frame-move
// list; drawn only under the credits. Main thread.

#include <string>

#include "engine/gui/GUIBase.h"

class CGUICreditsNode final : public CGUIBase {
public:
    // An empty image or text makes no child for it.
    CGUICreditsNode(CGameObject* credits, const std::string& image, const std::string& text, float height,
                    float offset);
    ~CGUICreditsNode() override;
    uint32_t GetObjectType() override { return GUI_CREDITS_NODE; }
    void Draw() override;

    // The row's band on a screen of W x H at the roll's position.
    FRECT Band(float W, float H, float position) const;

    float m_Height = 1;  // units of 2 % of the screen height
    float m_Offset = 0;  // from the roll's top, same units
};

/*
 * Draws a toggling button as a framed box and lays the picture child over it while the checked bit
 * is set. The state lives in the inherited button bits, which the constructor sets and Draw only
 * reads.
 */
#include "game/frontend/GUICheckBox.h"

#include "engine/core/Effect.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr float FRAME_INSET = 3;
constexpr int CHECK_BOX_FONT = 2;

}  // namespace

CGUICheckBox::CGUICheckBox(CGameObject* parent, uint32_t id, bool checked)
    : CGUIButton("CheckBox.wav", nullptr, parent, nullptr, id, nullptr, CHECK_BOX_FONT,
                 "MenuItemNavigate.wav", 0) {
    buttonState = BUTTON_TOGGLES | (checked ? uint32_t(BUTTON_CHECKED) : 0u);
    new CTextureObject("CheckBox.png", this, "GUITextures\\", 0);
}

void CGUICheckBox::Draw() {
    // The tick below is drawn in this same rectangle, so it follows the frame while the button is
    // pressed.
    const FRECT r = (buttonState & BUTTON_PRESSED) ? PressedButtonRect(rect) : rect;
    DrawCaptionBox(r, r.Inset(FRAME_INSET), ButtonCentreColor(this), GUIFrameColor, this, technique);
    if (!(buttonState & BUTTON_CHECKED)) return;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling) {
        if (c->GetObjectType() != TEXTURE_OBJECT) continue;
        DrawQuad(r, uvRect, static_cast<CTextureObject*>(c)->m_Texture, GUITextColor,
                 static_cast<int>(technique));
        return;
    }
}

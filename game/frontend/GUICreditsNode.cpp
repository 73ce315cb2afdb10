/*
 * Holds one row of the credits as up to two children, a text and a picture, and draws them into a
 * band worked out from the roll's current position. The row therefore needs no movement step of
 * its own.
 */
#include "game/frontend/GUICreditsNode.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/core/TextureObject.h"
#include "game/frontend/GUICredits.h"

namespace {

constexpr int FONT = 3;
constexpr float UNIT = 0.02f;  // of the screen height
const SColor WHITE{1, 1, 1, 1};

}  // namespace

CGUICreditsNode::CGUICreditsNode(CGameObject* credits, const std::string& image, const std::string& text,
                                 float height, float offset)
    : CGUIBase(0, credits), m_Height(height), m_Offset(offset) {
    if (!text.empty()) new CText(this, 0, 0, &WHITE, text.c_str(), 0, FONT, 0);
    if (!image.empty()) new CTextureObject(image.c_str(), this, "GUITextures\\", 0);
}

CGUICreditsNode::~CGUICreditsNode() = default;

FRECT CGUICreditsNode::Band(float W, float H, float position) const {
    // At position 0 the roll's top lies on the screen's bottom edge, and at -1 on its top edge.
    // With H = 1000 a unit is 20 pixels, so position -0.5 and offset 5 give y = 1000 - 500 + 100 =
    // 600.
    const float u = UNIT * H, y = H + H * position + m_Offset * u;
    return FRECT{0, y, W, y + m_Height * u};
}

void CGUICreditsNode::Draw() {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_CREDITS) return;
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width);
    const FRECT band = Band(W, float(height), static_cast<CGUICredits*>(m_Parent)->m_Position);
    if (auto* text = static_cast<CText*>(FindChild(this, 0, TEXT)))
        CText::FitToRect(FONT, text->m_String.c_str(), text, 1, &WHITE, band, TECHNIQUE_TEXT_WITH_FADE);
    if (auto* picture = static_cast<CTextureObject*>(FindChild(this, 0, TEXTURE_OBJECT))) {
        // The band's height fixes the size and the aspect gives the width: aspect 2 and height 100
        // reach 100 pixels to each side of the centre.
        const float h = band.bottom - band.top, half = 0.5f * picture->GetAspect() * h;
        DrawQuad(FRECT{W / 2 - half, band.top, W / 2 + half, band.bottom}, uvRect, picture->m_Texture, WHITE,
                 TECHNIQUE_DEFAULT_WITH_FADE);
    }
}

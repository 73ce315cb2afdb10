/*
 * Keeps a single screen-wide picture as a GUI object. FrameMove refits its rectangle and texture
 * rectangle to the back buffer, and DrawBackground draws from both, so a frame move must run first
 * for the quad to have the current size. Hiding only deactivates the object, so a later show
 * reuses it.
 */
#include "game/frontend/GUIBackground.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"

CGUIBackground* SpaceBackground = nullptr;

CGUIBackground::CGUIBackground() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    SpaceBackground = this;
    new CTextureObject("BackgroundSpace.png", this, "GUITextures\\", 0);
}

CGUIBackground::~CGUIBackground() {
    if (SpaceBackground == this) SpaceBackground = nullptr;
}

void CGUIBackground::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const float W = float(width), H = float(height);
    SetLayoutRect(FRECT{0, 0, W, H});
    const float rectH = rect.bottom - rect.top;
    // Half the share of the texture's width to show: the rectangle's width over the width that a
    // screen-shaped rectangle of its height would have. A rectangle of 1600 x 900 on such a screen
    // gives 0.5 * 1600 / 1600 = 0.5, so u runs from 0 to 1.
    const float e = rectH > 0 && W > 0 ? 0.5f * (rect.right - rect.left) / (rectH * W / H) : 0.5f;
    uvRect = FRECT{0.5f - e, 0, 0.5f + e, 1};
}

void ShowBackground() {
    if (SpaceBackground)
        SpaceBackground->SetActive(true);
    else
        new CGUIBackground();
}

void HideSpaceBackground() {
    if (SpaceBackground) SpaceBackground->SetActive(false);
}

void DrawBackground() {
    if (!SpaceBackground || !SpaceBackground->m_Active) return;
    CGameObject* picture = nullptr;
    for (CGameObject* c = SpaceBackground->m_FirstChild; c && !picture; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXTURE_OBJECT) picture = c;
    if (!picture) return;
    DrawQuad(SpaceBackground->rect, SpaceBackground->uvRect,
             GetSpriteTexture(static_cast<CTextureObject*>(picture)), SColor{1, 1, 1, 1},
             TECHNIQUE_DEFAULT_WITH_FADE);
}

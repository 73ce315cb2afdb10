/*
 * Thin calls from the GUI into the renderer, the texture cache and the window. The sampler,
 * scissor and texture-load calls check for a device first and do nothing without one.
 */
#include "engine/gui/GUIDevice.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextureContainer.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Window.h"

void GUISetSamplerAddress(uint32_t mode) {
    if (!Device) return;
    for (uint32_t stage = 0; stage < 2; ++stage) {
        Device->SetSamplerState(stage, D3DSAMP_ADDRESSU, mode);
        Device->SetSamplerState(stage, D3DSAMP_ADDRESSV, mode);
    }
}

void GUIGetBackBufferSize(int* width, int* height) {
    GetBackBufferSize(width, height);
}

// The rectangle is set even when the test is being switched off, so the caller passes a real one
// either way.
void GUISetScissor(const RECT& rect, bool enable) {
    if (!Device) return;
    Device->SetScissorRect(&rect);
    CGameObject::SetRenderState(enable ? 1 : 0, D3DRS_SCISSORTESTENABLE);
}

void GUIDrawQuad(const FRECT& rect, const FRECT& uv, CTextureContainer* texture, const SColor& color,
                 uint32_t technique) {
    DrawQuad(rect, uv, texture ? texture->m_Texture : nullptr, color, static_cast<int>(technique));
}

CTextureContainer* GUILoadTexture(const char* path) {
    // No device to make textures on yet: nothing to load (a later restore loads it).
    if (!GetTextureDevice()) return nullptr;
    return CTextureContainer::Load(path, 0);
}

void GUIReleaseTexture(CTextureContainer* texture) {
    CTextureContainer::Release(texture);
}

// p has no value until GetCursorPos fills it; the || chain stops at the first failure, so a failed
// call also gives GUIMousePoint.
POINT GUIReadClientCursor() {
    POINT p;
    // Without a window the point stays where it was.
    if (!MainWindow || !GetCursorPos(&p) || !ScreenToClient(MainWindow, &p)) return GUIMousePoint;
    return p;
}

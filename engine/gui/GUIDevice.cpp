#include "engine/gui/GUIDevice.h"

#include "engine/gui/GUIRoot.h"

// PORT: the device, the texture cache and the window's cursor are wired here as
// they arrive; until then drawing does nothing and the cursor stays where the
// last reading left it.
void GUISetSamplerAddress(uint32_t) {}
void GUIGetBackBufferSize(int* width, int* height) {
    *width = *height = 0;
}
void GUISetScissor(const RECT&, bool) {}
void GUIDrawQuad(const FRECT&, const FRECT&, CTextureContainer*, const SColor&, uint32_t) {}
CTextureContainer* GUILoadTexture(const char*) {
    return nullptr;
}
void GUIReleaseTexture(CTextureContainer*) {}
POINT GUIReadClientCursor() {
    return GUIMousePoint;
}

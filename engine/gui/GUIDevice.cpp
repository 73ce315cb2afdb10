#include "engine/gui/GUIDevice.h"

#include "engine/core/Engine.h"
#include "engine/core/TextureContainer.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Window.h"

// PORT: the device calls are wired as the device lands; until then drawing does
// nothing and the back buffer counts as empty.
void GUISetSamplerAddress(uint32_t) {}
void GUIGetBackBufferSize(int* width, int* height) {
    *width = *height = 0;
}
void GUISetScissor(const RECT&, bool) {}
void GUIDrawQuad(const FRECT&, const FRECT&, CTextureContainer*, const SColor&, uint32_t) {}

CTextureContainer* GUILoadTexture(const char* path) {
    return CTextureContainer::Load(path, 0);
}

void GUIReleaseTexture(CTextureContainer* texture) {
    CTextureContainer::Release(texture);
}

POINT GUIReadClientCursor() {
    POINT p;
    // Without a window the point stays where it was.
    if (!MainWindow || !GetCursorPos(&p) || !ScreenToClient(MainWindow, &p)) return GUIMousePoint;
    return p;
}

/*
 * Creates, sizes and releases the one shadow-map texture and its depth surface, and reads and
 * writes the scene settings that govern them. The two resources are handled as a pair: a failure
 * to make either drops both. Restoring fills only empty pointers, so a change of size or a scene
 * that forbids shadows has to release first.
 */
#include "engine/scene/ShadowMap.h"

#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"

const int ShadowMapSizes[3] = {2048, 1024, 512};
IGfxTexture* ShadowMapTexture = nullptr;
IGfxSurface* ShadowMapDepthSurface = nullptr;
float ShadowMapFrustumRadius = 80.0f;
float ShadowMapRimRadius = 10.0f;
float ShadowMapDepthBias = 2.5e-5f;
int32_t SceneDisablesShadows = 0;
int32_t ShowShadowMapDebug = 0;

namespace {
constexpr const char* RESTORE_CAPTION = "CShadowMap::RestoreStaticDeviceObjects()";
}  // namespace

// Both bounds are tested before the table is indexed: mode 1 gives 1024, while 3 or -1 gives 0,
// which callers take as no map.
int ShadowMapSize() {
    return ShadowMode >= 0 && ShadowMode < 3 ? ShadowMapSizes[ShadowMode] : 0;
}

// Direct3D 9 refuses to reset a device while default-pool resources are alive, so both must go
// before a reset. Clearing the pointers lets a later restore make them again.
void CShadowMap::ReleaseStaticDeviceObjects() {
    if (ShadowMapTexture) ShadowMapTexture->Release();
    if (ShadowMapDepthSurface) ShadowMapDepthSurface->Release();
    ShadowMapTexture = nullptr;
    ShadowMapDepthSurface = nullptr;
}

void CShadowMap::RestoreStaticDeviceObjects() {
    int size = ShadowMapSize();
    if (size == 0 || SceneDisablesShadows || !Device) return;
    if (!ShadowMapTexture &&
        FAILED(Device->CreateTexture(uint32_t(size), uint32_t(size), 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                     D3DPOOL_DEFAULT, &ShadowMapTexture))) {
        ReleaseStaticDeviceObjects();
        ShowMessageBox(MB_OK, "Failed to create shadow map texture.", nullptr, RESTORE_CAPTION);
        return;
    }
    // The texture may have been made just above; it is released here too, so no texture is left
    // without its depth surface.
    if (!ShadowMapDepthSurface &&
        FAILED(Device->CreateDepthStencilSurface(uint32_t(size), uint32_t(size), D3DFMT_D24S8,
                                                 &ShadowMapDepthSurface))) {
        ReleaseStaticDeviceObjects();
        ShowMessageBox(MB_OK, "Failed to create shadow map Z buffer.", nullptr, RESTORE_CAPTION);
    }
}

void CShadowMap::Recreate() {
    // Without the release, the restore would find both pointers set and keep the old size.
    ReleaseStaticDeviceObjects();
    RestoreStaticDeviceObjects();
}

void LoadShadowSettings(const XMLNode& element) {
    ShadowMapFrustumRadius = CXMLDocument::GetFloat(element, "ShadowMapFrustumRadius", 80.0f);
    ShadowMapRimRadius = CXMLDocument::GetFloat(element, "ShadowMapRimRadius", 10.0f);
    ShadowMapDepthBias = CXMLDocument::GetFloat(element, "ShadowMapDepthBias", 2.5e-5f);
    SceneDisablesShadows = CXMLDocument::GetInt(element, "SceneDisablesShadows", 0);
    // The restore below merely returns when shadows are disabled, so a map left from an earlier
    // scene has to be freed here. With shadows enabled an existing map is kept.
    if (SceneDisablesShadows) CShadowMap::ReleaseStaticDeviceObjects();
    CShadowMap::RestoreStaticDeviceObjects();
}

void SaveShadowSettings(CXMLDocument*, const XMLNode& parent) {
    XMLNode e = CXMLDocument::AddElement(parent, "ShadowMap", nullptr);
    CXMLDocument::SetFloats(e, "ShadowMapFrustumRadius", 1, &ShadowMapFrustumRadius);
    CXMLDocument::SetFloats(e, "ShadowMapRimRadius", 1, &ShadowMapRimRadius);
    CXMLDocument::SetFloats(e, "ShadowMapDepthBias", 1, &ShadowMapDepthBias);
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(SceneDisablesShadows));
    CXMLDocument::SetAttribute(e, "SceneDisablesShadows", text);
}

void DrawShadowMapDebug() {
    if (!ShowShadowMapDebug) return;
    float w = float(BackBufferDesc.Width), h = float(BackBufferDesc.Height);
    const FRECT whole = {0, 0, 1, 1};
    BeginQuadStates();
    // The red quad goes first and the map covers all but its outer 3 pixels: on a back buffer 1000
    // wide, red spans 0 to 300 and the map 3 to 297.
    DrawQuad(FRECT{0, 0, 0.3f * w, 0.3f * h}, whole, nullptr, SColor{1, 0, 0, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
    DrawQuad(FRECT{3, 3, 0.3f * w - 3, 0.3f * h - 3}, whole, ShadowMapTexture, SColor{1, 1, 1, 1},
             TECHNIQUE_DEFAULT_WITH_FADE);
    EndQuadStates();
}

#pragma once
// The shadow map: a square depth texture rendered per camera from the directional
// light (LightMatrix) over a box around the camera's focus. Its size follows
// ShadowMode (0: 2048, 1: 1024, 2: 512, 3: none); a scene's "ShadowMap" element
// sets the box, the rim and the depth bias, or switches shadows off. The game
// runs with ShadowMode 3, so the map is made only where the settings ask for it
// (the developer tools, tests). Main thread, except that the scene loader reads
// the settings while the main thread waits.

#include <cstdint>

class CXMLDocument;
class IGfxSurface;
class IGfxTexture;
class XMLNode;

class CShadowMap {
public:
    // Makes the texture (R32F render target) and the depth surface (D24S8) when
    // shadows are in use and they are missing; a failure shows its box.
    static void RestoreStaticDeviceObjects();
    // Releases both, then RestoreStaticDeviceObjects (after a mode change).
    static void Recreate();
    // Releases both (device invalidate and delete).
    static void ReleaseStaticDeviceObjects();
};

// Edge length by ShadowMode 0..2 (3: no shadow map).
extern const int ShadowMapSizes[3];
extern IGfxTexture* ShadowMapTexture;
extern IGfxSurface* ShadowMapDepthSurface;
extern float ShadowMapFrustumRadius;  // 80
extern float ShadowMapRimRadius;      // 10
extern float ShadowMapDepthBias;      // 2.5e-5
extern int32_t SceneDisablesShadows;  // 0
extern int32_t ShowShadowMapDebug;    // 0; only a developer command toggles it

// The edge length for the current ShadowMode; 0 for none.
int ShadowMapSize();

// A scene's "ShadowMap" element: the three sizes and the switch (each missing one
// back to its default); releases the map when the scene disables shadows, then
// RestoreStaticDeviceObjects.
void LoadShadowSettings(const XMLNode& element);
// The "ShadowMap" element of a saved scene.
void SaveShadowSettings(CXMLDocument* document, const XMLNode& parent);
// After the GUI, while ShowShadowMapDebug is set: the map in a red frame at the
// top left, 0.3 of the back buffer's size.
void DrawShadowMapDebug();

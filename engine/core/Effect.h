#pragma once
// The layer every draw uses: the render-state cache, the device-binding caches,
// the technique table and the one open effect pass, the parameter-error reports,
// the screen quads of the RHW effect, the gamma ramp and the reload of a changed
// effect source. The CGameObject statics of this layer are declared in
// GameObject.h. Main thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxEffect.h"

class CFrameKey;
class CXRef;
class CTextureContainer;

enum : int { TECHNIQUE_COUNT = 61, TECHNIQUE_NAMED = -2 };
extern const char* const TechniqueNames[TECHNIQUE_COUNT];
enum : int {
    TECHNIQUE_ATTACHING_TO_SHIP = 30,
    TECHNIQUE_DEFAULT_RHW = 35,
    TECHNIQUE_DEFAULT_WITH_FADE = 36,
    TECHNIQUE_MOVIE_SURFACE = 51,
    TECHNIQUE_PULSE = 52,
    TECHNIQUE_TEXT = 56,
    TECHNIQUE_TEXT_WITH_FADE = 57,
    TECHNIQUE_PULSE_GLOW = 60,
};

// The cache: 256 entries by render-state number; all ones = nothing cached.
extern uint32_t RenderStateCache[256];
void InvalidateRenderStateCache();

// The binding caches: each calls the device only on a change.
void SetStreamSourceCached(IGfxVertexBuffer* buffer, uint32_t stride);
void SetVertexDeclarationCached(IGfxVertexDeclaration* declaration);
void SetIndicesCached(IGfxIndexBuffer* buffer);
void SetTextureCached(uint32_t stage, IGfxTexture* texture);
IGfxTexture* CachedTexture(uint32_t stage);
// Forgets every binding and the current effect and technique (ReleaseCoreEffects).
void ClearBindingCaches();

// The open effect and its technique number (null and -1 when none is open).
extern CGfxEffect* CurrentEffect;
extern int CurrentTechnique;
// Opens the technique's pass (nothing when it is open already). Draws what a
// recording quad cache holds first (QuadCacheBarrier).
void SetupPass(CGfxEffect* effect, int technique);
// Opens the first pass of a technique by name, one the numbered table does not
// hold (CurrentTechnique is then TECHNIQUE_NAMED); false, with no pass open, when
// the effect has no such technique.
bool SetupNamedPass(CGfxEffect* effect, const char* name);
// Ends the open pass and effect, if any.
void EndOpenEffect();
// The first value of the RHW effect's float parameter `name` as last set, or
// `fallback` without the effect or the parameter. Main thread.
float RHWEffectFloat(const char* name, float fallback);

// Frame statistics (the overlay reads the last frame's copy).
struct SRenderStats {
    uint32_t quadVertices = 0, quadDrawCalls = 0;
    uint32_t vertices = 0, drawCalls = 0;
    uint32_t renderStateChanges = 0, techniqueChanges = 0;
    uint32_t frustumTests = 0, frustumPasses = 0;
    uint32_t shadowFrustumTests = 0, shadowFrustumPasses = 0;
};
extern SRenderStats RenderStats;
extern SRenderStats LastFrameRenderStats;

// The states of screen-space drawing (quads, texts): depth test and writes off,
// alpha blending and testing on; and back to the scene's.
void BeginQuadStates();
void EndQuadStates();

// Screen quads with the RHW effect and the "GUI Quad" buffer; rectangles in
// back-buffer pixels, texture rectangles in 0..1; a null texture (or an entry
// without one) draws white, so the quad shows the plain colour.
void DrawQuad(const FRECT& screen, const FRECT& texture, CTextureContainer* image, const SColor& color,
              int technique);
// Corners: top-left, top-right, bottom-right, bottom-left.
void DrawQuadSkewed(const FRECT& texture, const Vector2 corners[4], CTextureContainer* image,
                    const SColor& color, int technique);
void DrawRotatedQuad(const FRECT& screen, float angle, const FRECT& texture, CTextureContainer* image,
                     const SColor& color, int technique);
void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, CTextureContainer* image,
                    CTextureContainer* mask, const FRECT& maskRect, const SColor& color);
// The same with device textures (a sprite's frame texture, a render target).
void DrawQuad(const FRECT& screen, const FRECT& texture, IGfxTexture* image, const SColor& color,
              int technique);
// Still frames (StillFrame.h): adds to the key what the DrawQuad above draws; false
// when its pixels depend on more than the key holds (techniques reading time or
// pulses, textures that are render targets).
bool AddQuadDrawKey(CFrameKey& key, const FRECT& screen, const FRECT& texture, IGfxTexture* image,
                    const SColor& color, int technique);
void DrawQuadSkewed(const FRECT& texture, const Vector2 corners[4], IGfxTexture* image, const SColor& color,
                    int technique);
void DrawRotatedQuad(const FRECT& screen, float angle, const FRECT& texture, IGfxTexture* image,
                     const SColor& color, int technique);
void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, IGfxTexture* image, IGfxTexture* mask,
                    const FRECT& maskRect, const SColor& color);
// A quad of the movie technique with a colour alpha of 1 covers what is under it,
// and is drawn without blending.
bool Opaque(const SColor& color, int technique);
// Whether DrawQuad of this rectangle maps the image's texels one to one onto
// pixel centres; such quads are drawn with point sampling (the same pixels).
bool MapsTexelsOntoPixels(const FRECT& screen, const FRECT& texture, IGfxTexture* image);
// A literal null texture: the white texture.
inline void DrawQuad(const FRECT& screen, const FRECT& texture, std::nullptr_t, const SColor& color,
                     int technique) {
    DrawQuad(screen, texture, static_cast<IGfxTexture*>(nullptr), color, technique);
}
inline void DrawQuadSkewed(const FRECT& texture, const Vector2 corners[4], std::nullptr_t,
                           const SColor& color, int technique) {
    DrawQuadSkewed(texture, corners, static_cast<IGfxTexture*>(nullptr), color, technique);
}
inline void DrawRotatedQuad(const FRECT& screen, float angle, const FRECT& texture, std::nullptr_t,
                            const SColor& color, int technique) {
    DrawRotatedQuad(screen, angle, texture, static_cast<IGfxTexture*>(nullptr), color, technique);
}
inline void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, std::nullptr_t, IGfxTexture* mask,
                           const FRECT& maskRect, const SColor& color) {
    DrawMaskedQuad(screen, texture, static_cast<IGfxTexture*>(nullptr), mask, maskRect, color);
}
inline void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, std::nullptr_t, CTextureContainer* mask,
                           const FRECT& maskRect, const SColor& color) {
    DrawMaskedQuad(screen, texture, static_cast<CTextureContainer*>(nullptr), mask, maskRect, color);
}
// The two halves of drawing one screen quad, for the quad cache's replay: binds
// the quad buffer and opens the technique's pass; then sets the colour and corners
// (and the mask's, for the masked technique) and draws, with the textures, states
// and pass as they are.
void BeginQuadPass(int technique);
void DrawQuadInPass(const Vector4 corners[6], const SColor& color, const Vector4* maskCorners);
// The six corners DrawQuad sends for a rectangle (x, y, u, v each).
void BuildQuadCorners(const FRECT& screen, const FRECT& texture, Vector4 out[6]);
void BuildSkewedCorners(const FRECT& texture, const Vector2 corners[4], Vector4 out[6]);
void RotateQuadCorners(const FRECT& screen, float angle, Vector2 out[4]);

// Stores the factor (clamped) and sets the ramp (i / 256)^factor on every channel;
// in a window the ramp stays linear.
void SetGamma(float factor);
void BuildGammaRamp(float factor, D3DGAMMARAMP* ramp);

// The reload of a changed effect source (reached from the changed-file handler).
void ReloadEffectSource(const char* path);

// Weak references to the fade ramps (set by the screen fades; null: none).
extern CXRef* ScreenFade;
extern CXRef* SepiaFade;
// 2 draws bounding spheres, 1 collision rectangles (developer input only).
extern int32_t DebugDrawMode;

#pragma once
// Post-processing: each camera's scene is drawn into the camera's render-target
// texture and then to the back buffer by one full-screen pass that applies the
// screen fade, the sepia tone, the bloom glow and the depth pass with animated
// noise. RenderFlags picks the stages: 1 render to texture, 2 bloom, 4 depth of
// field. A set of statics, no object. Main thread.

#include <cstdint>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "platform/WinTypes.h"

class CCamera;
class CTextureContainer;
class IGfxTexture;

enum : int32_t {
    RENDER_TO_TEXTURE = 1,
    RENDER_BLOOM = 2,
    RENDER_DEPTH_OF_FIELD = 4,
};

// What the scene's target shows, from the game layer's cache: its picture (0:
// unknown), and the picture before with the areas where they differ (previous 0:
// not known).
struct SScenePicture {
    uint64_t id = 0, previous = 0;
    std::vector<RECT> changes;
};

struct CPostProcess {
    // "Textures\Noise.png" from the cache (flags 3), with render to texture: a tile
    // of noise with its mirror images beside and below it, so wrap addressing
    // reads what mirror addressing reads of the tile.
    static CTextureContainer* NoiseTexture;
    // Back-buffer sized, with depth of field.
    static IGfxTexture* DepthMap;
    // Back buffer x BloomTextureScale, with bloom: the bright parts, then blurred
    // across, then blurred down.
    static IGfxTexture* BloomLowRes;
    static IGfxTexture* BloomHorizontal;
    static IGfxTexture* BloomVertical;

    static float BloomColorMultiplier;  // 0.7
    static float BloomColorThreshold;   // 0.8
    static float BloomTextureScale;     // 0.5
    static float BloomSampleScale;      // 2.0
    // Point filtering on the stages whose taps all land on texel centres, and
    // clamping where no tap leaves the texture: the same pixels for less work.
    // Off (tests compare), every stage filters bilinearly and mirrors.
    static bool ExactSampling;
    // The depth of field's grain point sampled: it slides by whole texels of the
    // noise instead of between them, each pixel within a third of a level (before
    // rounding) of the bilinear tap, for about a fifth less of the final pass's
    // work. Off (tests compare), the grain is filtered bilinearly.
    static bool GrainPointSampled;
    // The bloom targets are kept from the frame before while the scene's picture
    // is the same (the game layer's cache knows it) and the bloom's parameters
    // too; where the picture changed only in some areas, only the texels those
    // reach are drawn again. Off (tests compare), the bloom is drawn anew whole
    // every frame.
    static bool KeepBloom;
    // The share of the bloom targets' texels the last frame drew: 1 whole, 0 kept.
    static float BloomDrawnShare;

    // Makes what the flags ask for and is missing. A target that cannot be made
    // shows its box and stops the making; the passes that need it are skipped.
    static void RestoreStaticDeviceObjects();
    // Releases the depth map, the bloom targets and the noise texture's reference.
    static void ReleaseStaticDeviceObjects();
    // Before the camera's clear: with render to texture, target 0 is the camera's
    // texture (the back buffer when the camera has none), else the back buffer.
    static void SetRenderTargets(CCamera* camera);
    // After the camera's draw pass: sets "fColor" white; with render to texture,
    // the bloom passes and the depth bindings as the flags say, then the camera's
    // texture to the back buffer through the fading technique.
    static void Render(CCamera* camera);
    // Before the game's draw pass: when nothing has been drawn into the camera's
    // texture since its clear, the depth map is not written (the pass draws at the
    // near plane, which the clear holds) and the final pass uses the depth of
    // field's variant for a flat map.
    static void BeginScreenLayer(CCamera* camera);
    // That variant's technique name for the flags and the sepia value; null
    // without depth of field.
    static const char* NearDepthTechnique(int32_t flags, float sepia);
    // The bright pass and the blurs into the bloom targets, unless they hold the
    // bloom of the picture already, or of the one before (then only where it
    // changed); then stage 3 reads the last.
    static void RenderBloom(CCamera* camera, const SScenePicture& picture = {});
    static void BindDepthOfField();

    // The 13 kernel taps for k = -6 .. 6: (k du, k dv, weight, 0), du the sample
    // scale over the bloom target's width, dv likewise with its height.
    static void BuildBloomKernel(uint32_t backBufferWidth, uint32_t backBufferHeight, Vector4 taps[13]);
    // The bloom target's side for a back-buffer side (truncated).
    static uint32_t BloomSide(uint32_t backBufferSide);
    // The final pass's technique for the flags and the frame's sepia value.
    static int FinalTechnique(int32_t flags, float sepia);
};

// The developer dialog ("Post Process Dialog", resource 131, an in-engine panel,
// engine/editor/EditorDialog.h) that edits the flags and the bloom parameters:
// three check boxes for the flags and four trackbars for the parameters x 100.
// Opens once at a time, at the client area's top-right corner; in full screen
// it opens not and, once a device exists, the refusal is logged.
void ShowPostProcessDialog();

class CEditorDialog;
struct SDialogNotification;
struct SDialogTemplate;

enum : uint16_t {
    IDC_RENDER_TO_TEXTURE = 1035,
    IDC_BLOOM = 1036,
    IDC_DEPTH_OF_FIELD = 1037,
    IDC_BLOOM_COLOR_MULTIPLIER = 1047,  // 10..500
    IDC_BLOOM_COLOR_THRESHOLD = 1048,   // 10..100
    IDC_BLOOM_TEXTURE_SCALE = 1049,     // 10..100
    IDC_BLOOM_SAMPLE_SCALE = 1050,      // 10..500
};
extern const SDialogTemplate PostProcessDialogTemplate;
// The open dialog, null while closed.
extern CEditorDialog* PostProcessDialog;
// A box click: unchecking "Render to Texture" unchecks the other two, RenderFlags
// becomes the boxes' bits, the bloom parameters follow the trackbars and the
// resources are made again. A trackbar moved: the bloom parameters follow, and a
// thumb released remakes the resources (the texture scale may have changed).
int PostProcessDialogProc(CEditorDialog* dialog, const SDialogNotification& notification);

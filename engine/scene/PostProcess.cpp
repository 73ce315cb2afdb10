#include "engine/scene/PostProcess.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/QuadCache.h"
#include "engine/core/Registry.h"
#include "engine/core/SamplerStates.h"
#include "engine/core/StillFrame.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/scene/ScreenFade.h"

CTextureContainer* CPostProcess::NoiseTexture = nullptr;
IGfxTexture* CPostProcess::DepthMap = nullptr;
IGfxTexture* CPostProcess::BloomLowRes = nullptr;
IGfxTexture* CPostProcess::BloomHorizontal = nullptr;
IGfxTexture* CPostProcess::BloomVertical = nullptr;
float CPostProcess::BloomColorMultiplier = 0.7f;
float CPostProcess::BloomColorThreshold = 0.8f;
float CPostProcess::BloomTextureScale = 0.5f;
float CPostProcess::BloomSampleScale = 2.0f;
bool CPostProcess::ExactSampling = true;
bool CPostProcess::KeepBloom = true;
bool CPostProcess::GrainPointSampled = true;
float CPostProcess::BloomDrawnShare = 0;

namespace {

const char* const CAPTION = "CPostProcess::RestoreStaticDeviceObjects()";

bool DepthMapCleared = false;

// What the bloom targets were drawn from: the scene's picture, the targets and
// the parameters. Kept only for a known picture.
struct SBloomSource {
    uint64_t picture = 0;
    IGfxTexture* scene = nullptr;
    IGfxTexture* targets[3] = {};
    float multiplier = 0, threshold = 0, textureScale = 0, sampleScale = 0;
    uint32_t width = 0, height = 0;
    bool exact = false;
    bool operator==(const SBloomSource&) const = default;
} g_bloomSource;

void ReleaseTexture(IGfxTexture*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

// A one-level A8R8G8B8 render target in the default pool; false (and nothing
// kept) when the device refuses it.
bool CreateTarget(uint32_t width, uint32_t height, IGfxTexture*& texture) {
    texture = nullptr;
    if (!Device || FAILED(Device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                D3DPOOL_DEFAULT, &texture))) {
        ReleaseTexture(texture);
        return false;
    }
    return true;
}

void SetTarget(IGfxTexture* texture) {
    IGfxSurface* surface = nullptr;
    if (texture)
        texture->GetSurfaceLevel(0, &surface);
    else
        Device->GetBackBuffer(&surface);
    if (!surface) return;
    Device->SetRenderTarget(0, surface);
    surface->Release();
}

void SetSecondTarget(IGfxTexture* texture) {
    IGfxSurface* surface = nullptr;
    if (texture) texture->GetSurfaceLevel(0, &surface);
    Device->SetRenderTarget(1, surface);
    if (surface) surface->Release();
}

// The sampler states of the passes' stages, kept from before the chain and put
// back after it.
class CSavedSampling {
public:
    CSavedSampling() { m_states.Save(); }
    ~CSavedSampling() { m_states.Restore(); }
    CSavedSampling(const CSavedSampling&) = delete;
    CSavedSampling& operator=(const CSavedSampling&) = delete;

private:
    SSamplerStates<3> m_states;
};

void SetAddressMode(uint32_t stage, uint32_t mode) {
    Device->SetSamplerState(stage, D3DSAMP_ADDRESSU, mode);
    Device->SetSamplerState(stage, D3DSAMP_ADDRESSV, mode);
}

// One stage of a pass: point filtering when every tap lands on a texel centre (the
// value bilinear filtering gives there, for less work), else bilinear; one level.
// Mirror addressing where taps leave the texture, else clamping. With exact
// sampling off, every stage filters as the defaults and mirrors, as it used to.
void SetStageSampling(uint32_t stage, bool texelCentres, bool tapsLeave) {
    if (!CPostProcess::ExactSampling) {
        SetAddressMode(stage, D3DTADDRESS_MIRROR);
        return;
    }
    const uint32_t filter = texelCentres ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    Device->SetSamplerState(stage, D3DSAMP_MINFILTER, filter);
    Device->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter);
    Device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    SetAddressMode(stage, tapsLeave ? D3DTADDRESS_MIRROR : D3DTADDRESS_CLAMP);
}

bool SizeIs(IGfxTexture* texture, uint32_t width, uint32_t height) {
    D3DSURFACE_DESC d{};
    return texture && SUCCEEDED(texture->GetLevelDesc(0, &d)) && d.Width == width && d.Height == height;
}

// The camera's quad covers the back buffer and its texture is the back buffer's
// size: the final pass's taps at the pixel centres, and whole pixels off them,
// land on texel centres of the scene and of the depth map.
bool SceneMapsOneToOne(CCamera* camera) {
    const Vector4& v = camera->m_Viewport;
    return v.x == 0 && v.y == 0 && v.z == 1 && v.w == 1 &&
           SizeIs(camera->m_RenderTarget, BackBufferDesc.Width, BackBufferDesc.Height) &&
           (!CPostProcess::DepthMap || SizeIs(CPostProcess::DepthMap, BackBufferDesc.Width, BackBufferDesc.Height));
}

// The corners of the camera's viewport in back-buffer pixels, for every pass.
Vector4 g_corners[6];

void SetQuadCorners(CCamera* camera) {
    const float w = (float)BackBufferDesc.Width, h = (float)BackBufferDesc.Height;
    // PORT: no half-pixel shift; OpenGL samples texel centres at the pixel centres.
    const FRECT screen = {camera->m_Viewport.x * w, camera->m_Viewport.y * h, camera->m_Viewport.z * w,
                          camera->m_Viewport.w * h};
    BuildQuadCorners(screen, FRECT{0, 0, 1, 1}, g_corners);
    if (FAILED(RHWEffect->SetVectorArray("fVertexData", &g_corners[0].x, 6)))
        CGameObject::SetVectorArray("fVertexData", E_FAIL);
}

// The viewport's quad through the open pass.
void DrawOpenPass() {
    RHWEffect->CommitChanges();
    Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    RenderStats.quadVertices += 4;
    RenderStats.quadDrawCalls += 1;
}

void DrawPass(int technique) {
    SetupPass(RHWEffect, technique);
    DrawOpenPass();
}

bool RendersToTexture(CCamera* camera) {
    return (RenderFlags & RENDER_TO_TEXTURE) && camera && camera->m_RenderTarget;
}

// The final pass with render to texture alone, no sepia and full colour copies the
// camera's whole-screen texture unchanged: then the scene is drawn straight into
// the back buffer and nothing is copied.
bool FinalPassCopiesOnly(CCamera* camera) {
    const Vector4& v = camera->m_Viewport;
    return !(RenderFlags & (RENDER_BLOOM | RENDER_DEPTH_OF_FIELD)) && FrameSepia == 0.0f &&
           FrameColorFade == 1.0f && camera->m_WidthFactor == 1.0f && camera->m_HeightFactor == 1.0f &&
           v.x == 0 && v.y == 0 && v.z == 1 && v.w == 1;
}

// The camera drawing into its texture this frame, and the device's draw count when
// it began: a count unchanged at the final pass means an empty scene.
CCamera* g_sceneCamera = nullptr;
uint64_t g_drawsBeforeScene = 0;

// What has reached the scene's target: draws, and copies (a quad cache's picture,
// put back in part or already there).
uint64_t SceneWork() {
    const SGfxStats& s = Device->GetStats();
    return s.drawCalls + s.copies + QuadCacheSectionsCopied();
}

// The scene's draws have all been screen quads and texts over its clear: the
// depth map holds the near plane everywhere (see BeginScreenLayer).
bool g_nearDepth = false;

// The colour factor the final pass would multiply in.
float FinalColorFactor() { return RHWEffectFloat("fColorFactor", 1); }

// The rectangles of each bloom pass's target (w x h) to draw again when the scene
// (sceneWidth x sceneHeight) changed only inside `areas`: the bright pass's texels
// whose taps reach those pixels, then as far as the blur's taps reach across, then
// down. Outside them each target holds what its pass would draw. False (draw
// whole) when they are many or cover half the targets; `share`, of their texels.
bool BloomRegions(const std::vector<RECT>& areas, uint32_t sceneWidth, uint32_t sceneHeight, uint32_t w,
                  uint32_t h, std::vector<RECT> regions[3], float& share) {
    if (areas.size() > 16 || !sceneWidth || !sceneHeight || !w || !h) return false;
    const float sx = float(w) / float(sceneWidth), sy = float(h) / float(sceneHeight);
    // Six sample scales off, in the bloom's texels, and one more for filtering.
    const int reachX = int(std::ceil(6 * CPostProcess::BloomSampleScale * float(w) /
                                     (float(BackBufferDesc.Width) * CPostProcess::BloomTextureScale))) + 2;
    const int reachY = int(std::ceil(6 * CPostProcess::BloomSampleScale * float(h) /
                                     (float(BackBufferDesc.Height) * CPostProcess::BloomTextureScale))) + 2;
    auto inside = [&](RECT r) {
        return RECT{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, int32_t(w)), std::min(r.bottom, int32_t(h))};
    };
    float area = 0;
    for (const RECT& a : areas) {
        // A bright texel's four taps filter the scene's texels within a texel and
        // a half of its centre.
        const RECT bright = inside({int32_t(std::floor(float(a.left - 1) * sx)) - 2, int32_t(std::floor(float(a.top - 1) * sy)) - 2,
                                    int32_t(std::ceil(float(a.right + 1) * sx)) + 2,
                                    int32_t(std::ceil(float(a.bottom + 1) * sy)) + 2});
        if (bright.right <= bright.left || bright.bottom <= bright.top) continue;
        const RECT across = inside({bright.left - reachX, bright.top, bright.right + reachX, bright.bottom});
        const RECT down = inside({across.left, across.top - reachY, across.right, across.bottom + reachY});
        regions[0].push_back(bright);
        regions[1].push_back(across);
        regions[2].push_back(down);
        area += float(down.right - down.left) * float(down.bottom - down.top);
    }
    share = std::min(1.0f, area / (float(w) * float(h)));
    return share <= 0.5f;
}

}  // namespace

uint32_t CPostProcess::BloomSide(uint32_t backBufferSide) {
    return (uint32_t)((float)backBufferSide * BloomTextureScale);
}

void CPostProcess::BuildBloomKernel(uint32_t width, uint32_t height, Vector4 taps[13]) {
    const float du = BloomSampleScale / ((float)width * BloomTextureScale);
    const float dv = BloomSampleScale / ((float)height * BloomTextureScale);
    for (int k = -6; k <= 6; ++k) {
        // The normal density with standard deviation 2.
        const float weight = std::exp(-(float)(k * k) / 8.0f) / (2.0f * std::sqrt(2.0f * 3.14159265f));
        taps[k + 6] = {(float)k * du, (float)k * dv, weight, 0};
    }
}

int CPostProcess::FinalTechnique(int32_t flags, float sepia) {
    const bool bloom = flags & RENDER_BLOOM, depth = flags & RENDER_DEPTH_OF_FIELD;
    static const int table[2][2][2] = {{{36, 54}, {37, 55}}, {{38, 40}, {39, 41}}};
    return table[depth][bloom][sepia != 0.0f];
}

void CPostProcess::RestoreStaticDeviceObjects() {
    if ((RenderFlags & RENDER_TO_TEXTURE) && !NoiseTexture)
        NoiseTexture = CTextureContainer::Load("Textures\\Noise.png", 3);
    if ((RenderFlags & RENDER_DEPTH_OF_FIELD) && !DepthMap &&
        !CreateTarget(BackBufferDesc.Width, BackBufferDesc.Height, DepthMap)) {
        ShowMessageBox(MB_OK, "Failed to create depth map texture.", nullptr, CAPTION);
        return;
    }
    if (DepthMap && !DepthMapCleared) {
        // Until a scene writes it, all of it is the near plane.
        SetTarget(DepthMap);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        SetTarget(nullptr);
        DepthMapCleared = true;
    }
    if (!(RenderFlags & RENDER_BLOOM)) return;
    const uint32_t w = BloomSide(BackBufferDesc.Width), h = BloomSide(BackBufferDesc.Height);
    struct {
        IGfxTexture** texture;
        const char* failure;
    } const bloom[] = {{&BloomLowRes, "Failed to create low resolution bloom texture."},
                       {&BloomHorizontal, "Failed to create horizontal bloom texture."},
                       {&BloomVertical, "Failed to create vertical bloom texture."}};
    for (const auto& b : bloom) {
        if (*b.texture) continue;
        if (!CreateTarget(w, h, *b.texture)) {
            ShowMessageBox(MB_OK, b.failure, nullptr, CAPTION);
            return;
        }
    }
}

void CPostProcess::ReleaseStaticDeviceObjects() {
    DepthMapCleared = false;
    g_bloomSource = {};
    ReleaseTexture(DepthMap);
    ReleaseTexture(BloomLowRes);
    ReleaseTexture(BloomHorizontal);
    ReleaseTexture(BloomVertical);
    if (NoiseTexture) CTextureContainer::Release(NoiseTexture);
    NoiseTexture = nullptr;
}

void CPostProcess::SetRenderTargets(CCamera* camera) {
    if (!Device) return;
    const bool toTexture = RendersToTexture(camera) && !FinalPassCopiesOnly(camera);
    g_sceneCamera = toTexture ? camera : nullptr;
    g_drawsBeforeScene = SceneWork();
    SetTarget(toTexture ? camera->m_RenderTarget : nullptr);
    // The scene's effects write their depth into the second target.
    SetSecondTarget(toTexture ? DepthMap : nullptr);
}

void CPostProcess::BeginScreenLayer(CCamera* camera) {
    g_nearDepth = false;
    if (!Device || !camera || camera != g_sceneCamera || !DepthMap) return;
    if (SceneWork() != g_drawsBeforeScene) return;
    // Screen quads and texts write the near plane's depth, 0, which the cleared map
    // holds already: the map is left as it is, and the final pass knows it is flat.
    SetSecondTarget(nullptr);
    g_nearDepth = true;
}

const char* CPostProcess::NearDepthTechnique(int32_t flags, float sepia) {
    if (!(flags & RENDER_DEPTH_OF_FIELD)) return nullptr;
    static const char* const names[2][2] = {{"NearDepthOfField", "NearDepthOfFieldSepia"},
                                            {"NearDepthOfFieldBloom", "NearDepthOfFieldSepiaBloom"}};
    return names[(flags & RENDER_BLOOM) != 0][sepia != 0.0f];
}

void CPostProcess::RenderBloom(CCamera* camera, const SScenePicture& picture) {
    const uint32_t w = BloomSide(BackBufferDesc.Width), h = BloomSide(BackBufferDesc.Height);
    SBloomSource source{picture.id,
                        camera->m_RenderTarget,
                        {BloomLowRes, BloomHorizontal, BloomVertical},
                        BloomColorMultiplier,
                        BloomColorThreshold,
                        BloomTextureScale,
                        BloomSampleScale,
                        BackBufferDesc.Width,
                        BackBufferDesc.Height,
                        ExactSampling};
    std::vector<RECT> regions[3];
    bool partial = false;
    BloomDrawnShare = 1;
    if (KeepBloom && picture.id) {
        if (source == g_bloomSource) {
            BloomDrawnShare = 0;
            SetTextureCached(3, BloomVertical);
            return;
        }
        SBloomSource before = source;
        before.picture = picture.previous;
        D3DSURFACE_DESC scene{};
        partial = picture.previous && before == g_bloomSource &&
                  SUCCEEDED(camera->m_RenderTarget->GetLevelDesc(0, &scene)) &&
                  BloomRegions(picture.changes, scene.Width, scene.Height, w, h, regions, BloomDrawnShare);
    }
    if (!partial) BloomDrawnShare = 1;
    g_bloomSource = picture.id ? source : SBloomSource{};
    Vector4 taps[13];
    BuildBloomKernel(BackBufferDesc.Width, BackBufferDesc.Height, taps);
    if (FAILED(RHWEffect->SetVectorArray("vecBloomKernel", &taps[0].x, 13)))
        CGameObject::SetVectorArray("vecBloomKernel", E_FAIL);
    if (FAILED(RHWEffect->SetFloat("fBloomColorMultiplier", BloomColorMultiplier)))
        CGameObject::SetFloat("fBloomColorMultiplier", E_FAIL);
    if (FAILED(RHWEffect->SetFloat("fBloomColorThreshold", BloomColorThreshold)))
        CGameObject::SetFloat("fBloomColorThreshold", E_FAIL);
    // The bright pass's four taps lie half a texel off its pixel centres, on texel
    // centres of a source twice its size; the blurs' taps lie whole sample scales
    // off, on texel centres when the scale is whole and the targets exactly the
    // back buffer's size times the texture scale. The blurs' taps leave the texture.
    const bool halves = SizeIs(camera->m_RenderTarget, 2 * w, 2 * h);
    const bool wholeTaps = BloomSampleScale == std::floor(BloomSampleScale) &&
                           (float)w == (float)BackBufferDesc.Width * BloomTextureScale &&
                           (float)h == (float)BackBufferDesc.Height * BloomTextureScale;
    struct {
        IGfxTexture* target;
        IGfxTexture* source;
        int technique;
        bool texelCentres, tapsLeave;
    } const passes[] = {{BloomLowRes, camera->m_RenderTarget, 32, halves, !halves},
                        {BloomHorizontal, BloomLowRes, 33, wholeTaps, true},
                        {BloomVertical, BloomHorizontal, 34, wholeTaps, true}};
    for (int i = 0; i < 3; ++i) {
        const auto& p = passes[i];
        if (!p.target) continue;
        SetTarget(p.target);
        SetTextureCached(0, p.source);
        SetStageSampling(0, p.texelCentres, p.tapsLeave);
        if (!partial) {
            DrawPass(p.technique);
            continue;
        }
        // Outside the regions the target holds what the pass would draw there.
        SetupPass(RHWEffect, p.technique);
        CGameObject::SetRenderState(1, D3DRS_SCISSORTESTENABLE);
        for (const RECT& r : regions[i]) {
            Device->SetScissorRect(&r);
            DrawOpenPass();
        }
        CGameObject::SetRenderState(0, D3DRS_SCISSORTESTENABLE);
        const RECT all = {0, 0, int32_t(w), int32_t(h)};
        Device->SetScissorRect(&all);
    }
    SetTextureCached(0, nullptr);
    SetTextureCached(3, BloomVertical);
}

void CPostProcess::BindDepthOfField() {
    SetTextureCached(1, DepthMap);
    SetTextureCached(2, NoiseTexture ? NoiseTexture->m_Texture : nullptr);
    CTimer* timer = FindTimer(SIMULATION_TIMER);
    if (FAILED(RHWEffect->SetFloat("fTime", timer ? timer->GetRunningTime() : 0)))
        CGameObject::SetFloat("fTime", E_FAIL);
}

void CPostProcess::Render(CCamera* camera) {
    if (!Device || !RHWEffect) return;
    const float white[4] = {1, 1, 1, 1};
    if (FAILED(RHWEffect->SetVector("fColor", white))) CGameObject::SetVector("fColor", E_FAIL);
    const bool nearDepth = g_nearDepth;
    g_nearDepth = false;
    BloomDrawnShare = 0;
    if (!RendersToTexture(camera) || camera != g_sceneCamera || !GUIQuadBuffer) return;
    // Read before anything reaches the device: the scene's picture, if the game
    // layer's section drew all of it.
    SScenePicture picture;
    picture.id = QuadCachePicture();
    if (!QuadCachePictureChanges(picture.previous, picture.changes)) picture.previous = 0;
    g_sceneCamera = nullptr;
    SetSecondTarget(nullptr);
    // Nothing drawn into the scene, or every final technique fading it to black:
    // the passes would show black, so the viewport is cleared to the empty scene's
    // transparent black instead. (The depth of field's faint grain, at most 4 of
    // 255 levels, is not drawn over an empty or black scene.)
    if (SceneWork() == g_drawsBeforeScene || FinalColorFactor() <= 0.0f) {
        const float w = (float)BackBufferDesc.Width, h = (float)BackBufferDesc.Height;
        const RECT viewport = {(int32_t)(camera->m_Viewport.x * w), (int32_t)(camera->m_Viewport.y * h),
                               (int32_t)(camera->m_Viewport.z * w), (int32_t)(camera->m_Viewport.w * h)};
        SetTarget(nullptr);
        // Held back while the frame may show what the back buffer holds already.
        HoldFrameClear(1, &viewport, D3DCLEAR_TARGET, 0, 1.0f, 0);
        return;
    }

    CGameObject::SetRenderState(D3DZB_FALSE, D3DRS_ZENABLE);
    CGameObject::SetRenderState(0, D3DRS_ZWRITEENABLE);
    // The passes replace their targets' pixels: a part of the scene that nothing
    // drew is black, never the last frame's image.
    CGameObject::SetRenderState(0, D3DRS_ALPHABLENDENABLE);
    const CSavedSampling savedSampling;
    SetStreamSourceCached(GUIQuadBuffer->m_Buffer, 28);
    SetVertexDeclarationCached(GetVertexDeclaration(0));
    SetQuadCorners(camera);

    if (RenderFlags & RENDER_BLOOM) RenderBloom(camera, picture);
    if (RenderFlags & RENDER_DEPTH_OF_FIELD) BindDepthOfField();
    SetTarget(nullptr);
    SetTextureCached(0, camera->m_RenderTarget);
    // Over a flat depth map the depth of field blurs nothing: its variant without
    // the blur's taps gives the same pixels.
    const char* nearTechnique = nearDepth ? NearDepthTechnique(RenderFlags, FrameSepia) : nullptr;
    const bool nearPass = nearTechnique && SetupNamedPass(RHWEffect, nearTechnique);
    // The scene is read at the pixel centres, and by the depth of field's blur
    // two pixels off them; the depth map at the centres; the grain's taps slide.
    const bool oneToOne = SceneMapsOneToOne(camera);
    const bool blurTaps = (RenderFlags & RENDER_DEPTH_OF_FIELD) && !nearPass;
    SetStageSampling(0, oneToOne, blurTaps);
    SetStageSampling(1, oneToOne, false);
    // The noise texture holds its tile with the tile's mirror images: wrapping reads
    // the texels mirroring the tile would, for less work.
    SetAddressMode(2, D3DTADDRESS_WRAP);
    const uint32_t grainFilter = GrainPointSampled ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    Device->SetSamplerState(2, D3DSAMP_MINFILTER, grainFilter);
    Device->SetSamplerState(2, D3DSAMP_MAGFILTER, grainFilter);
    Device->SetSamplerState(2, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    if (nearPass) {
        DrawOpenPass();
    } else {
        DrawPass(FinalTechnique(RenderFlags, FrameSepia));
    }

    CGameObject::SetRenderState(D3DZB_TRUE, D3DRS_ZENABLE);
    CGameObject::SetRenderState(1, D3DRS_ZWRITEENABLE);
    for (uint32_t s = 0; s < 4; ++s) SetTextureCached(s, nullptr);
}

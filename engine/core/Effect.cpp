// Render-state and binding caches, the technique table and the open pass, the
// parameter-error reports, screen quads, the gamma ramp and effect reloads.
#include "engine/core/Effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/QuadCache.h"
#include "engine/core/Registry.h"
#include "engine/core/SamplerStates.h"
#include "engine/core/StillFrame.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"

// The position in this table is the technique number that OpenPass looks up, so an entry may only
// be added or moved together with its constant. Names may repeat, as "Default" does at 16, 35 and
// 59: a name is looked up inside one effect, while the number keeps the cases apart.
const char* const TechniqueNames[TECHNIQUE_COUNT] = {"Not Defined",
                                                     "StaticMesh",
                                                     "StaticMeshEmissive",
                                                     "StaticMeshGlow",
                                                     "StaticMeshJustOneTexture",
                                                     "StaticMeshMiniMapBase",
                                                     "StaticMeshMiniMapBuilding",
                                                     "StaticMeshNormalMap",
                                                     "StaticMeshShadowMap",
                                                     "StaticMeshWithSprite",
                                                     "SkinnedMesh",
                                                     "SkinnedMeshGlow",
                                                     "SkinnedMeshJustOneTexture",
                                                     "SkinnedMeshNormalMap",
                                                     "SkinnedMeshShadowMap",
                                                     "SkinnedMeshWithSprite",
                                                     "Default",
                                                     "DefaultWithShadows",
                                                     "DefaultWithSprite",
                                                     "GlowMesh",
                                                     "Highlight",
                                                     "ShadowMap",
                                                     "ShadowMapAlphaTest",
                                                     "SkyDome",
                                                     "Spline",
                                                     "Sprite",
                                                     "Terrain",
                                                     "TerrainLowQuality",
                                                     "TerrainJustOneTexture",
                                                     "Trail",
                                                     "AttachingToShip",
                                                     "Beam",
                                                     "BloomDownsample",
                                                     "BloomHorizontalBlur",
                                                     "BloomVerticalBlur",
                                                     "Default",
                                                     "DefaultWithFade",
                                                     "DefaultWithFadeAndBloom",
                                                     "DepthOfField",
                                                     "DepthOfFieldBloom",
                                                     "DepthOfFieldSepia",
                                                     "DepthOfFieldSepiaBloom",
                                                     "Explosion",
                                                     "ImageButton",
                                                     "Line",
                                                     "MatchMultiplier",
                                                     "MatchMultiplierWithFade",
                                                     "Meter",
                                                     "MeterWithFade",
                                                     "Minimap",
                                                     "MinimapNoTexture",
                                                     "MovieSurface",
                                                     "Pulse",
                                                     "Scoreboard",
                                                     "SepiaWithFade",
                                                     "SepiaWithFadeAndBloom",
                                                     "Text",
                                                     "TextWithFade",
                                                     "TextWithSepia",
                                                     "Default",
                                                     "PulseGlow"};

// The last value known to be set for each device state, indexed by state number; 0xFFFFFFFF marks
// a state whose value is unknown.
uint32_t RenderStateCache[256];
// The effect whose pass is open now, null when none is. It changes together with CurrentTechnique,
// which is -1 when no pass is open.
CGfxEffect* CurrentEffect = nullptr;
int CurrentTechnique = -1;
SRenderStats RenderStats;
SRenderStats LastFrameRenderStats;
CXRef* ScreenFade = nullptr;
CXRef* SepiaFade = nullptr;
int32_t DebugDrawMode = 0;

namespace {

void OpenPass(CGfxEffect* effect, int technique);

// What the device has bound, kept as plain pointers without a reference. They must be cleared
// before the objects go away, or a new object at an old address would be taken for one that is
// already bound.
IGfxVertexBuffer* g_stream = nullptr;
uint32_t g_streamStride = 0;
IGfxVertexDeclaration* g_declaration = nullptr;
IGfxIndexBuffer* g_indices = nullptr;
IGfxTexture* g_stageTextures[8] = {};
// Fills the cache during static initialisation. Left at zero, it would claim that every state is
// already 0, and the first set to 0 would be dropped.
bool g_cacheFilled = [] {
    InvalidateRenderStateCache();
    return true;
}();

// Handles of the quad parameters, looked up again when the RHW effect changes.
struct SQuadHandles {
    CGfxEffect* effect = nullptr;
    FXHANDLE color = -1, vertexData = -1, maskUV = -1;
} g_quad;

void RefreshQuadHandles() {
    // The effect pointer is the key for the handles, so the three lookups by name run once per
    // effect and not once per quad.
    if (g_quad.effect == RHWEffect) return;
    g_quad.effect = RHWEffect;
    if (!RHWEffect) return;
    g_quad.color = RHWEffect->GetParameterByName("fColor");
    g_quad.vertexData = RHWEffect->GetParameterByName("fVertexData");
    g_quad.maskUV = RHWEffect->GetParameterByName("fMaskUV");
}

// Each failing setter and name is shown once; later failures are only logged, so a
// per-frame draw does not raise a box every frame.
void ReportSetterFailure(const char* function, const char* name) {
    static std::set<std::string> reported;
    char text[512];
    std::snprintf(text, sizeof text, "CGameObject::%s(). %s is invalid.", function, name ? name : "");
    // The key is the whole message, so one parameter failing in two different setters raises two
    // boxes; insert reports true only for the first of equal texts.
    if (reported.insert(text).second)
        ShowMessageBox(MB_OK, text, nullptr, "ERROR");
    else
        LogMessage(text, LOG_ERROR);
}

IGfxTexture* DeviceTexture(CTextureContainer* entry) {
    // A missing container and a container without a texture both give the white texture, so the
    // quad is still drawn, in its plain colour.
    IGfxTexture* t = entry ? entry->m_Texture : nullptr;
    return t ? t : WhiteTexture;
}

// Steps 3 to 7 of a screen quad, after its textures are bound; a recording quad
// cache takes the quad instead (after the pass, so it sees the pass's states).
void SubmitQuad(const Vector4 corners[6], const SColor& color, int technique, const Vector4* maskCorners) {
    // BeginQuadPass and DrawQuadInPass use these three pointers without testing them, so this
    // check guards both.
    if (!Device || !RHWEffect || !GUIQuadBuffer) return;
    BeginQuadPass(technique);
    if (RecordQuad(corners, color, technique, maskCorners)) return;
    DrawQuadInPass(corners, color, maskCorners);
}

}  // namespace

void BeginQuadPass(int technique) {
    // Opens the pass through OpenPass and not SetupPass, whose barrier would make a recording quad
    // cache draw its quads before each new one and so never gather any.
    SetStreamSourceCached(GUIQuadBuffer->m_Buffer, 28);
    SetVertexDeclarationCached(GetVertexDeclaration(0));
    OpenPass(RHWEffect, technique);
}

void DrawQuadInPass(const Vector4 corners[6], const SColor& color, const Vector4* maskCorners) {
    // The pass must already be open. The six corners travel as effect parameters, not through the
    // vertex buffer, so the same GUI quad buffer serves every quad and is never rewritten.
    RefreshQuadHandles();
    if (FAILED(RHWEffect->SetVector(g_quad.color, &color.r))) ReportSetterFailure("SetVector", "fColor");
    // The count is in vectors, not floats: 6 corners of 4 floats, 24 floats in all.
    if (FAILED(RHWEffect->SetVectorArray(g_quad.vertexData, &corners[0].x, 6)))
        ReportSetterFailure("SetVectorArray", "fVertexData");
    // Without mask corners fMaskUV keeps its earlier value, which only matters to a technique that
    // reads it.
    if (maskCorners && FAILED(RHWEffect->SetVectorArray(g_quad.maskUV, &maskCorners[0].x, 6)))
        ReportSetterFailure("SetVectorArray", "fMaskUV");
    // Parameters set after BeginPass reach the device only through CommitChanges. Without it the
    // second quad of a shared pass would be drawn with the corners and colour of the first.
    RHWEffect->CommitChanges();
    const uint64_t stamp = QuadCacheTargetStamp();
    Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    NoteQuadCacheDraw(CornersBox(corners), stamp);
    RenderStats.quadVertices += 6;
    RenderStats.quadDrawCalls += 1;
}

void BeginQuadStates() {
    // SetRenderState takes the value first and the state second, the reverse of the device's own
    // call.
    CGameObject::SetRenderState(D3DZB_FALSE, D3DRS_ZENABLE);
    CGameObject::SetRenderState(0, D3DRS_ZWRITEENABLE);
    CGameObject::SetRenderState(1, D3DRS_ALPHABLENDENABLE);
    CGameObject::SetRenderState(1, D3DRS_ALPHATESTENABLE);
}
void EndQuadStates() {
    // Sets fixed values and does not bring back what was there before BeginQuadStates. Code that
    // draws after a quad finds depth test and depth writes on, blending and alpha test off,
    // whatever it had set earlier.
    CGameObject::SetRenderState(D3DZB_TRUE, D3DRS_ZENABLE);
    CGameObject::SetRenderState(1, D3DRS_ZWRITEENABLE);
    CGameObject::SetRenderState(0, D3DRS_ALPHABLENDENABLE);
    CGameObject::SetRenderState(0, D3DRS_ALPHATESTENABLE);
}

// ---------------------------------------------------------------------------------
// Caches

void InvalidateRenderStateCache() {
    // Every byte 0xFF makes every entry 0xFFFFFFFF, the unknown mark. It differs from ordinary
    // state values, so the next set of each state is sent to the device instead of being skipped.
    std::memset(RenderStateCache, 0xFF, sizeof RenderStateCache);
}

// Keeps the cache true when an effect pass sets states of its own.
static void OnEffectState(uint32_t state, uint32_t value) {
    // Without this, a state changed by a pass would leave an old value in the cache, and a later
    // SetRenderState of that old value would be skipped although the device holds another.
    if (state < 256) RenderStateCache[state] = value;
}
static bool g_observerSet = [] {
    CGfxEffect::SetStateObserver(OnEffectState);
    return true;
}();

void CGameObject::SetRenderState(uint32_t value, uint32_t state) {
    // The cache is compared before the device is tested, but written only after a successful set.
    // A call made while there is no device therefore leaves no trace and is sent when it is
    // repeated later.
    if (state >= 256 || RenderStateCache[state] == value) return;
    if (!Device) return;
    ++RenderStats.renderStateChanges;
    if (FAILED(Device->SetRenderState(state, value))) {
        // Mended: the box comes once per state and value; a draw repeating the
        // refused value every frame would otherwise show it every frame.
        static std::set<uint64_t> refused;
        // The key holds the state in the upper 32 bits and the value in the lower: state 7 with
        // value 1 gives 0x700000001. The cast comes first because shifting a 32-bit number by 32
        // is undefined.
        if (refused.insert((uint64_t)state << 32 | value).second)
            ShowMessageBox(MB_OK, "CGameObject::SetRenderState().", nullptr, "ERROR");
        else
            LogMessage("CGameObject::SetRenderState().", LOG_ERROR);
        // Mended: a value the device refused is not cached, so the next set is sent again.
        RenderStateCache[state] = 0xFFFFFFFFu;
        return;
    }
    RenderStateCache[state] = value;
}

void SetStreamSourceCached(IGfxVertexBuffer* buffer, uint32_t stride) {
    // The stride is compared too, since the same buffer read with another stride is a different
    // binding. Unlike render states, bindings are recorded even when there is no device, so
    // ClearBindingCaches has to run before a new device is used.
    if (buffer == g_stream && stride == g_streamStride) return;
    g_stream = buffer;
    g_streamStride = stride;
    if (Device) Device->SetStreamSource(0, buffer, 0, stride);
}

void SetVertexDeclarationCached(IGfxVertexDeclaration* declaration) {
    if (declaration == g_declaration) return;
    g_declaration = declaration;
    if (Device) Device->SetVertexDeclaration(declaration);
}

void SetIndicesCached(IGfxIndexBuffer* buffer) {
    if (buffer == g_indices) return;
    g_indices = buffer;
    if (Device) Device->SetIndices(buffer);
}

void SetTextureCached(uint32_t stage, IGfxTexture* texture) {
    // Stages from 8 up are ignored, neither recorded nor sent. A texture bound directly on the
    // device would leave this record false, so bindings should go through here.
    if (stage >= 8 || g_stageTextures[stage] == texture) return;
    g_stageTextures[stage] = texture;
    if (Device) Device->SetTexture(stage, texture);
}

IGfxTexture* CachedTexture(uint32_t stage) {
    // Null means either that nothing is recorded for the stage or that the stage is out of range.
    return stage < 8 ? g_stageTextures[stage] : nullptr;
}

void ClearBindingCaches() {
    // The device is unbound before the records are wiped, because the loop needs them to know
    // which stages hold a texture. A Direct3D device keeps a reference to what is bound, so
    // resources left bound would outlive their release.
    if (Device) {
        for (uint32_t s = 0; s < 8; ++s)
            if (g_stageTextures[s]) Device->SetTexture(s, nullptr);
        Device->SetStreamSource(0, nullptr, 0, 0);
        Device->SetVertexDeclaration(nullptr);
        Device->SetIndices(nullptr);
    }
    g_stream = nullptr;
    g_streamStride = 0;
    g_declaration = nullptr;
    g_indices = nullptr;
    for (auto& t : g_stageTextures) t = nullptr;
    CurrentEffect = nullptr;
    CurrentTechnique = -1;
    // Forgetting the effect pointer forces a fresh handle lookup, even if the next RHW effect
    // happens to be created at the same address.
    g_quad = SQuadHandles{};
}

// ---------------------------------------------------------------------------------
// Techniques and passes

HRESULT CGameObject::SetTechnique(CGfxEffect* effect, const char* name) {
    // A null effect takes the same path as an unknown name: a box and a failure code. The change
    // counter goes up in either case.
    HRESULT hr = effect ? effect->SetTechnique(name) : D3DERR_INVALIDCALL;
    if (FAILED(hr)) {
        char text[400];
        std::snprintf(text, sizeof text, "CGameObject::SetTechnique(). %s is invalid.", name ? name : "");
        ShowMessageBox(MB_OK, text, nullptr, "ERROR");
    }
    ++RenderStats.techniqueChanges;
    return hr;
}

void EndOpenEffect() {
    // EndPass has to come before End. With no pass open nothing is called, so this may be called
    // at any time and more than once.
    if (CurrentEffect) {
        CurrentEffect->EndPass();
        CurrentEffect->End();
    }
    CurrentEffect = nullptr;
    CurrentTechnique = -1;
}

float RHWEffectFloat(const char* name, float fallback) {
    static std::vector<float> v;  // kept: read on every frame
    // The fallback covers a missing effect, a failed read and an empty result; of several values
    // only the first is returned.
    return RHWEffect && RHWEffect->GetFloats(name, v) && !v.empty() ? v[0] : fallback;
}

namespace {

// Leaves the requested pass open for the draws that follow. Nothing closes it after a draw: it
// ends when another effect or technique is asked for, or when EndOpenEffect is called.
void OpenPass(CGfxEffect* effect, int technique) {
    if (technique >= TECHNIQUE_COUNT || technique < 0) {
        ShowMessageBox(MB_OK, "The argument technique is out of bounds.", nullptr, "SetupPass() Error");
        return;
    }
    // Consecutive draws with the same effect and technique share one open pass, so their parameter
    // changes need CommitChanges to take effect.
    if (effect == CurrentEffect && technique == CurrentTechnique) return;
    EndOpenEffect();
    // A null effect is a way to close the open pass: the old one has ended and nothing new starts.
    if (!effect) return;
    CGameObject::SetTechnique(effect, TechniqueNames[technique]);
    CurrentEffect = effect;
    CurrentTechnique = technique;
    uint32_t passes = 0;
    // With this flag End does not put the device's states back, so whatever the pass sets stays in
    // force. That is why OnEffectState has to copy those values into the cache. The pass count is
    // not used; only pass 0 is opened.
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
}

}  // namespace

bool SetupNamedPass(CGfxEffect* effect, const char* name) {
    QuadCacheBarrier();
    // The open pass is ended before the checks, so a false result leaves no pass open and the
    // caller must not draw. An unknown name gives no box here, unlike in OpenPass.
    EndOpenEffect();
    if (!effect || !name || FAILED(effect->SetTechnique(name))) return false;
    ++RenderStats.techniqueChanges;
    CurrentEffect = effect;
    // All named techniques share this one number, so two names cannot be told apart by it; for
    // that reason the pass is opened anew on every call, even for the same name.
    CurrentTechnique = TECHNIQUE_NAMED;
    uint32_t passes = 0;
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
    return true;
}

void SetupPass(CGfxEffect* effect, int technique) {
    // Every draw but the screen quads' opens a pass here: a recording quad cache
    // draws its quads first, so the order stays.
    QuadCacheBarrier();
    OpenPass(effect, technique);
}

// The reports: callers set parameters on the effect and call these on failure.
#define SETTER_REPORT(fn)                             \
    void CGameObject::fn(const char* name, HRESULT) { \
        ReportSetterFailure(#fn, name);               \
    }
// Each line defines one member that passes its own name on as text, so SetInt reports
// "CGameObject::SetInt()". The HRESULT has no name in the macro and does not appear in the
// message.
SETTER_REPORT(SetInt)
SETTER_REPORT(SetIntArray)
SETTER_REPORT(SetFloat)
SETTER_REPORT(SetFloatArray)
SETTER_REPORT(SetVector)
SETTER_REPORT(SetVectorArray)
SETTER_REPORT(SetMatrix)
SETTER_REPORT(SetMatrixArray)
#undef SETTER_REPORT

// ---------------------------------------------------------------------------------
// Screen quads

void BuildQuadCorners(const FRECT& s, const FRECT& t, Vector4 out[6]) {
    // The order is top left, top right, bottom right, bottom left, which BuildSkewedCorners
    // expects.
    Vector2 corners[4] = {{s.left, s.top}, {s.right, s.top}, {s.right, s.bottom}, {s.left, s.bottom}};
    BuildSkewedCorners(t, corners, out);
}

void BuildSkewedCorners(const FRECT& t, const Vector2 c[4], Vector4 out[6]) {
    // Each vector carries the position in x and y and the texture coordinate in z and w. The
    // triangles are tl, tr, br and tl, br, bl. A screen rectangle from (10, 20) to (110, 70) with
    // the whole texture gives out[0] = (10, 20, 0, 0), out[2] = (110, 70, 1, 1) and out[5] = (10,
    // 70, 0, 1).
    const Vector4 tl = {c[0].x, c[0].y, t.left, t.top}, tr = {c[1].x, c[1].y, t.right, t.top};
    const Vector4 br = {c[2].x, c[2].y, t.right, t.bottom}, bl = {c[3].x, c[3].y, t.left, t.bottom};
    out[0] = tl;
    out[1] = tr;
    out[2] = br;
    out[3] = tl;
    out[4] = br;
    out[5] = bl;
}

void RotateQuadCorners(const FRECT& s, float angle, Vector2 out[4]) {
    // Turns each corner about the centre of the rectangle, with the angle in radians. For a
    // rectangle from (0, 0) to (4, 2) and a quarter turn the centre is (2, 1), and the top left
    // corner, at (-2, -1) from it, lands on (3, -1): clockwise where y grows downwards.
    float cx = (s.left + s.right) * 0.5f, cy = (s.top + s.bottom) * 0.5f;
    float c = std::cos(angle), sn = std::sin(angle);
    const Vector2 in[4] = {{s.left, s.top}, {s.right, s.top}, {s.right, s.bottom}, {s.left, s.bottom}};
    for (int i = 0; i < 4; ++i) {
        float dx = in[i].x - cx, dy = in[i].y - cy;
        out[i] = {cx + c * dx - sn * dy, cy + sn * dx + c * dy};
    }
}

// Every quad technique blends by the source alpha, which the colour's alpha
// scales: a quad of alpha 0 changes no pixel and is not drawn.
bool Invisible(const SColor& color) {
    // Written as a negation so that NaN counts as invisible too, along with zero and negative
    // alpha.
    return !(color.a > 0.0f);
}

// The movie technique writes alpha 1 times the colour's: with a colour alpha of 1
// blending would give the source itself, so the quad is drawn without it.
bool Opaque(const SColor& color, int technique) {
    return technique == TECHNIQUE_MOVIE_SURFACE && color.a >= 1.0f;
}

namespace {

void DrawQuadCorners(const FRECT& texture, const Vector2 corners[4], IGfxTexture* image, const SColor& color,
                     int technique, bool pointSampled) {
    // The common path of unmasked quads: states, texture and filters are set first, then
    // SubmitQuad opens the pass and draws or records. The order matters, because a recording cache
    // takes the quad with the states in force at that moment.
    if (Invisible(color)) return;
    BeginQuadStates();
    // Has to follow BeginQuadStates, which turns blending on. EndQuadStates turns it off in either
    // case, so nothing needs undoing.
    if (Opaque(color, technique)) CGameObject::SetRenderState(0, D3DRS_ALPHABLENDENABLE);
    SetTextureCached(0, image ? image : WhiteTexture);
    SSamplerStates<1> saved{};
    // Device is used below without a test: pointSampled is true only when DrawQuad has found a
    // device. The filters are put back after the draw, so later draws on stage 0 are not point
    // sampled by accident.
    if (pointSampled) {
        saved.Save();
        Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    Vector4 v[6];
    BuildSkewedCorners(texture, corners, v);
    SubmitQuad(v, color, technique, nullptr);
    if (pointSampled) saved.Restore();
    EndQuadStates();
}

bool Whole(float v) {
    return v == std::floor(v);
}

}  // namespace

// A quad on whole pixels whose texture rectangle has one texel a pixel, from a
// texel edge (upright or turned): every pixel centre falls on a texel centre,
// where filtering has nothing to mix, so point sampling gives the same pixels.
bool MapsTexelsOntoPixels(const FRECT& screen, const FRECT& texture, IGfxTexture* image) {
    if (!image) return false;
    D3DSURFACE_DESC d{};
    if (FAILED(image->GetLevelDesc(0, &d))) return false;
    // For example, a screen width of 64 and a 256 texel wide texture shown from 0.25 to 0.5 give
    // u0 = 64 and u1 = 128, which is 64 texels on 64 pixels.
    const float w = screen.right - screen.left, h = screen.bottom - screen.top;
    const float u0 = texture.left * float(d.Width), u1 = texture.right * float(d.Width);
    const float v0 = texture.top * float(d.Height), v1 = texture.bottom * float(d.Height);
    // The comparisons are exact, so a rounding error in the texture rectangle only means that the
    // usual filtering is kept. fabs lets mirrored rectangles pass. u1 and v1 need no test of their
    // own: a whole start plus a whole width is whole.
    return w > 0 && h > 0 && Whole(screen.left) && Whole(screen.top) && Whole(screen.right) &&
           Whole(screen.bottom) && std::fabs(u1 - u0) == w && std::fabs(v1 - v0) == h && Whole(u0) &&
           Whole(v0);
}

void DrawQuadSkewed(const FRECT& texture, const Vector2 corners[4], IGfxTexture* image, const SColor& color,
                    int technique) {
    // Free corners are never tested for an exact texel fit, so such quads, rotated ones included,
    // keep the filters already set.
    DrawQuadCorners(texture, corners, image, color, technique, false);
}

void DrawQuad(const FRECT& screen, const FRECT& texture, IGfxTexture* image, const SColor& color,
              int technique) {
    const Vector2 corners[4] = {{screen.left, screen.top},
                                {screen.right, screen.top},
                                {screen.right, screen.bottom},
                                {screen.left, screen.bottom}};
    DrawQuadCorners(texture, corners, image, color, technique,
                    Device && MapsTexelsOntoPixels(screen, texture, image));
}

bool AddQuadDrawKey(CFrameKey& key, const FRECT& screen, const FRECT& texture, IGfxTexture* image,
                    const SColor& color, int technique) {
    // Every refusal comes before the first Add, so a false result leaves the key as it was.
    if (!QuadTechniqueIsRepeatable(technique)) return false;
    IGfxTexture* t = image ? image : WhiteTexture;
    D3DSURFACE_DESC d{};
    if (t && FAILED(t->GetLevelDesc(0, &d))) return false;
    // Drawing into a render target leaves its content id as it was.
    if (d.Usage & D3DUSAGE_RENDERTARGET) return false;
    // The key takes in what decides the quad's pixels. The pointer alone would not do for the
    // texture, since its contents can be rewritten in place; the content id tells those apart.
    // With no texture at all the id and the description count as 0.
    key.Add(screen);
    key.Add(texture);
    key.Add(t);
    key.Add(t ? t->GetContentId() : 0);
    key.Add(d.Width);
    key.Add(d.Height);
    key.Add(d.Format);
    key.Add(color);
    key.Add(technique);
    return true;
}

void DrawRotatedQuad(const FRECT& screen, float angle, const FRECT& texture, IGfxTexture* image,
                     const SColor& color, int technique) {
    Vector2 corners[4];
    // Only the positions turn. The texture rectangle stays upright and each corner keeps its own
    // coordinate, so the image turns with the quad.
    RotateQuadCorners(screen, angle, corners);
    DrawQuadSkewed(texture, corners, image, color, technique);
}

void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, IGfxTexture* image, IGfxTexture* mask,
                    const FRECT& maskRect, const SColor& color) {
    if (Invisible(color)) return;
    BeginQuadStates();
    // Mended: both stages go through the stage cache, so it stays true and the next
    // quad never finds a stale texture recorded as bound.
    SetTextureCached(0, image ? image : WhiteTexture);
    // A null mask is bound as it is, with no white texture in its place, unlike the image on stage
    // 0.
    SetTextureCached(1, mask);
    Vector4 v[6], m[6];
    BuildQuadCorners(screen, texture, v);
    BuildQuadCorners(screen, maskRect, m);
    // BuildQuadCorners leaves the mask coordinates in z and w, while fMaskUV is filled with them
    // in x and y. A corner (10, 70, 0, 1) becomes (0, 1, 0, 0), and the position is dropped
    // because v already carries it.
    for (auto& c : m) c = {c.z, c.w, 0, 0};
    SubmitQuad(v, color, TECHNIQUE_ATTACHING_TO_SHIP, m);
    // Stage 1 is emptied after the quad, so the mask does not stay bound for later draws.
    SetTextureCached(1, nullptr);
    EndQuadStates();
}

void DrawQuadSkewed(const FRECT& texture, const Vector2 corners[4], CTextureContainer* image,
                    const SColor& color, int technique) {
    DrawQuadSkewed(texture, corners, DeviceTexture(image), color, technique);
}

void DrawQuad(const FRECT& screen, const FRECT& texture, CTextureContainer* image, const SColor& color,
              int technique) {
    DrawQuad(screen, texture, DeviceTexture(image), color, technique);
}

void DrawRotatedQuad(const FRECT& screen, float angle, const FRECT& texture, CTextureContainer* image,
                     const SColor& color, int technique) {
    DrawRotatedQuad(screen, angle, texture, DeviceTexture(image), color, technique);
}

void DrawMaskedQuad(const FRECT& screen, const FRECT& texture, CTextureContainer* image,
                    CTextureContainer* mask, const FRECT& maskRect, const SColor& color) {
    DrawMaskedQuad(screen, texture, DeviceTexture(image), mask ? mask->m_Texture : nullptr, maskRect, color);
}

// ---------------------------------------------------------------------------------
// Gamma and reloads

void BuildGammaRamp(float factor, D3DGAMMARAMP* ramp) {
    for (int i = 0; i < 256; ++i) {
        // Dividing by 256 means the last entry stays below full: at factor 1 entry 128 gives 32767
        // and entry 255 gives 65279. A larger factor darkens the middle tones: at 2, entry 128
        // falls to 16383.
        double e = std::pow(i / 256.0, (double)factor) * 65535.0;
        // Converting a double outside the range of uint16_t is undefined, so the value is limited
        // before the cast. A negative factor makes entry 0 infinite, which ends as 65535.
        if (e < 0) e = 0;
        if (e > 65535) e = 65535;
        ramp->red[i] = ramp->green[i] = ramp->blue[i] = (uint16_t)e;
    }
}

void SetGamma(float factor) {
    // The clamped factor is stored before the device is tested, so a setting made without a device
    // is kept.
    GammaFactor = ClampGamma(factor);
    if (!Device) return;
    // PORT: Direct3D applies the ramp only to a full-screen device; a window keeps
    // the desktop's colours (the options screen greys the slider out there).
    D3DGAMMARAMP ramp;
    BuildGammaRamp(Windowed ? 1.0f : GammaFactor, &ramp);
    Device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}

void ReloadEffectSource(const char* path) {
    std::string p = path ? path : "";
    int found = -1;
    // The name may stand anywhere in the path, and the first match in load order wins. An effect
    // that is recognised but not loaded is reported like an unknown file, as there is nothing to
    // replace.
    for (int i = 0; i < CORE_EFFECT_COUNT && found < 0; ++i)
        if (p.find(std::string(CoreEffectNames[i]) + ".fx") != std::string::npos) found = i;
    CGfxEffect** slot = found >= 0 ? CoreEffectSlot(found) : nullptr;
    if (!slot || !*slot) {
        char text[600];
        std::snprintf(text, sizeof text, "%s is not a recognized shader file.", p.c_str());
        ShowMessageBox(MB_OK, text, nullptr, "ERROR: Unrecognized .fx file");
        return;
    }
    CGfxEffect* fresh = nullptr;
    std::string errors;
    // The new effect is compiled into its own pointer, so the old one stays in use if this fails.
    if (!Device || FAILED(CompileEffectFile(Device, p.c_str(), &fresh, &errors))) {
        ShowMessageBox(MB_OK, errors.empty() ? "NULL effect file (pathname)." : errors.c_str(), nullptr,
                       "ERROR: Shader can't compile. Reverting.");
        return;
    }
    // The old effect's pass must be closed before it is released. Since both effects exist at once
    // until here, their addresses differ, and RefreshQuadHandles notices a replaced RHW effect.
    // The slot is the global pointer itself, so the next draw uses the new effect.
    EndOpenEffect();
    (*slot)->Release();
    *slot = fresh;
    CurrentEffect = nullptr;
    CurrentTechnique = -1;
}

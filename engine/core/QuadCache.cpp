#include "engine/core/QuadCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/SamplerStates.h"


namespace {

// The render states and the sampler states (stages 0 and 1) a quad's pixels
// depend on besides its pass.
constexpr uint32_t kStates[] = {
    D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,       D3DRS_DESTBLEND,        D3DRS_BLENDOP,
    D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA,
    D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAFUNC,      D3DRS_ALPHAREF,         D3DRS_COLORWRITEENABLE,
    D3DRS_BLENDFACTOR,      D3DRS_FILLMODE,       D3DRS_CULLMODE,         D3DRS_ZENABLE,
    D3DRS_STENCILENABLE,    D3DRS_SCISSORTESTENABLE,
};
constexpr size_t kStateCount = sizeof kStates / sizeof kStates[0];

// The quad techniques' parameters besides the colour, corners and fade (time,
// pulses, meters, shimmer), and the texture stages they may read besides stage 0:
// a quad of another technique is drawn with them as they were when it came.
const char* const kParameters[] = {"fTime",       "fPulsePeriod", "fPulseVelocity",     "fPulseThreshold",
                                   "fPulsePower", "fMeterLevel",  "fShimmerAmplitude", "fShimmerFrequency",
                                   "bShimmer"};
constexpr size_t kParameterCount = sizeof kParameters / sizeof kParameters[0];
constexpr uint32_t kStages = 4;


// Techniques whose pixels depend only on the colour, corners, textures and the
// screen fade (the others read time, meters or pulse parameters).
bool Repeatable(int technique) {
    switch (technique) {
        case 30:  // AttachingToShip (with its mask)
        case 35:  // Default
        case 36:  // DefaultWithFade
        case 43:  // ImageButton
        case 44:  // Line
        case 49:  // Minimap
        case 50:  // MinimapNoTexture
        case 51:  // MovieSurface (a new frame is a new content id)
        case 53:  // Scoreboard
        case 54:  // SepiaWithFade
            return true;
    }
    return false;
}

bool IsRenderTarget(IGfxTexture* t) {
    D3DSURFACE_DESC d{};
    return t && SUCCEEDED(t->GetLevelDesc(0, &d)) && (d.Usage & D3DUSAGE_RENDERTARGET);
}

bool Overlaps(const FRECT& a, const FRECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

float Area(const FRECT& r) { return std::max(0.0f, r.right - r.left) * std::max(0.0f, r.bottom - r.top); }

// The pixels a quad may touch: its box, a pixel wider each way (for corners
// placed on pixel edges), within the target.
RECT PixelBox(const FRECT& b, uint32_t width, uint32_t height) {
    return {std::max(0, int(std::floor(b.left)) - 1), std::max(0, int(std::floor(b.top)) - 1),
            std::min(int(width), int(std::ceil(b.right)) + 1),
            std::min(int(height), int(std::ceil(b.bottom)) + 1)};
}


CQuadCache* g_recording = nullptr;
// The last section's picture (see QuadCachePicture), its target and the device's
// work right after it.
struct SPicture {
    uint64_t id = 0;
    const void* target = nullptr;  // PixelsId, compared only
    uint64_t work = 0;
    uint64_t previous = 0;  // the picture before, when the changes are known
    std::vector<RECT> changes;
} g_picture;
CQuadCache* g_firstCache = nullptr;
// The device's counts right after RenderFrame's clear, and the target it cleared.
struct SClearMark {
    uint64_t draws = ~0ull, copies = ~0ull, clears = ~0ull;
    const void* target = nullptr;  // PixelsId, compared only
} g_clear;

// Beyond so many boxes the next frame copies whole anyway.
constexpr size_t kMostKeptBoxes = 256;

// RenderFrame's colour clear while a cache's copy is to make it (DeferQuadCacheClear);
// holds a reference.
IGfxSurface* g_pendingClear = nullptr;
// A second colour target bound at RenderFrame's clear (the scene's depth map), as
// that clear or one of its own left it: all 0 while its write stamp is this one.
struct SClearedSecond {
    const void* target = nullptr;  // PixelsId, compared only
    uint64_t stamp = 0;
} g_clearedSecond;

// Surfaces of one texture level are made anew at each GetSurfaceLevel: they are
// the same target by the pixels they show.
const void* PixelsId(const IGfxSurface* s) { return s ? s->GetPixelsId() : nullptr; }

IGfxSurface* CurrentTarget() {
    IGfxSurface* s = nullptr;
    if (FAILED(Device->GetRenderTarget(0, &s)) || !s) return nullptr;
    s->Release();  // the device keeps it bound
    return s;
}

IGfxSurface* SecondTarget() {
    IGfxSurface* s = nullptr;
    if (FAILED(Device->GetRenderTarget(1, &s)) || !s) return nullptr;
    s->Release();
    return s;
}

bool SecondTargetBound() { return SecondTarget() != nullptr; }

bool ViewportIsWhole(uint32_t width, uint32_t height) {
    D3DVIEWPORT9 vp{};
    Device->GetViewport(&vp);
    return vp.X == 0 && vp.Y == 0 && vp.Width == width && vp.Height == height;
}

// The bound colour targets and viewport, bound again when it goes.
struct SBoundTargets {
    IGfxSurface *first = nullptr, *second = nullptr;
    D3DVIEWPORT9 viewport{};
    SBoundTargets() {
        Device->GetRenderTarget(0, &first);
        Device->GetRenderTarget(1, &second);
        Device->GetViewport(&viewport);
    }
    ~SBoundTargets() {
        Device->SetRenderTarget(0, first);
        Device->SetRenderTarget(1, second);
        Device->SetViewport(&viewport);
        if (first) first->Release();
        if (second) second->Release();
    }
    SBoundTargets(const SBoundTargets&) = delete;
    SBoundTargets& operator=(const SBoundTargets&) = delete;
    // Draws go to `target` alone, over all of it.
    static void BindAlone(IGfxSurface* target) {
        Device->SetRenderTarget(0, target);
        Device->SetRenderTarget(1, nullptr);
    }
};

// Screen positions are pixels of the target: the quad and text shaders map
// vecScreenSize onto the viewport.
bool ScreenIsTarget(uint32_t width, uint32_t height) {
    static std::vector<float> v;  // kept: read for every quad and text drawn over a kept target
    return RHWEffect && RHWEffect->GetFloats("vecScreenSize", v) && v.size() >= 2 && v[0] == float(width) &&
           v[1] == float(height);
}

uint64_t DeviceWork() {
    const SGfxStats& s = Device->GetStats();
    return s.drawCalls + s.clears + s.copies;
}

// A quad's cache that has not changed for this many frames, drawn over the copy,
// is worth drawing the cache again for when such quads cover this share of it.
constexpr int kSettledFrames = 30;
// Quads that changed within so many frames are not cached (animated sprites step every few frames).
constexpr int kSteadyFrames = 10;
constexpr float kRedrawShare = 0.03f;
// After drawing the cache anew, so many frames pass before it is drawn anew for a
// quad it holds that changed: a section that keeps changing is drawn as recorded.
constexpr int kRedrawPause = 4;

}  // namespace

struct SEffectParameters {
    float values[kParameterCount] = {};
    bool known[kParameterCount] = {};
    IGfxTexture* textures[kStages] = {};

    void Save() {
        static std::vector<float> v;
        for (size_t i = 0; i < kParameterCount; ++i) {
            known[i] = RHWEffect->GetFloats(kParameters[i], v) && !v.empty();
            values[i] = known[i] ? v[0] : 0;
        }
        for (uint32_t stage = 0; stage < kStages; ++stage) textures[stage] = CachedTexture(stage);
    }
    void Apply() const {
        for (size_t i = 0; i + 1 < kParameterCount; ++i)
            if (known[i]) RHWEffect->SetFloat(kParameters[i], values[i]);
        if (known[kParameterCount - 1]) RHWEffect->SetBool(kParameters[kParameterCount - 1], values[kParameterCount - 1] != 0);
        for (uint32_t stage = 0; stage < kStages; ++stage) SetTextureCached(stage, textures[stage]);
    }
};

// Everything the pixels of one recorded quad depend on, compared as bytes.
struct SQuadKey {
    Vector4 corners[6];
    Vector4 mask[6];
    SColor color;
    int32_t technique;
    int32_t masked;
    uint64_t textures[2];  // the textures' addresses and their content ids
    uint64_t contents[2];
    float colorFactor, sepiaFactor;
    uint32_t states[kStateCount];
    SSamplerStates<2> samplers;
};

struct SQuadRecord {
    SQuadKey key;
    uint64_t hash = 0;
    FRECT bounds{};        // on the target
    FRECT visible{};       // the part of bounds it may change (VisibleBox)
    bool always = false;   // never cached
    SEffectParameters parameters;  // an always-drawn quad's (see kParameters)
    int age = 0;           // frames it has been the same
    IGfxTexture* textures[2] = {};
    bool unknown = false;  // its pixels depend on more than the record (see QuadCachePicture)
    // The key's hash with, for techniques that read more, their parameters and
    // textures: equal for two quads of the same pixels.
    uint64_t picture = 0;
};

// The target a cache last copied into, as that frame left it: the cache's texture
// with the pixel boxes `over` drawn over it, `stamp` its write stamp after the last
// of them. Empty (no cache) when anything else may have been drawn into it.
// `quads` are the cache's quads drawn over it, in order, when each one's pixels
// are known from its record (SQuadRecord::picture); `later` the boxes drawn after.
struct SKeptTarget {
    CQuadCache* cache = nullptr;
    const void* target = nullptr;  // PixelsId, compared only
    uint64_t stamp = 0;
    uint32_t width = 0, height = 0;
    std::vector<RECT> over;
    std::vector<SQuadRecord> quads;
    bool quadsKnown = false;
    std::vector<RECT> later;
};

namespace {

SKeptTarget g_kept;
uint64_t g_sectionsCopied = 0;  // QuadCacheSectionsCopied

// FNV-1a, continued over more bytes.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A quad's SQuadRecord::picture.
uint64_t PictureHash(const SQuadRecord& r) {
    uint64_t h = Mix(1469598103934665603ull, &r.hash, sizeof r.hash);
    if (Repeatable(r.key.technique)) return h;
    h = Mix(h, r.parameters.values, sizeof r.parameters.values);
    h = Mix(h, r.parameters.known, sizeof r.parameters.known);
    for (IGfxTexture* t : r.parameters.textures) {
        const uint64_t texture[2] = {reinterpret_cast<uintptr_t>(t), t ? t->GetContentId() : 0};
        h = Mix(h, texture, sizeof texture);
    }
    return h;
}

// Which blocks of 4 x 4 texels of a texture's top level hold a texel with alpha
// above 0, summed over the rectangles from the top left, so that a query tells
// whether a rectangle of texels is clear (asked of the blocks it reaches into).
// Unknown (never clear) without the pixels or for other formats.
struct SCoverage {
    static constexpr int kShift = 2;
    uint32_t width = 0, height = 0;  // texels
    uint32_t columns = 0, rows = 0;  // blocks
    std::vector<uint32_t> sums;      // (columns + 1) x (rows + 1)

    bool Clear(int x0, int y0, int x1, int y1) const {
        if (sums.empty()) return false;
        constexpr int round = (1 << kShift) - 1;
        x0 = std::clamp(x0, 0, int(width)) >> kShift;
        x1 = (std::clamp(x1, 0, int(width)) + round) >> kShift;
        y0 = std::clamp(y0, 0, int(height)) >> kShift;
        y1 = (std::clamp(y1, 0, int(height)) + round) >> kShift;
        const size_t row = columns + 1;
        return sums[y1 * row + x1] - sums[y0 * row + x1] - sums[y1 * row + x0] + sums[y0 * row + x0] == 0;
    }
};

// By content id: a texture's pixels are read once while they stay the same.
std::unordered_map<uint64_t, SCoverage> g_coverage;

const SCoverage& CoverageOf(IGfxTexture* texture) {
    const uint64_t id = texture->GetContentId();
    auto it = g_coverage.find(id);
    if (it != g_coverage.end()) return it->second;
    if (g_coverage.size() >= 64) g_coverage.clear();
    SCoverage& c = g_coverage[id];
    D3DSURFACE_DESC d{};
    uint32_t pitch = 0;
    const uint8_t* pixels = SUCCEEDED(texture->GetLevelDesc(0, &d)) ? texture->PeekLevel(0, &pitch) : nullptr;
    // A8R8G8B8 keeps alpha in the fourth byte, A8 in its only one.
    const uint32_t step = d.Format == D3DFMT_A8R8G8B8 ? 4 : d.Format == D3DFMT_A8 ? 1 : 0;
    if (!pixels || !step) return c;
    c.width = d.Width;
    c.height = d.Height;
    c.columns = (c.width + (1u << SCoverage::kShift) - 1) >> SCoverage::kShift;
    c.rows = (c.height + (1u << SCoverage::kShift) - 1) >> SCoverage::kShift;
    std::vector<uint8_t> shown(size_t(c.columns) * c.rows, 0);
    for (uint32_t y = 0; y < c.height; ++y) {
        const uint8_t* alpha = pixels + size_t(y) * pitch + (step - 1);
        uint8_t* blocks = &shown[size_t(y >> SCoverage::kShift) * c.columns];
        for (uint32_t x = 0; x < c.width; ++x, alpha += step) blocks[x >> SCoverage::kShift] |= *alpha != 0;
    }
    const size_t row = c.columns + 1;
    c.sums.assign(row * (c.rows + 1), 0);
    for (uint32_t y = 0; y < c.rows; ++y) {
        uint32_t run = 0;
        for (uint32_t x = 0; x < c.columns; ++x) {
            run += shown[size_t(y) * c.columns + x];
            c.sums[(y + 1) * row + x + 1] = c.sums[y * row + x + 1] + run;
        }
    }
    return c;
}

uint32_t KeyState(const SQuadKey& k, uint32_t state) {
    for (size_t i = 0; i < kStateCount; ++i)
        if (kStates[i] == state) return k.states[i];
    return 0;
}

// Whether a quad leaves a pixel as it is wherever the texels it reads there are
// clear: its technique's alpha is its texture's alpha times its colour's (and the
// mask's), and a source alpha of 0 blends to the destination unchanged.
bool ClearTexelsLeavePixels(const SQuadRecord& r) {
    switch (r.key.technique) {
        case 30:  // AttachingToShip
        case 35:  // Default
        case 36:  // DefaultWithFade
        case 43:  // ImageButton
        case 49:  // Minimap
        case 53:  // Scoreboard
        case 54:  // SepiaWithFade
            break;
        default:
            return false;
    }
    const SQuadKey& k = r.key;
    const uint32_t src = KeyState(k, D3DRS_SRCBLEND), dest = KeyState(k, D3DRS_DESTBLEND);
    if (!KeyState(k, D3DRS_ALPHABLENDENABLE) || KeyState(k, D3DRS_BLENDOP) != D3DBLENDOP_ADD ||
        (src != D3DBLEND_SRCALPHA && src != D3DBLEND_ZERO) ||
        (dest != D3DBLEND_INVSRCALPHA && dest != D3DBLEND_ONE))
        return false;
    if (!KeyState(k, D3DRS_SEPARATEALPHABLENDENABLE)) return true;
    const uint32_t destAlpha = KeyState(k, D3DRS_DESTBLENDALPHA);
    return KeyState(k, D3DRS_BLENDOPALPHA) == D3DBLENDOP_ADD &&
           (destAlpha == D3DBLEND_INVSRCALPHA || destAlpha == D3DBLEND_ONE);
}

static_assert(kScreenSamplerStates[0] == D3DSAMP_ADDRESSU && kScreenSamplerStates[1] == D3DSAMP_ADDRESSV &&
              kScreenSamplerStates[3] == D3DSAMP_MINFILTER);

// How a quad drawn upright from inside its texture maps the target's pixels onto
// its top level's texels; false for other quads or textures whose coverage is not known.
struct STexelMap {
    const SCoverage* cover = nullptr;
    float x0 = 0, y0 = 0, u0 = 0, v0 = 0, du = 0, dv = 0;  // texture coordinates at (x0, y0), per pixel
    int margin = 0;                       // texels the filtering of one pixel may reach, each way
    bool clampU = false, clampV = false;  // texels beyond an edge read the edge's (else the far side's)

    bool Of(const SQuadRecord& r) {
        // Top-left, top-right, bottom-right, top-left, bottom-right, bottom-left.
        const Vector4* c = r.key.corners;
        const bool upright = c[0].y == c[1].y && c[2].y == c[5].y && c[0].x == c[5].x && c[1].x == c[2].x &&
                             c[0].w == c[1].w && c[2].w == c[5].w && c[0].z == c[5].z && c[1].z == c[2].z;
        if (!upright || c[1].x <= c[0].x || c[2].y <= c[0].y || !r.textures[0] || !ClearTexelsLeavePixels(r))
            return false;
        for (int i : {0, 2})
            if (c[i].z < 0 || c[i].z > 1 || c[i].w < 0 || c[i].w > 1) return false;  // wrapped or mirrored
        cover = &CoverageOf(r.textures[0]);
        if (cover->sums.empty()) return false;
        // kScreenSamplerStates' order; anisotropic filtering reaches further.
        if (r.key.samplers.values[0][3] == D3DTEXF_ANISOTROPIC) return false;
        clampU = r.key.samplers.values[0][0] == D3DTADDRESS_CLAMP;
        clampV = r.key.samplers.values[0][1] == D3DTADDRESS_CLAMP;
        x0 = c[0].x;
        y0 = c[0].y;
        u0 = c[0].z;
        v0 = c[0].w;
        du = (c[1].z - c[0].z) / (c[1].x - c[0].x);
        dv = (c[2].w - c[0].w) / (c[2].y - c[0].y);
        // The coarser of the two mip levels a pixel may blend has texels of up to
        // 2.4 pixels' worth of texels (with room for the rasteriser's rounding of the
        // level); its bilinear taps reach 1.5 of them from the pixel, and each of them
        // was filtered from one more of them each way (the loader's tent filter).
        const float texelsPerPixel =
            std::max({1.0f, std::abs(du) * float(cover->width), std::abs(dv) * float(cover->height)});
        margin = 2 + int(std::ceil(6 * texelsPerPixel));
        return true;
    }
    // The texels the pixels of the area may read.
    void Texels(const FRECT& area, int& tx0, int& ty0, int& tx1, int& ty1) const {
        const float ua = u0 + (area.left - x0) * du, ub = u0 + (area.right - x0) * du;
        const float va = v0 + (area.top - y0) * dv, vb = v0 + (area.bottom - y0) * dv;
        tx0 = int(std::floor(std::min(ua, ub) * float(cover->width))) - margin;
        tx1 = int(std::ceil(std::max(ua, ub) * float(cover->width))) + margin;
        ty0 = int(std::floor(std::min(va, vb) * float(cover->height))) - margin;
        ty1 = int(std::ceil(std::max(va, vb) * float(cover->height))) + margin;
    }
};

// Whether a quad leaves every pixel of the area untouched: it is drawn upright
// from inside its texture, and the texels its filtering may read there are clear.
bool ClearOver(const SQuadRecord& r, const FRECT& area) {
    STexelMap map;
    if (!map.Of(r)) return false;
    int x0, y0, x1, y1;
    map.Texels(area, x0, y0, x1, y1);
    const int w = int(map.cover->width), h = int(map.cover->height);
    if ((!map.clampU && (x0 < 0 || x1 > w)) || (!map.clampV && (y0 < 0 || y1 > h))) return false;
    return map.cover->Clear(x0, y0, x1, y1);
}

// The part of a quad's box outside which it leaves every pixel untouched: its
// box less the edges where the texels it reads are clear (see ClearOver); the box
// itself when that is not known, empty when the quad shows nothing.
FRECT VisibleBox(const SQuadRecord& r) {
    const FRECT& b = r.bounds;
    STexelMap map;
    if (b.right <= b.left || b.bottom <= b.top || !map.Of(r) || map.du == 0 || map.dv == 0) return b;
    const SCoverage& cover = *map.cover;
    int x0, y0, x1, y1;
    map.Texels(b, x0, y0, x1, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, int(cover.width));
    y1 = std::min(y1, int(cover.height));
    if (x0 >= x1 || y0 >= y1 || cover.Clear(x0, y0, x1, y1)) return {b.left, b.top, b.left, b.top};
    // The texels that are not clear lie within [left, right) x [top, bottom): each
    // edge the last one that keeps all of them (the sums only grow with a rectangle).
    auto search = [](int lo, int hi, auto clear) {  // the first n in [lo, hi] with !clear(n), else hi
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (clear(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    const int left = search(x0, x1, [&](int n) { return cover.Clear(x0, y0, n + 1, y1); });
    const int right = x1 - search(0, x1 - x0, [&](int n) { return cover.Clear(x1 - n - 1, y0, x1, y1); });
    const int top = search(y0, y1, [&](int n) { return cover.Clear(x0, y0, x1, n + 1); });
    const int bottom = y1 - search(0, y1 - y0, [&](int n) { return cover.Clear(x0, y1 - n - 1, x1, y1); });
    // Back to pixels, wider by what the filtering reaches and a pixel more.
    const float reach = float(map.margin + 1);
    auto toX = [&](float t) { return map.x0 + (t / float(cover.width) - map.u0) / map.du; };
    auto toY = [&](float t) { return map.y0 + (t / float(cover.height) - map.v0) / map.dv; };
    const float ax = toX(float(left) - reach), bx = toX(float(right) + reach);
    const float ay = toY(float(top) - reach), by = toY(float(bottom) + reach);
    FRECT v = {std::max(b.left, std::floor(std::min(ax, bx)) - 1),
               std::max(b.top, std::floor(std::min(ay, by)) - 1),
               std::min(b.right, std::ceil(std::max(ax, bx)) + 1),
               std::min(b.bottom, std::ceil(std::max(ay, by)) + 1)};
    if (v.right <= v.left || v.bottom <= v.top) return b;
    // Only what ClearOver vouches for is left out.
    const FRECT strips[] = {{b.left, b.top, v.left, b.bottom},
                            {v.right, b.top, b.right, b.bottom},
                            {v.left, b.top, v.right, v.top},
                            {v.left, v.bottom, v.right, b.bottom}};
    for (const FRECT& s : strips)
        if (s.right > s.left && s.bottom > s.top && !ClearOver(r, s)) return b;
    return v;
}

// Whether two quads' pixels meet, so their order shows.
bool Meet(const SQuadRecord& a, const SQuadRecord& b) {
    if (!Overlaps(a.bounds, b.bounds)) return false;
    const FRECT both = {std::max(a.bounds.left, b.bounds.left), std::max(a.bounds.top, b.bounds.top),
                        std::min(a.bounds.right, b.bounds.right), std::min(a.bounds.bottom, b.bounds.bottom)};
    return !ClearOver(a, both) && !ClearOver(b, both);
}

bool MeetsAny(const std::vector<SQuadRecord>& records, const std::vector<int>& others, const SQuadRecord& r) {
    for (int o : others)
        if (Meet(records[o], r)) return true;
    return false;
}

// An id of everything the quads' pixels come from, in order, on a cleared target
// of that size; 0 when one depends on more than its record.
uint64_t PictureId(const std::vector<SQuadRecord>& records, uint32_t width, uint32_t height) {
    const uint32_t size[2] = {width, height};
    uint64_t h = Mix(1469598103934665603ull, size, sizeof size);
    for (const SQuadRecord& r : records) {
        if (r.unknown) return 0;
        h = Mix(h, &r.picture, sizeof r.picture);
    }
    return h ? h : 1;
}

}  // namespace

bool QuadTechniqueIsRepeatable(int technique) { return Repeatable(technique); }

CQuadCache::CQuadCache() {
    m_nextCache = g_firstCache;
    g_firstCache = this;
}

CQuadCache::~CQuadCache() {
    if (g_recording == this) g_recording = nullptr;
    for (CQuadCache** c = &g_firstCache; *c; c = &(*c)->m_nextCache)
        if (*c == this) {
            *c = m_nextCache;
            break;
        }
    Release();
}

void CQuadCache::ReleaseAll() {
    for (CQuadCache* c = g_firstCache; c; c = c->m_nextCache) c->Release();
    // The device's objects are going: a pending clear is not made.
    if (g_pendingClear) g_pendingClear->Release();
    g_pendingClear = nullptr;
    g_clearedSecond = {};
}

void CQuadCache::Release() {
    if (g_kept.cache == this) g_kept = SKeptTarget{};
    if (m_texture) m_texture->Release();
    m_texture = nullptr;
    m_held.clear();
    m_textureWidth = m_textureHeight = 0;
}

void CQuadCache::SetEnabled(bool enabled) {
    if (!enabled) Release();
    m_enabled = enabled;
}

void NoteQuadCacheClear() {
    if (!Device) return;
    const SGfxStats& s = Device->GetStats();
    g_clear = {s.drawCalls, s.copies, s.clears, PixelsId(CurrentTarget())};
    // The clear reached every bound target's colour, or (deferred) the second one
    // holds it already.
    IGfxSurface* second = SecondTarget();
    const uint64_t stamp = second ? second->GetWriteStamp() : 0;
    g_clearedSecond = stamp ? SClearedSecond{PixelsId(second), stamp} : SClearedSecond{};
}

bool DeferQuadCacheClear() {
    ClearPendingQuadCacheTarget();
    if (!Device || !g_kept.cache || !g_kept.cache->m_enabled) return false;
    IGfxSurface* target = CurrentTarget();
    if (!target || PixelsId(target) != g_kept.target || !ViewportIsWhole(g_kept.width, g_kept.height)) return false;
    // A second target gets its clear now, alone, unless nothing wrote it since
    // the last one: the first one's is left to the cache.
    if (IGfxSurface* second = SecondTarget()) {
        const uint64_t stamp = second->GetWriteStamp();
        if (!stamp) return false;
        if (PixelsId(second) != g_clearedSecond.target || stamp != g_clearedSecond.stamp) {
            SBoundTargets bound;
            bound.BindAlone(second);
            Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        }
    }
    target->AddRef();
    g_pendingClear = target;
    return true;
}

void ClearPendingQuadCacheTarget() {
    IGfxSurface* target = g_pendingClear;
    if (!target) return;
    g_pendingClear = nullptr;
    if (Device) {
        // As RenderFrame would have: the whole target, with nothing else bound (a
        // new target's viewport is all of it).
        SBoundTargets bound;
        bound.BindAlone(target);
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    }
    target->Release();
}

uint64_t QuadCacheTargetStamp() {
    if (!g_kept.cache || !Device) return 0;
    IGfxSurface* target = CurrentTarget();
    return target ? target->GetWriteStamp() : 0;
}

void NoteQuadCacheDraw(const FRECT& box, uint64_t stampBefore) {
    if (!g_kept.cache || !Device) return;
    IGfxSurface* target = CurrentTarget();
    // Into another target; or after a write the cache does not know of, which
    // leaves the stamps unequal.
    if (!target || PixelsId(target) != g_kept.target || stampBefore == 0 || stampBefore != g_kept.stamp) return;
    if (g_kept.over.size() >= kMostKeptBoxes || SecondTargetBound() || !ViewportIsWhole(g_kept.width, g_kept.height) ||
        !ScreenIsTarget(g_kept.width, g_kept.height)) {
        g_kept = SKeptTarget{};
        return;
    }
    const RECT r = PixelBox(box, g_kept.width, g_kept.height);
    if (r.left < r.right && r.top < r.bottom) {
        g_kept.over.push_back(r);
        g_kept.later.push_back(r);
    }
    g_kept.stamp = target->GetWriteStamp();
}

void CQuadCache::Begin() {
    if (g_recording) g_recording->Flush();
    m_records.clear();
    m_flushed = false;
    m_onCleared = false;
    if (!m_enabled || !Device || !RHWEffect) {
        ClearPendingQuadCacheTarget();
        return;
    }
    const SGfxStats& s = Device->GetStats();
    m_onCleared = s.drawCalls == g_clear.draws && s.copies == g_clear.copies && s.clears == g_clear.clears &&
                  PixelsId(CurrentTarget()) == g_clear.target && TargetFits();
    if (!m_onCleared || PixelsId(g_pendingClear) != PixelsId(CurrentTarget())) ClearPendingQuadCacheTarget();
    m_colorFactor = RHWEffectFloat("fColorFactor", 1);
    m_sepiaFactor = RHWEffectFloat("fSepiaFactor", 0);
    m_deviceWork = DeviceWork();
    g_recording = this;
}

bool CQuadCache::TargetFits() {
    IGfxSurface* target = CurrentTarget();
    if (!target) return false;
    D3DSURFACE_DESC d{};
    target->GetDesc(&d);
    D3DVIEWPORT9 vp{};
    Device->GetViewport(&vp);
    m_width = d.Width;
    m_height = d.Height;
    return vp.X == 0 && vp.Y == 0 && vp.Width == d.Width && vp.Height == d.Height;
}

FRECT CornersBox(const Vector4 corners[6]) {
    FRECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 6; ++i) {
        box.left = std::min(box.left, corners[i].x);
        box.right = std::max(box.right, corners[i].x);
        box.top = std::min(box.top, corners[i].y);
        box.bottom = std::max(box.bottom, corners[i].y);
    }
    return box;
}

bool RecordQuad(const Vector4 corners[6], const SColor& color, int technique, const Vector4* mask) {
    if (!g_recording) {
        ClearPendingQuadCacheTarget();  // drawn now: on the cleared target
        return false;
    }
    // Something reached the device past SetupPass since the recording began: draw
    // what is recorded now, so at least the rest keeps its order.
    if (DeviceWork() != g_recording->m_deviceWork) {
        g_recording->Flush();
        return false;
    }
    g_recording->Record(corners, color, technique, mask);
    return true;
}

uint64_t QuadCacheSectionsCopied() { return g_sectionsCopied; }

uint64_t QuadCachePicture() {
    return Device && g_picture.id && PixelsId(CurrentTarget()) == g_picture.target && DeviceWork() == g_picture.work
               ? g_picture.id
               : 0;
}

bool QuadCachePictureChanges(uint64_t& previous, std::vector<RECT>& areas) {
    if (!QuadCachePicture() || !g_picture.previous) return false;
    previous = g_picture.previous;
    areas = g_picture.changes;
    return true;
}

void QuadCacheBarrier() {
    if (g_recording)
        g_recording->Flush();
    else
        ClearPendingQuadCacheTarget();
}

namespace {
bool SameKey(const SQuadRecord& a, const SQuadRecord& b);
}  // namespace

void CQuadCache::Record(const Vector4 corners[6], const SColor& color, int technique, const Vector4* mask) {
    SQuadRecord r;
    SQuadKey& k = r.key;
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    std::memcpy(k.corners, corners, sizeof k.corners);
    if (mask) std::memcpy(k.mask, mask, sizeof k.mask);
    k.masked = mask != nullptr;
    k.color = color;
    k.technique = technique;
    const bool repeatable = Repeatable(technique);
    if (!repeatable) r.parameters.Save();
    r.textures[0] = CachedTexture(0);
    r.textures[1] = mask ? CachedTexture(1) : nullptr;
    for (int i = 0; i < 2; ++i) {
        k.textures[i] = reinterpret_cast<uintptr_t>(r.textures[i]);
        k.contents[i] = r.textures[i] ? r.textures[i]->GetContentId() : 0;
    }
    k.colorFactor = m_colorFactor;
    k.sepiaFactor = m_sepiaFactor;
    for (size_t i = 0; i < kStateCount; ++i) k.states[i] = Device->GetRenderState(kStates[i]);
    k.samplers.Save();
    // Over the key's bytes (zeroed first, so the padding is too).
    r.hash = Mix(1469598103934665603ull, &k, sizeof k);
    const FRECT box = CornersBox(corners);
    r.bounds = {std::max(box.left, 0.0f), std::max(box.top, 0.0f), std::min(box.right, float(m_width)),
                std::min(box.bottom, float(m_height))};
    // Depth, stencil and scissor tests make the pixels depend on more than the key,
    // and so do render targets' textures.
    bool more = IsRenderTarget(r.textures[0]) || IsRenderTarget(r.textures[1]) ||
                Device->GetRenderState(D3DRS_ZENABLE) != D3DZB_FALSE || Device->GetRenderState(D3DRS_STENCILENABLE) ||
                Device->GetRenderState(D3DRS_SCISSORTESTENABLE);
    r.always = !repeatable || more;
    if (!repeatable)
        for (IGfxTexture* t : r.parameters.textures) more = more || IsRenderTarget(t);
    r.unknown = more;
    r.picture = PictureHash(r);
    const SQuadRecord* same = Previous(r);
    r.visible = same ? same->visible : VisibleBox(r);
    m_records.push_back(r);
}

namespace {

// Draws one recorded quad as SubmitQuad would have; `scissored`: only inside the
// scissor rectangle.
void Replay(const SQuadRecord& r, bool scissored = false) {
    if (!Repeatable(r.key.technique)) r.parameters.Apply();
    SetTextureCached(0, r.textures[0]);
    if (r.key.masked) SetTextureCached(1, r.textures[1]);
    BeginQuadPass(r.key.technique);
    for (size_t i = 0; i < kStateCount; ++i) CGameObject::SetRenderState(r.key.states[i], kStates[i]);
    r.key.samplers.Restore();
    if (scissored) CGameObject::SetRenderState(1, D3DRS_SCISSORTESTENABLE);
    DrawQuadInPass(r.key.corners, r.key.color, r.key.masked ? r.key.mask : nullptr);
}

bool SameKey(const SQuadRecord& a, const SQuadRecord& b) {
    return a.hash == b.hash && std::memcmp(&a.key, &b.key, sizeof a.key) == 0;
}

bool Meet(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Joins rectangles that overlap until none do, so that no pixel is in two.
void JoinOverlapping(std::vector<RECT>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (!Meet(rects[i], rects[j])) continue;
                RECT& a = rects[i];
                const RECT& b = rects[j];
                a = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
                rects.erase(rects.begin() + long(j));
                joined = true;
                break;
            }
    }
}

// The disjoint areas of a target of width x height where the quads `held` of
// `records`, drawn in order, give other pixels than the quads `before`.
// `pictures`: quads match only with the same SQuadRecord::picture too.
std::vector<RECT> ChangedAreas(const std::vector<SQuadRecord>& before,
                               const std::vector<SQuadRecord>& records, const std::vector<int>& held,
                               uint32_t width, uint32_t height, bool pictures = false) {
    // The quads of both lists matched in order: a quad of one list is matched
    // with the first same quad of the other after the last match.
    // Outside the boxes of the quads left unmatched on either side, every pixel
    // is drawn by the same quads in the same order, so it keeps its value.
    std::unordered_map<uint64_t, std::vector<size_t>> places;  // before's, by hash
    for (size_t j = 0; j < before.size(); ++j) places[before[j].hash].push_back(j);
    std::vector<RECT> areas;
    auto add = [&](const SQuadRecord& r) {
        const RECT box = PixelBox(r.visible, width, height);
        if (box.left < box.right && box.top < box.bottom) areas.push_back(box);
    };
    size_t next = 0;
    for (int i : held) {
        const SQuadRecord& r = records[i];
        size_t match = before.size();
        auto it = places.find(r.hash);
        if (it != places.end())
            for (size_t j : it->second)
                if (j >= next && SameKey(r, before[j]) && (!pictures || r.picture == before[j].picture)) {
                    match = j;
                    break;
                }
        if (match == before.size()) {
            add(r);  // new
            continue;
        }
        for (; next < match; ++next) add(before[next]);  // gone
        ++next;
    }
    for (; next < before.size(); ++next) add(before[next]);
    JoinOverlapping(areas);
    return areas;
}

// Above this many rectangles, or this share of the target, the texture is drawn
// anew whole.
constexpr size_t kMostAreas = 24;
constexpr float kMostAreaShare = 0.5f;

// Whether the areas are few and small enough to be drawn one by one.
bool FewAreas(const std::vector<RECT>& areas, uint32_t width, uint32_t height) {
    float area = 0;
    for (const RECT& a : areas) area += float(a.right - a.left) * float(a.bottom - a.top);
    return areas.size() <= kMostAreas && area <= kMostAreaShare * float(width) * float(height);
}

// The states Replay sets, as they were before, to be put back after it.
struct SSavedStates {
    uint32_t states[kStateCount];
    SSamplerStates<2> samplers;
    SEffectParameters parameters;
    void Save() {
        parameters.Save();
        for (size_t i = 0; i < kStateCount; ++i) states[i] = Device->GetRenderState(kStates[i]);
        samplers.Save();
    }
    void Restore() const {
        for (size_t i = 0; i < kStateCount; ++i) CGameObject::SetRenderState(states[i], kStates[i]);
        samplers.Restore();
        parameters.Apply();
    }
};

}  // namespace

void CQuadCache::Flush() {
    if (g_recording != this) return;
    g_recording = nullptr;
    m_flushed = true;
    ClearPendingQuadCacheTarget();
    SSavedStates saved;
    saved.Save();
    for (const SQuadRecord& r : m_records) Replay(r);
    saved.Restore();
    m_records.clear();
}

bool CQuadCache::Redraw(const std::vector<int>& held) {
    if (m_texture && (m_textureWidth != m_width || m_textureHeight != m_height)) Release();
    std::vector<RECT> areas;
    bool whole = !m_texture || m_held.empty();
    if (!whole) {
        areas = ChangedAreas(m_held, m_records, held, m_width, m_height);
        whole = !FewAreas(areas, m_width, m_height);
    }
    if (!m_texture) {
        if (FAILED(Device->CreateTexture(m_width, m_height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                         D3DPOOL_DEFAULT, &m_texture))) {
            m_texture = nullptr;
            return false;
        }
        m_textureWidth = m_width;
        m_textureHeight = m_height;
    }
    IGfxSurface* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface))) return false;
    SBoundTargets bound;
    bound.BindAlone(surface);
    // The target's clear, so the copy puts back what drawing in place would give.
    m_redrawnWhole = whole;
    if (whole) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        for (int i : held) Replay(m_records[i]);
        m_last.redrawnPixels = m_width * m_height;
    } else {
        m_redrawnAreas = areas;
        // Only where the pixels change: each area cleared and drawn, scissored, by
        // the quads that reach into it. The scissor rectangle is left at the whole
        // target, as a new target sets it.
        for (const RECT& a : areas) {
            Device->SetScissorRect(&a);
            Device->Clear(1, &a, D3DCLEAR_TARGET, 0, 1.0f, 0);
            for (int i : held)
                if (Meet(PixelBox(m_records[i].visible, m_width, m_height), a)) Replay(m_records[i], true);
            m_last.redrawnPixels += uint32_t(a.right - a.left) * uint32_t(a.bottom - a.top);
        }
        const RECT all = {0, 0, int32_t(m_width), int32_t(m_height)};
        Device->SetScissorRect(&all);
    }
    m_held.clear();
    for (int i : held) m_held.push_back(m_records[i]);
    surface->Release();
    return true;
}

void CQuadCache::End() {
    const bool recording = g_recording == this;
    if (recording) g_recording = nullptr;
    // What the target held from the last frame, if this cache knows it; from now on
    // it holds something else until this End has drawn.
    SKeptTarget kept;
    if (g_kept.cache == this) std::swap(kept, g_kept);
    m_redrawnAreas.clear();
    m_redrawnWhole = false;
    m_last = SFrameStats{};
    m_last.recorded = int(m_records.size());
    ++m_framesSinceRedraw;
    // Ages: frames each quad has been drawn the same.
    m_nextAges.clear();
    for (SQuadRecord& r : m_records) {
        auto it = m_ages.find(r.hash);
        r.age = it == m_ages.end() ? 0 : it->second + 1;
        m_nextAges[r.hash] = r.age;
    }
    std::swap(m_ages, m_nextAges);
    g_picture = SPicture{};
    if (!recording || m_flushed) {
        m_pictureId = 0;
        ClearPendingQuadCacheTarget();
        KeepAsPrevious();
        return;
    }

    SSavedStates saved;
    saved.Save();
    // A fade or sepia value changed inside the section: nothing is comparable.
    const bool usable = m_onCleared && RHWEffectFloat("fColorFactor", 1) == m_colorFactor &&
                        RHWEffectFloat("fSepiaFactor", 0) == m_sepiaFactor;
    // The quads the cache holds, matched in order; each quad it does not hold is
    // drawn after the copy, and so is every later quad overlapping one of those.
    std::vector<int> cached, candidate, over;
    float cachedArea = 0, candidateArea = 0;
    bool valid = usable && m_texture && !m_held.empty() && m_textureWidth == m_width && m_textureHeight == m_height;
    if (valid) {
        size_t j = 0;
        for (int i = 0; i < int(m_records.size()); ++i) {
            const SQuadRecord& r = m_records[i];
            if (j < m_held.size() && SameKey(r, m_held[j]) && !MeetsAny(m_records, over, r)) {
                cached.push_back(i);
                cachedArea += Area(r.bounds);
                ++j;
            } else {
                over.push_back(i);
            }
        }
        valid = j == m_held.size();
    }
    // What the cache would hold if drawn now: the quads that were the same in the
    // frame before, less those over a quad that was not.
    over.clear();
    float settledLive = 0;
    for (int i = 0; i < int(m_records.size()); ++i) {
        const SQuadRecord& r = m_records[i];
        if (r.age >= kSteadyFrames && !r.always && !MeetsAny(m_records, over, r)) {
            candidate.push_back(i);
            candidateArea += Area(r.bounds);
        } else {
            over.push_back(i);
        }
    }
    if (valid) {
        // Quads drawn over the copy that have long been the same go into the cache
        // when they cover enough of it.
        for (size_t i = 0, j = 0; i < m_records.size(); ++i) {
            if (j < cached.size() && cached[j] == int(i)) {
                ++j;
                continue;
            }
            if (m_records[i].age >= kSettledFrames && !m_records[i].always) settledLive += Area(m_records[i].bounds);
        }
    }
    const float screen = float(m_width) * float(m_height);
    const bool redraw = usable && !candidate.empty() && m_framesSinceRedraw > kRedrawPause &&
                        (!valid || (settledLive > kRedrawShare * screen && candidateArea > cachedArea));
    if (redraw && Redraw(candidate)) {
        cached = candidate;
        valid = true;
        m_framesSinceRedraw = 0;
        m_last.redrawn = true;
    }
    IGfxSurface* target = CurrentTarget();
    // The quads drawn over the copy, in order.
    std::vector<int> drawn;
    for (size_t i = 0, j = 0; i < m_records.size(); ++i) {
        if (valid && j < cached.size() && cached[j] == int(i))
            ++j;
        else
            drawn.push_back(int(i));
    }
    std::vector<RECT> areas;  // where the copy and the quads over it are drawn: all when empty
    if (valid) valid = target && Copy(target, kept, drawn, areas);
    if (!valid) {
        cached.clear();
        ClearPendingQuadCacheTarget();  // the quads are drawn on the clear
    }
    m_last.used = valid;
    if (valid) ++g_sectionsCopied;
    m_last.cached = int(cached.size());
    std::vector<RECT> drawnOver;
    SKeptTarget now{this, PixelsId(target), 0, m_width, m_height, {}, {}, true, {}};
    for (int i : drawn) {
        drawnOver.push_back(PixelBox(m_records[i].visible, m_width, m_height));
        now.quadsKnown = now.quadsKnown && !m_records[i].unknown;
        if (areas.empty()) {
            Replay(m_records[i]);
            ++m_last.drawnOver;
            const RECT b = PixelBox(m_records[i].bounds, m_width, m_height);
            m_last.drawnPixels +=
                uint32_t(std::max(0, int(b.right - b.left)) * std::max(0, int(b.bottom - b.top)));
        }
    }
    if (!areas.empty()) {
        // Only within the areas, each quad clipped to every area it reaches (and
        // to the part of its box it may change).
        for (const RECT& a : areas)
            for (size_t k = 0; k < drawn.size(); ++k) {
                const RECT& v = drawnOver[k];
                const RECT clip = {std::max(a.left, v.left), std::max(a.top, v.top),
                                   std::min(a.right, v.right), std::min(a.bottom, v.bottom)};
                if (clip.left >= clip.right || clip.top >= clip.bottom) continue;
                Device->SetScissorRect(&clip);
                Replay(m_records[drawn[k]], true);
                ++m_last.drawnOver;
                m_last.drawnPixels += uint32_t(clip.right - clip.left) * uint32_t(clip.bottom - clip.top);
            }
        const RECT all = {0, 0, int32_t(m_width), int32_t(m_height)};
        Device->SetScissorRect(&all);
    }
    saved.Restore();
    NotePicture(usable);
    if (valid && now.quadsKnown)
        for (int i : drawn) now.quads.push_back(m_records[i]);
    KeepAsPrevious();
    // The target now holds the texture with these drawn over it.
    if (valid && ScreenIsTarget(m_width, m_height)) {
        now.stamp = target->GetWriteStamp();
        now.over = std::move(drawnOver);
        g_kept = now.stamp ? std::move(now) : SKeptTarget{};
    }
}

bool CQuadCache::Copy(IGfxSurface* target, const SKeptTarget& kept, const std::vector<int>& over,
                      std::vector<RECT>& only) {
    IGfxSurface* surface = nullptr;
    if (FAILED(m_texture->GetSurfaceLevel(0, &surface)) || !surface) return false;
    // RenderFrame left the colour of this target to the copy, and the target holds
    // what the last frame left in it: the texture as it was, drawn over in the kept
    // boxes. Putting back those, and where the texture was drawn anew, gives the
    // whole copy's pixels. When the quads drawn over it are known, they and the
    // last frame's are matched in order: outside the boxes of those that differ,
    // of what was drawn after them and of the texture's new areas, the target has
    // this frame's pixels already, and only those areas are put back and drawn.
    std::vector<RECT> areas;
    bool whole = true;
    if (g_pendingClear && PixelsId(g_pendingClear) == PixelsId(target) && kept.cache == this &&
        kept.target == PixelsId(target) && kept.stamp &&
        target->GetWriteStamp() == kept.stamp && kept.width == m_width && kept.height == m_height &&
        !m_redrawnWhole) {
        bool known = kept.quadsKnown;
        for (int i : over) known = known && !m_records[i].unknown;
        if (known) {
            only = ChangedAreas(kept.quads, m_records, over, m_width, m_height, true);
            only.insert(only.end(), kept.later.begin(), kept.later.end());
            only.insert(only.end(), m_redrawnAreas.begin(), m_redrawnAreas.end());
            JoinOverlapping(only);
            if (!FewAreas(only, m_width, m_height)) only.clear();
        }
        if (!only.empty()) {
            areas = only;
            whole = false;
        } else {
            areas = kept.over;
            areas.insert(areas.end(), m_redrawnAreas.begin(), m_redrawnAreas.end());
            JoinOverlapping(areas);
            whole = !FewAreas(areas, m_width, m_height);
        }
    }
    bool copied = true;
    if (whole) {
        copied = SUCCEEDED(Device->StretchRect(surface, nullptr, target, nullptr, D3DTEXF_POINT));
        m_last.copiedPixels = m_width * m_height;
    } else {
        for (const RECT& a : areas) {
            copied = copied && SUCCEEDED(Device->StretchRect(surface, &a, target, &a, D3DTEXF_POINT));
            m_last.copiedPixels += uint32_t(a.right - a.left) * uint32_t(a.bottom - a.top);
        }
        m_last.restored = true;
    }
    surface->Release();
    if (!copied) {
        only.clear();
        return false;
    }
    // Every pixel of the target is the texture's now, as after the clear and a whole copy.
    if (g_pendingClear && PixelsId(g_pendingClear) == PixelsId(target)) {
        g_pendingClear->Release();
        g_pendingClear = nullptr;
    }
    return true;
}

void CQuadCache::KeepAsPrevious() {
    m_previous.swap(m_records);
    m_records.clear();
    m_previousByHash.clear();
    for (size_t i = 0; i < m_previous.size(); ++i)
        m_previousByHash.push_back({m_previous[i].hash, uint32_t(i)});
    std::sort(m_previousByHash.begin(), m_previousByHash.end());
}

const SQuadRecord* CQuadCache::Previous(const SQuadRecord& r) const {
    auto it = std::lower_bound(m_previousByHash.begin(), m_previousByHash.end(),
                               std::make_pair(r.hash, uint32_t(0)));
    for (; it != m_previousByHash.end() && it->first == r.hash; ++it) {
        const SQuadRecord& p = m_previous[it->second];
        if (SameKey(r, p) && std::memcmp(&r.bounds, &p.bounds, sizeof r.bounds) == 0) return &p;
    }
    return nullptr;
}

void CQuadCache::NotePicture(bool usable) {
    const uint64_t id = usable ? PictureId(m_records, m_width, m_height) : 0;
    g_picture = {id, PixelsId(CurrentTarget()), DeviceWork(), 0, {}};
    if (id && m_pictureId) {
        std::vector<int> all(m_records.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        g_picture.previous = m_pictureId;
        g_picture.changes = ChangedAreas(m_pictureRecords, m_records, all, m_width, m_height, true);
    }
    m_pictureId = id;
    m_pictureRecords.clear();
    if (id) m_pictureRecords = m_records;
}

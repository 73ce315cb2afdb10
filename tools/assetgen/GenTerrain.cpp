// Terrain maps: one landscape seen through six maps (height, normals, the control
// map weighing the layers, the base colour) and two tiling detail layers. The
// height, normal, control and base generators share one height function, so the
// maps of one Seed and Period agree texel for texel.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

struct SLandscape {
    int period = 4;
    uint32_t seed = 1;
    // Height 0..1 at map coordinates (u, v) in 0..1: rolling hills with a ridge.
    float Height(float u, float v) const {
        float hills = PeriodicFbm(u * float(period), v * float(period), period, 5, 0.5f, seed);
        float ridge = 1.0f - std::fabs(PeriodicNoise(u * 2.0f, v * 2.0f, 2, seed + 7u) * 2.0f - 1.0f);
        return Clamp01((hills - 0.3f) * 1.6f * 0.75f + ridge * ridge * 0.25f);
    }
};

SLandscape LandscapeOf(const CRecipe& r) {
    SLandscape l;
    l.period = std::max(1, r.Int("Period", 4));
    l.seed = uint32_t(r.Int("Seed", 1));
    return l;
}

// Heights as grey: Size, Period, Seed.
void TerrainHeight(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    SLandscape land = LandscapeOf(r);
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float v = land.Height(x / float(w), y / float(h));
        return SRGBA{v, v, v, 1};
    });
    WritePicture(r, out, img, true);
}

// World normals (x, up, z) as n * 0.5 + 0.5 for a patch of Extent world units
// and MaxHeight: Size, Period, Seed, Extent, MaxHeight. Map rows run from the
// patch's +z edge, so a step down the map is a step toward -z.
void TerrainNormal(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    SLandscape land = LandscapeOf(r);
    float extent = float(r.Num("Extent", 200)), maxHeight = float(r.Num("MaxHeight", 20));
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float du = 1.0f / float(w), dv = 1.0f / float(h);
        float u = x / float(w), v = y / float(h);
        float dhdx = (land.Height(u + du, v) - land.Height(u - du, v)) * maxHeight / (2 * du * extent);
        float dhdz = -(land.Height(u, v + dv) - land.Height(u, v - dv)) * maxHeight / (2 * dv * extent);
        float nx = -dhdx, ny = 1, nz = -dhdz;
        float l = std::sqrt(nx * nx + ny * ny + nz * nz);
        return SRGBA{nx / l * 0.5f + 0.5f, ny / l * 0.5f + 0.5f, nz / l * 0.5f + 0.5f, 1};
    });
    WritePicture(r, out, img, true);
}

// Layer weights: red the base map on the lowlands, green layer one (rock) on the
// heights, blue layer two (grass) in between: Size, Period, Seed.
void TerrainControl(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    SLandscape land = LandscapeOf(r);
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float v = land.Height(x / float(w), y / float(h));
        float rock = SmoothStep(0.55f, 0.8f, v), low = 1.0f - SmoothStep(0.1f, 0.3f, v);
        float grass = Clamp01(1.0f - rock - low);
        return SRGBA{low, rock, grass, 1};
    });
    WritePicture(r, out, img, true);
}

// The patch's colour by height: Size, Period, Seed, Low, Mid, High.
void TerrainBase(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    SLandscape land = LandscapeOf(r);
    float low[4], mid[4], high[4];
    r.Color("Low", low, 0x2E4A3AFF);
    r.Color("Mid", mid, 0x5C7A48FF);
    r.Color("High", high, 0xB8B4A8FF);
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float u = x / float(w), v = y / float(h);
        float t = land.Height(u, v);
        SRGBA c = t < 0.5f ? Mix(FromArray(low), FromArray(mid), t * 2)
                           : Mix(FromArray(mid), FromArray(high), t * 2 - 1);
        float grain = PeriodicFbm(u * 32, v * 32, 32, 3, 0.5f, land.seed + 3u);
        return Scale(c, 0.85f + grain * 0.3f);
    });
    WritePicture(r, out, img, true);
}

// A tiling detail layer around a grey 0.5, so it modulates rather than tints:
// Size, Period, Seed, Color, Streaks (0 blotches, 1 long streaks).
void TerrainLayer(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 128, 128);
    int period = std::max(1, r.Int("Period", 8));
    uint32_t seed = uint32_t(r.Int("Seed", 5));
    float tint[4];
    r.Color("Color", tint, 0xFFFFFFFF);
    bool streaks = r.Int("Streaks", 0) != 0;
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float u = x / float(w) * float(period), v = y / float(h) * float(period);
        float n = streaks ? PeriodicFbm(u, v * 4, period, 4, 0.55f, seed)
                          : PeriodicFbm(u, v, period, 5, 0.5f, seed);
        float k = 0.75f + n * 0.5f;
        return SRGBA{Clamp01(tint[0] * k), Clamp01(tint[1] * k), Clamp01(tint[2] * k), 1};
    });
    WritePicture(r, out, img, true);
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "TerrainHeight", TerrainHeight);
ASSETGEN_GENERATOR("Texture", "TerrainNormal", TerrainNormal);
ASSETGEN_GENERATOR("Texture", "TerrainControl", TerrainControl);
ASSETGEN_GENERATOR("Texture", "TerrainBase", TerrainBase);
ASSETGEN_GENERATOR("Texture", "TerrainLayer", TerrainLayer);

}  // namespace assetgen

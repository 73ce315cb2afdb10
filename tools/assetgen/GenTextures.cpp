// Texture generators: the engine's shared textures, GUI pieces, cursor and icon.
// All share one palette (deep navy and violet grounds, cyan and magenta light,
// soft edges) so the pieces look like one game.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// Solid colour: Size, Color.
void Solid(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 8, 8);
    float c[4];
    r.Color("Color", c, 0xFFFFFFFF);
    CCanvas img(w, h, FromArray(c));
    WritePicture(r, out, img, c[3] >= 1.0f);
}

// The texture shown for a missing file: a bevelled violet checker in a glowing
// magenta frame, unmistakable but in the game's colours. Size, Cells.
void DefaultTexture(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 128, 128);
    int cells = r.Int("Cells", 4);
    SRGBA darkCell = Hex(0x1A1240FF), lightCell = Hex(0x34206EFF), frame = Hex(0xFF3DBEFF);
    float cw = float(w) / cells, ch = float(h) / cells;
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        int cx = int(x / cw), cy = int(y / ch);
        SRGBA c = ((cx + cy) & 1) ? lightCell : darkCell;
        // Bevel: light on the top-left edges of each cell, dark on the bottom-right.
        float fx = x - cx * cw, fy = y - cy * ch;
        float edge = std::min({fx, fy, cw - fx, ch - fy});
        float bevel = 1.0f - SmoothStep(0.0f, 4.0f, edge);
        float light = (fx < cw - fx && fy < ch - fy) ? 0.35f : -0.35f;
        c = Scale(c, 1.0f + bevel * light);
        // Glowing frame around the whole picture.
        float border = std::min({x, y, w - x, h - y});
        float glow = std::exp(-border / 3.0f);
        return Mix(c, frame, Clamp01(glow * 1.2f));
    });
    WritePicture(r, out, img, true);
}

// A tiling floor grid: Size, Major (cells per side between bright lines), Seed.
void GroundGrid(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    int minor = r.Int("Minor", 8);
    uint32_t seed = uint32_t(r.Int("Seed", 3));
    SRGBA base = Hex(0x0D1A2EFF), minorLine = Hex(0x24507AFF), majorLine = Hex(0x3FD8FFFF);
    CCanvas img(w, h);
    float step = float(w) / minor;
    img.Fill([&](float x, float y) {
        float n = PeriodicFbm(x / w * 8, y / h * 8, 8, 4, 0.5f, seed);
        SRGBA c = Scale(base, 0.8f + 0.4f * n);
        // Distances to the nearest minor and major (tile edge) lines, wrapping.
        auto lineDist = [](float v, float period) {
            float m = std::fmod(v, period);
            return std::min(m, period - m);
        };
        float dMinor = std::min(lineDist(x, step), lineDist(y, step));
        float dMajor = std::min(std::min(x, w - x), std::min(y, h - y));
        c = Mix(c, minorLine, Coverage(dMinor - 0.5f, 1.2f) * 0.8f);
        c = Mix(c, majorLine, Clamp01(std::exp(-dMajor / 2.5f)));
        return c;
    });
    WritePicture(r, out, img, true);
}

// Tiling fractal noise, an independent pattern in each colour channel:
// Size, Period (lattice cells per side), Octaves, Seed. Mirrored="1" writes the
// tile with its mirror images beside and below it, twice the Size each way: read
// with wrap addressing it gives the texels mirror addressing reads of the tile.
void Noise(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    int period = r.Int("Period", 8), octaves = r.Int("Octaves", 5);
    uint32_t seed = uint32_t(r.Int("Seed", 7));
    if (w != h || period < 1) r.Error("needs a square Size and a Period of at least 1");
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        float u = x / w * period, v = y / h * period;
        return SRGBA{PeriodicFbm(u, v, period, octaves, 0.5f, seed),
                     PeriodicFbm(u, v, period, octaves, 0.5f, seed + 1000),
                     PeriodicFbm(u, v, period, octaves, 0.5f, seed + 2000), 1.0f};
    });
    if (r.Int("Mirrored", 0) == 0) {
        WritePicture(r, out, img, true);
        return;
    }
    CCanvas mirrored(2 * w, 2 * h);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x) mirrored.At(x, y) = img.At(x < w ? x : 2 * w - 1 - x, y < h ? y : 2 * h - 1 - y);
    WritePicture(r, out, mirrored, true);
}

// One rounded corner of a caption box: a white quarter disc centred on the
// corner that meets the box's edges, so it joins the flat edge quads.
// Size, Corner (TopLeft, TopRight, BottomLeft, BottomRight).
void CaptionCorner(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 64, 64);
    std::string corner = r.Str("Corner");
    float cx, cy;
    if (corner == "TopLeft")
        cx = float(w), cy = float(h);
    else if (corner == "TopRight")
        cx = 0, cy = float(h);
    else if (corner == "BottomLeft")
        cx = float(w), cy = 0;
    else if (corner == "BottomRight")
        cx = 0, cy = 0;
    else
        r.Error("Corner must be TopLeft, TopRight, BottomLeft or BottomRight");
    float radius = float(std::min(w, h)) - 0.5f;
    CCanvas img(w, h, {1, 1, 1, 0});
    img.Paint([&](float x, float y) {
        return SRGBA{1, 1, 1, Coverage(SdCircle(x, y, cx, cy, radius), 1.5f)};
    });
    WritePicture(r, out, img);
}

// A glossy pill button, near-white so the caller's colour tints it:
// Size, Radius.
void Button(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 64);
    float radius = float(r.Num("Radius", h * 0.42));
    SRGBA top = Hex(0xFFFFFFFF), bottom = Hex(0xAEBBD6FF), rim = Hex(0x4A5A86FF);
    float cx = w * 0.5f, cy = h * 0.5f, hx = w * 0.5f - 2, hy = h * 0.5f - 2;
    CCanvas img(w, h);
    img.Paint([&](float x, float y) {
        float d = SdRoundBox(x, y, cx, cy, hx, hy, radius);
        float t = Clamp01((y - 2) / (h - 4));
        SRGBA c = Mix(top, bottom, SmoothStep(0.0f, 1.0f, t));
        // Gloss: a bright band over the upper half, fading downward.
        float gloss = SdRoundBox(x, y, cx, cy - hy * 0.45f, hx - 5, hy * 0.45f, radius * 0.6f);
        c = Mix(c, top, Coverage(gloss, 3.0f) * 0.55f * (1 - t));
        // Shadowed lower inner edge and a thin darker rim.
        float lower = SmoothStep(0.55f, 1.0f, t) * (1 - SmoothStep(0.0f, 7.0f, -d));
        c = Mix(c, rim, lower * 0.35f);
        float rimAmount = 1 - SmoothStep(0.0f, 2.2f, -d);
        c = Mix(c, rim, rimAmount * 0.85f);
        c.a = Coverage(d, 1.2f);
        return c;
    });
    WritePicture(r, out, img);
}

// The mouse arrow, tip at pixel (0, 0) (the cursor's hot spot): a white-to-ice
// blade with a dark outline and a soft shadow. Size.
void Cursor(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 32, 32);
    float s = w / 32.0f;
    std::vector<float> arrow = {0.6f,  0.6f,  0.6f,  22.5f, 6.0f,  17.6f, 10.2f,
                                26.6f, 14.0f, 25.0f, 9.9f,  16.4f, 16.8f, 16.4f};
    for (float& v : arrow) v *= s;
    SRGBA bladeTop = Hex(0xFFFFFFFF), bladeBottom = Hex(0x9FE8FFFF), outline = Hex(0x0B1030FF);
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            float d = SdPolygon(x, y, arrow);
            float t = Clamp01((x + y) / (30.0f * s));
            SRGBA c = Mix(bladeTop, bladeBottom, t);
            float outer = Coverage(d - 1.2f * s, 1.0f);
            float inner = Coverage(d + 0.2f * s, 1.0f);
            c = Mix(outline, c, outer > 0 ? inner / outer : 0.0f);
            c.a = outer;
            return c;
        },
        3);
    img.DropShadow(1.5f * s, 2.0f * s, 2.0f * s, Hex(0x00000090));
    WritePicture(r, out, img);
}

// The program icon: a round badge with a ring of hexagonal tiles, the seven
// sphere colours spiralling into a glowing eye. Size.
void Icon(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    float S = float(std::min(w, h)), c0 = S * 0.5f;
    const uint32_t sphere[7] = {0xFF3B3BFF, 0xFF7BD5FF, 0xFF9A1FFF, 0x3BE36BFF,
                                0xB07A4AFF, 0x3B8BFFFF, 0xA45BFFFF};
    SRGBA ringA = Hex(0x7A3BFFFF), ringB = Hex(0xFF3DBEFF), ground = Hex(0x0B1030FF), tile = Hex(0x1E2A66FF),
          tileEdge = Hex(0x3FD8FFFF), eye = Hex(0x7FF6FFFF);
    int samples = S < 64 ? 4 : 2;
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            float dx = x - c0, dy = y - c0, rad = std::hypot(dx, dy) / (S * 0.5f);
            float ang = std::atan2(dy, dx);
            float disc = SdCircle(x, y, c0, c0, S * 0.48f);
            if (disc > 1.5f) return SRGBA{};
            // Ground with a faint vortex swirl.
            float swirl = 0.5f + 0.5f * std::sin(ang * 3 + rad * 9);
            SRGBA c = Mix(ground, Hex(0x23185AFF), swirl * (1 - rad) * 0.8f);
            // Six hexagonal tiles around the centre.
            for (int i = 0; i < 6; ++i) {
                float a = i * kPi / 3 + kPi / 6;
                float tx = c0 + std::cos(a) * S * 0.25f, ty = c0 + std::sin(a) * S * 0.25f;
                float d = SdHexagon(x, y, tx, ty, S * 0.115f);
                c = Mix(c, tile, Coverage(d, 1.0f));
                c = Mix(c, tileEdge, Coverage(std::fabs(d) - S * 0.006f, 1.0f) * 0.9f);
            }
            // Seven spheres on a spiral, outermost first, each with a highlight.
            for (int i = 0; i < 7; ++i) {
                float t = i / 7.0f;
                float a = -kPi / 2 + t * 2 * kPi * 0.86f;
                float dist = S * (0.37f - t * 0.17f);
                float sr = S * (0.072f - t * 0.022f);
                float sx = c0 + std::cos(a) * dist, sy = c0 + std::sin(a) * dist;
                float d = SdCircle(x, y, sx, sy, sr);
                if (d > 1) continue;
                float lx = (x - sx) / sr + 0.35f, ly = (y - sy) / sr + 0.35f;
                float shade = Clamp01(1.1f - 0.55f * std::hypot(lx, ly));
                SRGBA sc = Scale(Hex(sphere[i]), 0.45f + 0.75f * shade);
                float spec =
                    Coverage(SdCircle(x, y, sx - sr * 0.35f, sy - sr * 0.38f, sr * 0.22f), sr * 0.25f);
                sc = Mix(sc, SRGBA{1, 1, 1, 1}, spec * 0.85f);
                c = Mix(c, sc, Coverage(d, 1.0f));
            }
            // The eye: glow, iris, pupil.
            float eyeR = S * 0.085f;
            float de = std::hypot(dx, dy);
            c = Mix(c, eye, Clamp01(std::exp(-(de - eyeR) / (S * 0.05f))) * 0.6f);
            c = Mix(c, eye, Coverage(de - eyeR, 1.0f));
            c = Mix(c, ground,
                    Coverage(SdRoundBox(x, y, c0, c0, eyeR * 0.22f, eyeR * 0.7f, eyeR * 0.2f), 1.0f));
            // The outer ring.
            float ringT = 0.5f + 0.5f * std::sin(ang + 0.8f);
            SRGBA ring = Mix(ringA, ringB, ringT);
            float ringD = std::fabs(disc + S * 0.03f) - S * 0.03f;
            c = Mix(c, ring, Coverage(ringD, 1.0f));
            c = Mix(c, SRGBA{1, 1, 1, 1}, Coverage(std::fabs(disc + S * 0.048f) - S * 0.004f, 1.0f) * 0.35f);
            c.a = Coverage(disc, 1.0f);
            return c;
        },
        samples);
    WritePicture(r, out, img);
}

ASSETGEN_GENERATOR("Texture", "Solid", Solid);
ASSETGEN_GENERATOR("Texture", "Default", DefaultTexture);
ASSETGEN_GENERATOR("Texture", "GroundGrid", GroundGrid);
ASSETGEN_GENERATOR("Texture", "Noise", Noise);
ASSETGEN_GENERATOR("Texture", "CaptionCorner", CaptionCorner);
ASSETGEN_GENERATOR("Texture", "Button", Button);
ASSETGEN_GENERATOR("Texture", "Cursor", Cursor);
ASSETGEN_GENERATOR("Texture", "Icon", Icon);

}  // namespace
}  // namespace assetgen

// Sprite sheets of the game board: the hexagonal tiles, the danger pulse, the
// spheres with their shapes, match and death bursts, the eye's gauge, ring and
// iris, the spawn portal, the award medals and their plaque. Each recipe writes the sheet (Output + ".png")
// and its sprite file (Output + ".spr"). Frames are square cells of FrameSize
// pixels laid out Columns x Rows; most pictures are white so the game tints them.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

SRGBA White(float a) { return {1, 1, 1, Clamp01(a)}; }

// The empty tile: a flat-topped regular hexagon filling the picture's width,
// so the picture's aspect (width / height) is 2 / sqrt(3). One frame.
void HexTile(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 194, 168);
    CCanvas img(w, h);
    float cx = w * 0.5f, cy = h * 0.5f, rad = w * 0.5f - 1.0f;
    img.Paint(
        [&](float x, float y) {
            float d = SdHexagon(x, y, cx, cy, rad);
            if (d > 1.5f) return SRGBA{};
            float inner = Clamp01(-d / (rad * 0.35f));
            float edge = Coverage(std::fabs(d + 2.5f) - 2.0f, 1.0f);
            float a = Coverage(d, 1.0f) * (0.25f + 0.35f * (1.0f - inner)) + edge * 0.6f;
            return White(a);
        },
        2);
    out.Write(WithExtension(r.output, ".png"), img.EncodePNG());
    WriteSprite(r, out, 1, 1);
}

// The danger ring's pulse: a hexagon outline whose glow swells and fades.
void Pulse(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        float d = SdHexagon(x, y, 0, 0, 0.62f);
        float swell = 0.5f - 0.5f * std::cos(t * 2 * kPi);
        float line = Coverage(std::fabs(d) - 0.03f, px * 1.5f);
        float glow = std::exp(-std::fabs(d) / (0.05f + 0.12f * swell)) * (0.35f + 0.5f * swell);
        float fill = Coverage(d, px) * 0.18f * swell;
        return White(line * 0.9f + glow + fill);
    });
}

// A sphere body: a shaded ball of Color with a bright band turning once per
// cycle of frames.
void Orb(const CRecipe& r, COutput& out) {
    float c[4];
    r.Color("Color", c, 0xFFFFFFFF);
    SRGBA base = FromArray(c);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y);
        float cover = Coverage(rr - 0.9f, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float z = std::sqrt(std::max(0.0f, 1.0f - (rr / 0.9f) * (rr / 0.9f)));
        float light = Clamp01(0.25f + 0.75f * (z * 0.7f + (-x - y) * 0.25f));
        float band = 0.5f + 0.5f * std::sin((std::atan2(y, x) + t * 2 * kPi) * 3 + rr * 6);
        SRGBA col = Scale(base, 0.35f + 0.85f * light + 0.25f * band * z);
        float spec = Coverage(std::hypot(x + 0.32f, y + 0.34f) - 0.16f, 0.12f);
        col = Mix(col, SRGBA{1, 1, 1, 1}, spec * 0.8f);
        float rim = Clamp01((rr - 0.7f) / 0.2f) * 0.35f;
        col = Mix(col, Scale(base, 1.4f), rim);
        return WithAlpha(col, cover);
    });
}

// Signed distance of a shape of size s at the cell's centre (Shape: Circle,
// Diamond, Triangle, Square, Star, Cross, Hexagon, Question); the circle is a ring.
float ShapeDistance(const CRecipe& r, const std::string& shape, float x, float y, float s) {
    if (shape == "Circle") return std::fabs(SdCircle(x, y, 0, 0, s)) - 0.06f;
    if (shape == "Diamond") return (std::fabs(x) + std::fabs(y)) * 0.7071f - s * 0.8f;
    if (shape == "Triangle") return SdPolygon(x, y, {0, -s, s * 0.95f, s * 0.7f, -s * 0.95f, s * 0.7f});
    if (shape == "Square") return SdRoundBox(x, y, 0, 0, s * 0.75f, s * 0.75f, s * 0.1f);
    if (shape == "Star") {
        std::vector<float> pts;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + i * kPi / 5, rad = (i & 1) ? s * 0.45f : s;
            pts.push_back(std::cos(a) * rad);
            pts.push_back(std::sin(a) * rad);
        }
        return SdPolygon(x, y, pts);
    }
    if (shape == "Cross")
        return std::min(SdRoundBox(x, y, 0, 0, s, s * 0.25f, 0.03f), SdRoundBox(x, y, 0, 0, s * 0.25f, s, 0.03f));
    if (shape == "Hexagon") return SdHexagon(x, y, 0, 0, s);
    if (shape == "Question") {
        // A hook (a ring open at its lower left, ending straight down), its stem
        // down the middle, and the dot below.
        const float w = s * 0.13f, cy = -s * 0.38f, rad = s * 0.42f;
        float hook = std::fabs(SdCircle(x, y, 0, cy, rad)) - w;
        const float a = std::atan2(y - cy, x);
        if (a > 0.5f * kPi && a < 0.95f * kPi) hook = 1;
        const float stem = SdSegment(x, y, 0, cy + rad, 0, s * 0.3f) - w;
        const float dot = SdCircle(x, y, 0, s * 0.64f, w * 1.35f);
        return std::min({hook, stem, dot});
    }
    r.Error("unknown Shape \"" + shape + "\"");
    return 1;
}

// The shape of a sphere colour, growing in over the frames.
void Glyph(const CRecipe& r, COutput& out) {
    std::string shape = r.Str("Shape", "Circle");
    Sheet(r, out, 4, 1, [&](float t, float x, float y, float px) {
        float d = ShapeDistance(r, shape, x, y, 0.62f * (0.6f + 0.4f * t));
        return White(Coverage(d, px * 1.5f) * 0.85f);
    });
}

// An award medal: a disc of Color with a golden rim and a white Shape in its
// middle, a shine sweeping across it over the frames.
void Medal(const CRecipe& r, COutput& out) {
    std::string shape = r.Str("Shape", "Star");
    float c[4];
    r.Color("Color", c, 0x3C78DCFF);
    const SRGBA face = FromArray(c), gold = Hex(0xFFD86AFF), dark = Scale(face, 0.45f);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y);
        float disc = Coverage(rr - 0.92f, px * 1.5f);
        if (disc <= 0) return SRGBA{};
        SRGBA col = Mix(face, dark, Clamp01((x + y) * 0.35f + 0.5f) * 0.8f);
        float rim = Coverage(std::fabs(rr - 0.84f) - 0.07f, px * 1.5f);
        col = Mix(col, gold, rim);
        float glyph = Coverage(ShapeDistance(r, shape, x, y * 1.0f + 0.02f, 0.5f), px * 1.5f);
        col = Mix(col, SRGBA{1, 1, 1, 1}, glyph * 0.95f);
        float band = x * 0.7f - y * 0.7f - (t * 3.0f - 1.5f);
        float shine = std::exp(-band * band * 18.0f) * 0.45f * (rr < 0.8f ? 1.0f : 0.5f);
        col = Mix(col, SRGBA{1, 1, 1, 1}, shine);
        return WithAlpha(col, disc);
    });
}

// The pop-up's plaque: a dark, rounded panel (Size) with a glowing edge in
// Color and a round well on its left for the medal. One frame.
void Plaque(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 384, 128);
    float c[4];
    r.Color("Color", c, 0xB1CCF4FF);
    const SRGBA edge = FromArray(c), fill = Hex(0x0B1630FF), fill2 = Hex(0x1B2E58FF);
    CCanvas img(w, h);
    const float hx = w * 0.5f - 2, hy = h * 0.5f - 2, rad = h * 0.18f;
    img.Paint(
        [&](float x, float y) {
            float d = SdRoundBox(x, y, w * 0.5f, h * 0.5f, hx, hy, rad);
            float cover = Coverage(d, 1.0f);
            if (cover <= 0) return SRGBA{};
            SRGBA col = Mix(fill2, fill, y / float(h));
            float well = SdCircle(x, y, h * 0.53f, h * 0.5f, h * 0.45f);
            col = Mix(col, Hex(0x050A18FF), Coverage(well, 1.0f) * 0.8f);
            col = Mix(col, edge, Coverage(std::fabs(well) - 1.0f, 1.0f) * 0.5f);
            float glow = Coverage(std::fabs(d + 3.0f) - 2.0f, 1.0f);
            col = Mix(col, edge, glow);
            return WithAlpha(col, cover * (0.88f + 0.12f * glow));
        },
        2);
    out.Write(WithExtension(r.output, ".png"), img.EncodePNG());
    WriteSprite(r, out, 1, 1);
}

// Bursts and flashes, white. Mode: Ring (a ring flying out, the core fading),
// Sparks (rays flying out), Shrink (the ball collapsing and cracking), Grow (a
// disc growing to the full cell: the loading mask), Flash (a bright disc
// flaring and fading).
void Burst(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Ring");
    if (mode != "Ring" && mode != "Sparks" && mode != "Shrink" && mode != "Grow" && mode != "Flash")
        r.Error("unknown Mode \"" + mode + "\"");
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        if (mode == "Ring") {
            float rad = 0.2f + 0.75f * t, fade = 1.0f - t;
            float ring = Coverage(std::fabs(rr - rad) - 0.04f - 0.06f * fade, px * 2) * fade;
            float core = Coverage(rr - 0.5f * fade, 0.3f) * fade * fade;
            return White(ring + core * 0.7f);
        }
        if (mode == "Sparks") {
            float rays = std::pow(std::fabs(std::cos(ang * 4)), 16.0f);
            float band = Coverage(std::fabs(rr - (0.25f + 0.65f * t)) - 0.12f, 0.15f);
            return White(rays * band * (1.0f - t));
        }
        if (mode == "Shrink") {
            float rad = 0.9f * (1.0f - t);
            float crack = std::pow(std::fabs(std::sin(ang * 5 + rr * 8)), 8.0f) * t;
            return White(Coverage(rr - rad, px * 1.5f) * (1.0f - crack) * (1.0f - 0.5f * t));
        }
        if (mode == "Grow") return White(Coverage(rr - 1.0f * t, px * 1.5f));
        float flare = std::sin(t * kPi);
        return White(Coverage(rr - (0.4f + 0.5f * t), 0.35f) * flare + std::exp(-rr * 4) * flare);
    });
}

// The gauge picture: ten segments around the rim, frame k lighting k of them.
void Gauge(const CRecipe& r, COutput& out) {
    int cols = r.Int("Columns", 11), rows = r.Int("Rows", 1);
    int frames = cols * rows;
    Sheet(r, out, 11, 1, [&](float t, float x, float y, float px) {
        int lit = int(std::lround(t * (frames - 1)));
        float rr = std::hypot(x, y);
        float ang = std::atan2(y, x) + kPi / 2;
        if (ang < 0) ang += 2 * kPi;
        int seg = int(ang / (2 * kPi) * 10) % 10;
        float within = std::fmod(ang / (2 * kPi) * 10, 1.0f);
        float gap = Coverage(std::min(within, 1.0f - within) - 0.06f, 0.02f);
        // A thin outer band: the anchor spheres under the eye stay in sight.
        float band = Coverage(std::fabs(rr - 0.975f) - 0.02f, px * 1.5f) * (1.0f - gap);
        float on = seg < lit ? 1.0f : 0.3f;
        SRGBA c = seg < lit ? Hex(0xFF5AD2FF) : Hex(0x8FA8FFFF);
        return WithAlpha(c, band * on);
    });
}

// The ring around the gauge: dashes turning once per cycle (it loops).
void GaugeRing(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        float rr = std::hypot(x, y);
        float ang = std::atan2(y, x) + t * 2 * kPi / 12;
        float dash = 0.5f + 0.5f * std::cos(ang * 12);
        float band = Coverage(std::fabs(rr - 0.93f) - 0.025f, px * 1.5f);
        float glow = std::exp(-std::fabs(rr - 0.93f) / 0.05f) * 0.3f;
        return White(band * (0.35f + 0.65f * dash) + glow);
    });
}

// The eye's centre: an iris opening from closed (first frame) to wide open.
void Iris(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        float cover = Coverage(rr - 0.95f, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float aperture = 0.05f + 0.75f * t;
        float blades = 0.5f + 0.5f * std::sin(ang * 8 + rr * 5);
        float iris = 1.0f - Coverage(rr - aperture, 0.05f);
        SRGBA c = Mix(Hex(0x1A1240FF), Hex(0x7FF6FFFF), blades * 0.4f * iris + (1 - iris) * 0.15f);
        return WithAlpha(c, cover * (0.35f + 0.65f * iris));
    });
}

// The spawn portal: a vortex opening until 0.725 of the frames and closing after.
void Portal(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 4, [](float t, float x, float y, float px) {
        float open = t < 0.725f ? t / 0.725f : 1.0f - (t - 0.725f) / 0.275f;
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        float rad = 0.95f * open;
        if (rad <= 0.01f) return SRGBA{};
        float swirl = 0.5f + 0.5f * std::sin(ang * 3 - rr * 10 + t * 12);
        float cover = Coverage(rr - rad, px * 2);
        SRGBA c = Mix(Hex(0x7A3CFFFF), Hex(0x7FF6FFFF), swirl * (rr / std::max(rad, 0.01f)));
        return WithAlpha(c, cover * (0.5f + 0.5f * swirl));
    });
}

ASSETGEN_GENERATOR("Sprite", "HexTile", HexTile);
ASSETGEN_GENERATOR("Sprite", "Pulse", Pulse);
ASSETGEN_GENERATOR("Sprite", "Orb", Orb);
ASSETGEN_GENERATOR("Sprite", "Glyph", Glyph);
ASSETGEN_GENERATOR("Sprite", "Burst", Burst);
ASSETGEN_GENERATOR("Sprite", "Gauge", Gauge);
ASSETGEN_GENERATOR("Sprite", "GaugeRing", GaugeRing);
ASSETGEN_GENERATOR("Sprite", "Iris", Iris);
ASSETGEN_GENERATOR("Sprite", "Portal", Portal);
ASSETGEN_GENERATOR("Sprite", "Medal", Medal);
ASSETGEN_GENERATOR("Sprite", "Plaque", Plaque);

}  // namespace
}  // namespace assetgen

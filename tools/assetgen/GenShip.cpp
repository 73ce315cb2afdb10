// Pictures of the player's ship and the HUD: the hull in its tilt frames (an
// odd count: full left turn, straight, full right turn), the engine flame, the
// pickup-collect flash under and over the ship, the HUD's bar with its flash,
// and the bomb and ship icons. Sprite recipes write the sheet (Output + ".png")
// and its sprite file (Output + ".spr"); the ship points up in its pictures.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

// Frames of W x H pixels in one row; f(t, x, y, px) with t = frame / (frames - 1),
// x in -1..1 across, y in -1..1 down the frame and px one pixel in those units
// (of the frame's height).
template <class F>
void Strip(const CRecipe& r, COutput& out, int defFrames, int defW, int defH, F f) {
    int frames = r.Int("Frames", defFrames);
    int w, h;
    r.Size("FrameSize", w, h, defW, defH);
    if (frames < 1 || w < 8 || h < 8) r.Error("bad sheet layout");
    CCanvas img(frames * w, h);
    float hw = w * 0.5f, hh = h * 0.5f;
    img.Paint(
        [&](float px, float py) {
            int frame = std::min(int(px / w), frames - 1);
            float t = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
            return f(t, (px - frame * w - hw) / hw, (py - hh) / hh, 1.0f / hh);
        },
        2);
    out.Write(WithExtension(r.output, ".png"), img.EncodePNG());
    WriteSprite(r, out, frames, 1);
}

// The hull: an arrow-shaped cruiser with swept wings, pointing up. The tilt
// (t 0 full left, 0.5 straight, 1 full right) narrows the leading wing and
// lights its trailing edge.
void ShipHull(const CRecipe& r, COutput& out) {
    SRGBA hull = Hex(0xC9D6F2FF), dark = Hex(0x2A3560FF), glow = Hex(0x3FE0FFFF), canopy = Hex(0x7FF6FFFF);
    Strip(r, out, 5, 128, 128, [&](float t, float x, float y, float px) {
        float tilt = t * 2 - 1;  // -1 left .. 1 right
        float lean = 1 - 0.35f * std::fabs(tilt);
        float sx = x / lean - tilt * 0.08f;  // the hull narrows as it banks
        std::vector<float> body = {0.0f, -0.92f, 0.2f, -0.2f, 0.82f, 0.55f, 0.78f, 0.72f, 0.22f, 0.5f,
                                   0.0f, 0.7f,   -0.22f, 0.5f, -0.78f, 0.72f, -0.82f, 0.55f, -0.2f, -0.2f};
        float d = SdPolygon(sx, y, body);
        float cover = Coverage(d, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float shade = Clamp01(0.55f + 0.45f * (-y * 0.5f - sx * tilt * 0.6f));
        SRGBA c = Mix(dark, hull, shade);
        c = Mix(c, glow, Coverage(std::fabs(d + 0.04f) - 0.015f, px * 1.5f) * 0.9f);
        c = Mix(c, canopy, Coverage(SdRoundBox(sx, y, 0, -0.2f, 0.08f, 0.22f, 0.07f), px * 1.5f));
        return WithAlpha(c, cover);
    });
}

// The engine: twin flames below the hull that flicker through the frames.
void ShipEngine(const CRecipe& r, COutput& out) {
    SRGBA core = Hex(0xFFFFFFFF), flame = Hex(0x3FB8FFFF), tip = Hex(0x7A3BFFFF);
    Strip(r, out, 8, 128, 128, [&](float t, float x, float y, float) {
        SRGBA sum{};
        for (float side : {-0.22f, 0.22f}) {
            float len = 0.35f + 0.1f * std::sin(t * 2 * kPi * 2 + side * 9);
            float dy = y - 0.35f;
            if (dy < 0) dy *= 3;
            float a = std::exp(-std::pow((x - side) / 0.07f, 2.0f)) * Clamp01(1 - dy / len);
            a *= dy > -0.1f ? 1.0f : 0.0f;
            if (a <= sum.a) continue;
            SRGBA c = Mix(core, flame, Clamp01(dy / len * 1.6f));
            c = Mix(c, tip, Clamp01(dy / len - 0.5f) * 2);
            sum = WithAlpha(c, a);
        }
        return sum;
    });
}

// The collect flash: a ring that opens out (Layer "Bottom") or sparks that
// fly off (Layer "Top"), fading as they go.
void CollectFlash(const CRecipe& r, COutput& out) {
    bool top = r.Str("Layer", "Bottom") == "Top";
    SRGBA gold = Hex(0xFFE27AFF), white{1, 1, 1, 1};
    Strip(r, out, 8, 128, 128, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y);
        float fade = 1 - t;
        if (!top) {
            float ring = Coverage(std::fabs(rr - (0.25f + 0.65f * t)) - 0.06f * fade - 0.01f, px * 2);
            float fill = Coverage(rr - 0.9f * t, px * 2) * 0.25f * fade;
            return WithAlpha(Mix(gold, white, fade * 0.5f), (ring + fill) * fade);
        }
        float ang = std::atan2(y, x);
        float rays = std::pow(std::fabs(std::cos(ang * 4)), 8.0f);
        float band = Coverage(std::fabs(rr - (0.15f + 0.75f * t)) - 0.12f, px * 2);
        return WithAlpha(Mix(white, gold, t), rays * band * fade);
    });
}

// The HUD bar: a dark glass row with a bright rim; the flash runs a highlight
// across it and back to rest. Frames of FrameSize (wide) pixels.
void HudBar(const CRecipe& r, COutput& out) {
    SRGBA glass = Hex(0x0B1030D8), rim = Hex(0x3FD8FFFF), shine = Hex(0xFFFFFFFF);
    int w, h;
    r.Size("FrameSize", w, h, 256, 64);
    float aspect = float(w) / float(h);
    Strip(r, out, 8, 256, 64, [&](float t, float x, float y, float px) {
        float bx = x * aspect;
        float d = SdRoundBox(bx, y, 0, 0, aspect - 0.08f, 0.84f, 0.3f);
        float cover = Coverage(d, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        SRGBA c = Mix(glass, Hex(0x23185AE0), Clamp01(0.5f - y * 0.5f));
        c = Mix(c, rim, Coverage(std::fabs(d + 0.05f) - 0.03f, px * 1.5f));
        float sweep = std::sin(t * kPi);
        float at = -1 + 2 * t;
        float hl = std::exp(-std::pow((x - at) / 0.15f, 2.0f)) * sweep;
        c = Mix(c, shine, hl * 0.6f);
        return WithAlpha(c, std::max(cover * c.a, hl * cover));
    });
}

// The HUD's icons: Icon "Bomb" (a round bomb with a lit fuse) or "Ship" (the
// hull seen from above).
void HudIcon(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 64, 64);
    bool bomb = r.Str("Icon", "Bomb") == "Bomb";
    float S = float(std::min(w, h));
    CCanvas img(w, h);
    img.Paint(
        [&](float px, float py) {
            float x = (px - w * 0.5f) / (S * 0.5f), y = (py - h * 0.5f) / (S * 0.5f), aa = 2.0f / S;
            if (bomb) {
                float d = std::hypot(x, y - 0.12f) - 0.68f;
                float cover = Coverage(d, aa * 1.5f);
                float shade = Clamp01(0.9f - 0.6f * std::hypot(x + 0.3f, y + 0.2f));
                SRGBA c = Mix(Hex(0x1A1F3AFF), Hex(0x8C9BD9FF), shade);
                float cap = Coverage(SdRoundBox(x, y, 0.22f, -0.58f, 0.14f, 0.1f, 0.04f), aa * 1.5f);
                c = Mix(c, Hex(0x5B6390FF), cap);
                float spark = Coverage(std::hypot(x - 0.42f, y + 0.78f) - 0.16f, aa * 3);
                c = Mix(c, Hex(0xFFD545FF), spark);
                return WithAlpha(c, std::max(cover, std::max(cap, spark)));
            }
            std::vector<float> body = {0.0f, -0.9f, 0.2f, -0.2f, 0.85f, 0.55f, 0.8f, 0.75f, 0.22f, 0.5f,
                                       0.0f, 0.7f,  -0.22f, 0.5f, -0.8f, 0.75f, -0.85f, 0.55f, -0.2f, -0.2f};
            float d = SdPolygon(x, y, body);
            float cover = Coverage(d, aa * 1.5f);
            SRGBA c = Mix(Hex(0x2A3560FF), Hex(0xC9D6F2FF), Clamp01(0.6f - y * 0.4f));
            c = Mix(c, Hex(0x3FE0FFFF), Coverage(std::fabs(d + 0.05f) - 0.03f, aa * 1.5f));
            return WithAlpha(c, cover);
        },
        3);
    WritePicture(r, out, img);
}

}  // namespace

ASSETGEN_GENERATOR("Sprite", "ShipHull", ShipHull);
ASSETGEN_GENERATOR("Sprite", "ShipEngine", ShipEngine);
ASSETGEN_GENERATOR("Sprite", "CollectFlash", CollectFlash);
ASSETGEN_GENERATOR("Sprite", "HudBar", HudBar);
ASSETGEN_GENERATOR("Texture", "HudIcon", HudIcon);

}  // namespace assetgen

// Pictures of the HUD: the bar of each row with its flash, and the bomb and
// ship icons of the counts.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// The hull outline of the ship icon, pointing up, in -1..1.
const std::vector<float> kHull = {0.0f, -0.9f, 0.2f, -0.2f, 0.85f, 0.55f, 0.8f, 0.75f, 0.22f, 0.5f,
                                  0.0f, 0.7f,  -0.22f, 0.5f, -0.8f, 0.75f, -0.85f, 0.55f, -0.2f, -0.2f};

// The bar: a dark glass row with a bright rim; the flash runs a highlight
// across it, so the last frame is the resting bar again. Wide frames.
void HudBar(const CRecipe& r, COutput& out) {
    SRGBA glass = Hex(0x0B1030D8), deep = Hex(0x23185AE0), rim = Hex(0x3FD8FFFF), shine = Hex(0xFFFFFFFF);
    int w, h;
    r.Size("FrameSize", w, h, 256, 64);
    float aspect = float(w) / float(h);
    Sheet(r, out, 8, 1, [&](float t, float x, float y, float px) {
        float d = SdRoundBox(x, y, 0, 0, aspect - 0.08f, 0.84f, 0.3f);
        float cover = Coverage(d, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        SRGBA c = Mix(glass, deep, Clamp01(0.5f - y * 0.5f));
        c = Mix(c, rim, Coverage(std::fabs(d + 0.05f) - 0.03f, px * 1.5f));
        float hl = std::exp(-std::pow((x / aspect - (2 * t - 1)) / 0.15f, 2.0f)) * std::sin(t * kPi);
        c = Mix(c, shine, hl * 0.6f);
        return WithAlpha(c, std::max(cover * c.a, hl * cover));
    });
}

// An icon: Icon "Bomb" (a round bomb with a lit fuse) or "Ship" (the hull
// seen from above).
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
                float body = Coverage(std::hypot(x, y - 0.12f) - 0.68f, aa * 1.5f);
                float shade = Clamp01(0.9f - 0.6f * std::hypot(x + 0.3f, y + 0.2f));
                SRGBA c = Mix(Hex(0x1A1F3AFF), Hex(0x8C9BD9FF), shade);
                float cap = Coverage(SdRoundBox(x, y, 0.22f, -0.58f, 0.14f, 0.1f, 0.04f), aa * 1.5f);
                c = Mix(c, Hex(0x5B6390FF), cap);
                float spark = Coverage(std::hypot(x - 0.42f, y + 0.78f) - 0.16f, aa * 3);
                c = Mix(c, Hex(0xFFD545FF), spark);
                return WithAlpha(c, std::max(body, std::max(cap, spark)));
            }
            float d = SdPolygon(x, y, kHull);
            SRGBA c = Mix(Hex(0x2A3560FF), Hex(0xC9D6F2FF), Clamp01(0.6f - y * 0.4f));
            c = Mix(c, Hex(0x3FE0FFFF), Coverage(std::fabs(d + 0.05f) - 0.03f, aa * 1.5f));
            return WithAlpha(c, Coverage(d, aa * 1.5f));
        },
        3);
    WritePicture(r, out, img);
}

}  // namespace

ASSETGEN_GENERATOR("Sprite", "HudBar", HudBar);
ASSETGEN_GENERATOR("Texture", "HudIcon", HudIcon);

}  // namespace assetgen

// Generators of the front end's widgets and backdrop: the space background
// behind the board, the check box's tick and the slider thumbs. The widget
// pieces are near-white so the game tints them with its frame and text colours.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

float Unit(uint32_t h) {
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Light added onto a picture (linear, before the tone curve).
struct SLight {
    int w, h;
    std::vector<float> r, g, b;
    SLight(int width, int height) : w(width), h(height), r(size_t(w) * h), g(r.size()), b(r.size()) {}
    void Add(int x, int y, SRGBA c, float amount) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        size_t i = size_t(y) * w + x;
        r[i] += c.r * amount;
        g[i] += c.g * amount;
        b[i] += c.b * amount;
    }
};

// One star: a Gaussian core of the given radius (pixels), a faint halo for the
// bright ones and, for the brightest, four thin diffraction spikes.
void AddStar(SLight& light, float sx, float sy, float radius, float brightness, SRGBA colour, float halo,
             float spikes) {
    int reach = int(std::ceil(radius * 4 + halo * 14 + spikes * 40)) + 1;
    int x0 = int(sx) - reach, x1 = int(sx) + reach, y0 = int(sy) - reach, y1 = int(sy) + reach;
    float inv = 1.0f / (2 * radius * radius);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - sx, dy = y + 0.5f - sy, d2 = dx * dx + dy * dy;
            float v = std::exp(-d2 * inv);
            if (halo > 0) v += halo * std::exp(-std::sqrt(d2) / 4.5f) * 0.35f;
            if (spikes > 0) {
                float ax = std::fabs(dx), ay = std::fabs(dy);
                v += spikes *
                     (std::exp(-ay * ay * 1.6f) * std::exp(-ax / 14.0f) +
                      std::exp(-ax * ax * 1.6f) * std::exp(-ay / 14.0f)) *
                     0.5f;
            }
            light.Add(x, y, colour, v * brightness);
        }
}

SRGBA StarColour(float t) {
    // Blue-white through white to a few warm ones.
    if (t < 0.55f) return Mix(Hex(0xA9C8FFFF), Hex(0xFFFFFFFF), t / 0.55f);
    if (t < 0.85f) return Mix(Hex(0xFFFFFFFF), Hex(0xFFE7C2FF), (t - 0.55f) / 0.3f);
    return Mix(Hex(0xFFD6A0FF), Hex(0xFF9E8AFF), (t - 0.85f) / 0.15f);
}

// Deep space: a dark navy-to-violet ground, a nebula of magenta and violet gas
// with cyan wisps and dark dust lanes along a sweeping band, and stars at three
// depths (a fine dust of faint ones thickest in the band, a middle layer of
// coloured ones, a few bright ones with halos and spikes). Size, Seed.
void SpaceBackground(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1600, 1200);
    uint32_t seed = uint32_t(r.Int("Seed", 11));
    const float S = float(std::max(w, h));
    const SRGBA groundTop = Hex(0x060A1FFF), groundBottom = Hex(0x0B0622FF);
    const SRGBA violet = Hex(0x5A2BC8FF), magenta = Hex(0xE0359FFF), rose = Hex(0xFF8FC8FF),
                cyan = Hex(0x29B6F0FF), teal = Hex(0x1F6FA8FF);
    const int P = 64;  // noise period in lattice cells: far more than the picture shows

    // The band: a gentle S-curve from the lower left to the upper right; its
    // distance, in units of the picture's size, shapes the gas and the star dust.
    auto bandDistance = [&](float x, float y) {
        float u = x / S, v = y / S;
        float centre = 0.62f * float(h) / S - 0.42f * u + 0.07f * std::sin(u * 5.1f + 0.6f);
        return v - centre;
    };

    SLight light(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float u = px / S * 6, v = py / S * 6;
            // Domain warp: the gas curls instead of lying in plain blobs.
            float wx = PeriodicFbm(u + 3.1f, v + 7.7f, P, 4, 0.5f, seed + 1) - 0.5f;
            float wy = PeriodicFbm(u + 9.4f, v + 1.3f, P, 4, 0.5f, seed + 2) - 0.5f;
            float gas = PeriodicFbm(u + 2.2f * wx, v + 2.2f * wy, P, 6, 0.55f, seed + 3);
            float fine = PeriodicFbm(u * 2.7f + wx, v * 2.7f + wy, P, 5, 0.5f, seed + 4);
            float dust = PeriodicFbm(u * 1.7f - 1.9f * wy, v * 1.7f + 1.9f * wx, P, 5, 0.55f, seed + 5);

            float bd = bandDistance(px, py);
            float band = std::exp(-bd * bd / 0.028f);
            float halo = std::exp(-bd * bd / 0.12f);

            SRGBA ground = Mix(groundTop, groundBottom, py / float(h));
            float rx = px / w - 0.5f, ry = py / h - 0.5f;
            float vignette = 1.0f - 0.55f * (rx * rx + ry * ry) * 2;
            SRGBA c = Scale(ground, vignette);

            // Gas: violet body, magenta where it is dense, a rose glow at the densest.
            float density = SmoothStep(0.38f, 0.78f, gas) * (0.16f + 1.25f * band) + 0.1f * halo * gas;
            density *= 0.75f + 0.5f * fine;
            float lanes = SmoothStep(0.5f, 0.72f, dust) * band;  // dark filaments through the bright part
            density *= 1.0f - 0.8f * lanes;
            SRGBA gasColour = Mix(violet, magenta, SmoothStep(0.45f, 0.85f, gas * (0.6f + 0.6f * band)));
            float hot = SmoothStep(0.7f, 0.92f, gas * band + 0.25f * fine * band);
            gasColour = Mix(gasColour, rose, hot * 0.6f);

            // Cyan wisps on the band's lower edge, where the gas is thin.
            float wisp = SmoothStep(0.55f, 0.85f, fine) * std::exp(-(bd - 0.13f) * (bd - 0.13f) / 0.01f);
            wisp *= 1.0f - 0.6f * SmoothStep(0.5f, 0.8f, gas);

            size_t i = size_t(y) * w + x;
            light.r[i] = c.r + gasColour.r * density * 0.55f + (cyan.r * 0.7f + teal.r * 0.3f) * wisp * 0.45f;
            light.g[i] = c.g + gasColour.g * density * 0.55f + (cyan.g * 0.7f + teal.g * 0.3f) * wisp * 0.45f;
            light.b[i] = c.b + gasColour.b * density * 0.55f + (cyan.b * 0.7f + teal.b * 0.3f) * wisp * 0.45f;
        }

    const float area = float(w) * float(h) / (1600.0f * 1200.0f);
    // Far: a fine dust of faint stars, most of them in the band.
    int farCount = int(9000 * area);
    for (int k = 0; k < farCount; ++k) {
        float sx = Unit(Hash(k, 1, seed)) * w, sy = Unit(Hash(k, 2, seed)) * h;
        float bd = bandDistance(sx, sy);
        float keep = 0.3f + 0.7f * std::exp(-bd * bd / 0.03f);
        if (Unit(Hash(k, 3, seed)) > keep) continue;
        float b = 0.12f + 0.3f * Unit(Hash(k, 4, seed));
        AddStar(light, sx, sy, 0.55f, b, StarColour(Unit(Hash(k, 5, seed))), 0, 0);
    }
    // Middle: coloured stars, scattered evenly.
    int midCount = int(900 * area);
    for (int k = 0; k < midCount; ++k) {
        float sx = Unit(Hash(k, 11, seed)) * w, sy = Unit(Hash(k, 12, seed)) * h;
        float t = Unit(Hash(k, 13, seed));
        float b = 0.45f + 0.55f * t * t;
        AddStar(light, sx, sy, 0.75f + 0.35f * t, b, StarColour(Unit(Hash(k, 14, seed))), 0.15f * t, 0);
    }
    // Near: a few bright stars with halos, the brightest with spikes.
    int nearCount = int(46 * area);
    for (int k = 0; k < nearCount; ++k) {
        float sx = Unit(Hash(k, 21, seed)) * w, sy = Unit(Hash(k, 22, seed)) * h;
        float t = Unit(Hash(k, 23, seed));
        SRGBA colour = StarColour(Unit(Hash(k, 24, seed)) * 0.8f);
        AddStar(light, sx, sy, 1.1f + 0.6f * t, 1.2f + 0.8f * t, colour, 1.0f, t > 0.72f ? 0.55f : 0.0f);
    }

    // A soft tone curve keeps the highlights from clipping hard.
    CCanvas img(w, h);
    img.Fill([&](float x, float y) {
        size_t i = size_t(y) * w + size_t(x);
        auto tone = [](float v) { return 1.0f - std::exp(-v * 1.25f); };
        return SRGBA{tone(light.r[i]), tone(light.g[i]), tone(light.b[i]), 1.0f};
    });
    WritePicture(r, out, img, true);
}

// The check box's tick: a thick white stroke with round ends and a soft glow,
// inside the box's frame. Size.
void CheckMark(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 128, 128);
    float s = float(std::min(w, h));
    float ax = 0.24f * w, ay = 0.53f * h, bx = 0.43f * w, by = 0.72f * h, cx = 0.78f * w, cy = 0.27f * h;
    float thick = 0.075f * s;
    CCanvas img(w, h, {1, 1, 1, 0});
    img.Paint(
        [&](float x, float y) {
            float d = std::min(SdSegment(x, y, ax, ay, bx, by), SdSegment(x, y, bx, by, cx, cy)) - thick;
            float glow = std::exp(-std::max(d, 0.0f) / (0.05f * s)) * 0.45f;
            float core = Coverage(d, 1.5f);
            // A brighter ridge along the stroke's centre line.
            float shade = 0.82f + 0.18f * Clamp01(-d / thick);
            return SRGBA{shade, shade, shade, std::max(core, glow)};
        },
        2);
    WritePicture(r, out, img);
}

// A slider thumb: a glossy pointer block whose tip points at the track, with a
// grip groove across it. Size, Point (Up or Right).
void SliderThumb(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 64, 64);
    std::string point = r.Str("Point", "Up");
    if (point != "Up" && point != "Right") r.Error("Point must be Up or Right");
    bool up = point == "Up";
    // Built pointing up in a unit square, then mapped: "Right" turns it a quarter.
    float L = up ? float(w) : float(h), T = up ? float(h) : float(w);  // across, along the point
    std::vector<float> shape = {0.5f, 0.05f, 0.93f, 0.36f, 0.93f, 0.93f, 0.07f, 0.93f, 0.07f, 0.36f};
    std::vector<float> xy;
    for (size_t i = 0; i < shape.size(); i += 2) {
        float ax = shape[i] * L, ay = shape[i + 1] * T;
        if (up) {
            xy.push_back(ax);
            xy.push_back(ay);
        } else {
            xy.push_back(float(w) - ay);
            xy.push_back(ax);
        }
    }
    const float round = 0.06f * std::min(L, T);
    SRGBA top = Hex(0xFFFFFFFF), bottom = Hex(0xB4C2DEFF), rim = Hex(0x44548AFF), groove = Hex(0x6F7FAFFF);
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            float d = SdPolygon(x, y, xy) + round;
            float along = up ? y / T : (float(w) - x) / T;  // 0 at the tip, 1 at the back
            float across = up ? x / L : y / L;
            SRGBA c = Mix(top, bottom, SmoothStep(0.1f, 1.0f, across * 0.5f + along * 0.5f));
            // Gloss on the half that faces the light.
            c = Mix(c, top, (1 - SmoothStep(0.0f, 0.55f, across)) * 0.35f);
            // Grip: three grooves across the back part.
            for (int g = 0; g < 3; ++g) {
                float at = 0.55f + 0.12f * g;
                float gd = std::fabs(along - at) * T - 0.022f * T;
                float inside = Clamp01((0.78f - std::fabs(across - 0.5f) * 2) * 4);
                c = Mix(c, groove, Coverage(gd, 1.0f) * inside * 0.8f);
            }
            float rimAmount = 1 - SmoothStep(0.0f, 2.4f, -(d - round));
            c = Mix(c, rim, rimAmount * 0.85f);
            c.a = Coverage(d - round, 1.2f);
            return c;
        },
        3);
    WritePicture(r, out, img);
}

ASSETGEN_GENERATOR("Texture", "SpaceBackground", SpaceBackground);
ASSETGEN_GENERATOR("Texture", "CheckMark", CheckMark);
ASSETGEN_GENERATOR("Texture", "SliderThumb", SliderThumb);

}  // namespace
}  // namespace assetgen

// Pictures of the play screen around the board: the board frame's backdrop,
// rim and pulse mask, the score multiplier's meter, the reticle, the weapons,
// the pickups, the bomb and the ship with its engine and tilt frames. Sprite
// recipes write the sheet and its sprite file; texture recipes one picture.
// Pieces the game tints are white; the rest carry their own colours.

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

SRGBA White(float a) { return {1, 1, 1, Clamp01(a)}; }

// Paints a square texture: f(x, y, px) with x, y in -1..1 from the centre.
template <class F>
void Square(const CRecipe& r, COutput& out, F f) {
    int w, h;
    r.Size("Size", w, h, 512, 512);
    CCanvas img(w, h);
    float half = w * 0.5f;
    img.Paint([&](float x, float y) { return f((x - half) / half, (y - h * 0.5f) / half, 1.0f / half); }, 2);
    out.Write(r.output, img.EncodePNG());
}

// The board's backdrop, drawn tinted by the theme: a round plate, light so the
// tint shows, with a faint hexagon pattern, a dark well at the eye and a rim.
void BoardBottom(const CRecipe& r, COutput& out) {
    Square(r, out, [](float x, float y, float px) {
        float rr = std::hypot(x, y);
        float cover = Coverage(rr - 0.985f, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float grid = Coverage(HexGridLine(x, y, 0.085f) - 0.004f, px * 1.5f);
        float shade = 0.30f + 0.25f * SmoothStep(0.15f, 0.95f, rr);
        float well = 1.0f - SmoothStep(0.08f, 0.3f, rr);
        float rim = Coverage(std::fabs(rr - 0.95f) - 0.012f, px * 1.5f);
        float v = shade * (1 - 0.6f * well) + grid * 0.12f * (1 - well) + rim * 0.45f;
        SRGBA c{v * 0.82f, v * 0.86f, v, 1};
        return WithAlpha(c, cover * 0.92f);
    });
}

// The rim drawn over everything in white: a bevelled ring with studs.
void BoardTop(const CRecipe& r, COutput& out) {
    Square(r, out, [](float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        float ring = Coverage(std::fabs(rr - 0.975f) - 0.018f, px * 1.5f);
        float bevel = 0.55f + 0.45f * std::sin(ang - 0.8f);
        float studs = Coverage(std::hypot(x - std::cos(std::round(ang / (kPi / 12)) * kPi / 12) * 0.975f,
                                          y - std::sin(std::round(ang / (kPi / 12)) * kPi / 12) * 0.975f) -
                                   0.012f,
                               px * 1.5f);
        SRGBA c = Mix(Hex(0x7FD8FFFF), Hex(0xFFFFFFFF), bevel * 0.6f + studs * 0.4f);
        return WithAlpha(c, std::max(ring * (0.55f + 0.4f * bevel), studs));
    });
}

// The pulse's mask: where the level-up wave may light the plate (alpha), and
// the distance from the centre as a share of the radius (red).
void BoardMask(const CRecipe& r, COutput& out) {
    Square(r, out, [](float x, float y, float px) {
        float rr = std::hypot(x, y);
        float a = Coverage(rr - 0.94f, px * 2) * SmoothStep(0.18f, 0.32f, rr);
        return SRGBA{Clamp01(rr), 0, 0, a};
    });
}

// The multiplier's badge: a dark disc with a ring (ScoreMultiplier.png).
void MeterFrame(const CRecipe& r, COutput& out) {
    Square(r, out, [](float x, float y, float px) {
        float rr = std::hypot(x, y);
        float disc = Coverage(rr - 0.9f, px * 1.5f);
        float ring = Coverage(std::fabs(rr - 0.88f) - 0.04f, px * 1.5f);
        SRGBA c = Mix(Hex(0x120A30FF), Hex(0xBFEFFFFF), ring);
        return WithAlpha(c, std::max(disc * 0.75f, ring));
    });
}

// The meter's fill, white for the level colour: a ring the shader fills from
// the left up to the level (ScoreMultiplierFill.png).
void MeterFill(const CRecipe& r, COutput& out) {
    Square(r, out, [](float x, float y, float px) {
        float rr = std::hypot(x, y);
        return White(Coverage(std::fabs(rr - 0.72f) - 0.09f, px * 1.5f));
    });
}

// The reticle's parts, white. Part: Ring (a dashed ring with four ticks, its
// glow breathing over the frames), Target (four corner brackets closing in).
void Reticle(const CRecipe& r, COutput& out) {
    std::string part = r.Str("Part", "Ring");
    if (part != "Ring" && part != "Target") r.Error("unknown Part \"" + part + "\"");
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        float breathe = 0.5f + 0.5f * std::cos(t * 2 * kPi);
        if (part == "Ring") {
            float dash = Coverage(-std::cos(ang * 8) + 0.3f, 0.15f);
            float ring = Coverage(std::fabs(rr - 0.8f) - 0.045f, px * 1.5f) * dash;
            float ticks = 0;
            for (int k = 0; k < 4; ++k) {
                float a = k * kPi / 2;
                ticks = std::max(ticks, Coverage(SdSegment(x, y, std::cos(a) * 0.55f, std::sin(a) * 0.55f,
                                                           std::cos(a) * 0.95f, std::sin(a) * 0.95f) -
                                                     0.035f,
                                                 px * 1.5f));
            }
            return White(std::max(ring, ticks) * (0.75f + 0.25f * breathe) +
                         std::exp(-std::fabs(rr - 0.8f) / 0.06f) * 0.25f * breathe);
        }
        float s = 0.75f - 0.1f * breathe, a = 0;
        for (int k = 0; k < 4; ++k) {
            float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f;
            float d = std::min(SdSegment(x, y, sx * s, sy * s, sx * s * 0.45f, sy * s),
                               SdSegment(x, y, sx * s, sy * s, sx * s, sy * s * 0.45f));
            a = std::max(a, Coverage(d - 0.05f, px * 1.5f));
        }
        return White(a + Coverage(rr - 0.08f, px * 1.5f) * 0.8f);
    });
}

// A weapon riding a sphere, white for the sphere's colour. Mode: Catalytic (a
// spiked core turning), CatalyticHilite (its hot centre and spark tips),
// Eugenic (two strands twisting round a ring), EugenicHilite (the strands' beads).
void Weapon(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Catalytic");
    if (mode != "Catalytic" && mode != "CatalyticHilite" && mode != "Eugenic" && mode != "EugenicHilite")
        r.Error("unknown Mode \"" + mode + "\"");
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x) + t * 2 * kPi / 8;
        if (mode == "Catalytic" || mode == "CatalyticHilite") {
            float spikes = 0.55f + 0.35f * std::pow(std::fabs(std::cos(ang * 4)), 6.0f);
            float body = Coverage(rr - spikes, px * 2);
            if (mode == "Catalytic") return White(body * (0.55f + 0.45f * (1 - rr)));
            float hot = std::exp(-rr * 5) * (0.8f + 0.2f * std::sin(t * 2 * kPi));
            float tips = body * Coverage(0.7f - rr, 0.1f) * std::pow(std::fabs(std::cos(ang * 4)), 24.0f);
            return White(hot + tips);
        }
        float a = 0;
        for (int s = 0; s < 2; ++s) {
            float phase = s * kPi;
            float wave = 0.62f + 0.16f * std::sin(ang * 3 + phase + t * 2 * kPi);
            float strand = Coverage(std::fabs(rr - wave) - 0.05f, px * 2);
            a = std::max(a, strand);
        }
        if (mode == "Eugenic") return White(a * 0.85f + Coverage(rr - 0.35f, px * 2) * 0.45f);
        float beads = Coverage(std::fabs(std::sin(ang * 6)) - 0.25f, 0.1f) * a;
        return White(beads + std::exp(-rr * 4) * 0.5f);
    });
}

// The Xenomorph weapon in its own colours, pointing up. Mode: Idle (a claw of
// three talons round an eye that blinks), Spawn (the claw unfolding), Shot
// (the claw bursting into spores).
void Xeno(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Idle");
    if (mode != "Idle" && mode != "Spawn" && mode != "Shot") r.Error("unknown Mode \"" + mode + "\"");
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float grow = mode == "Spawn" ? t : 1.0f;
        float burst = mode == "Shot" ? t : 0.0f;
        float d = 1e9f;
        for (int k = -1; k <= 1; ++k) {
            float a = -kPi / 2 + k * 0.7f * grow;
            float len = 0.8f * grow * (1 - burst);
            d = std::min(d, SdSegment(x, y, 0, 0.25f, std::cos(a) * len, 0.25f + std::sin(a) * len) -
                                0.09f * (1 - std::fabs(float(k)) * 0.3f));
        }
        float claw = Coverage(d, px * 2);
        float rr = std::hypot(x, y - 0.2f);
        float blink = mode == "Idle" ? (std::fabs(t - 0.5f) < 0.1f ? 0.2f : 1.0f) : 1.0f;
        float eye = Coverage(rr - 0.2f * grow * blink, px * 2);
        float spores = 0;
        if (burst > 0)
            for (int k = 0; k < 9; ++k) {
                float a = k * 2 * kPi / 9;
                spores = std::max(spores, Coverage(std::hypot(x - std::cos(a) * burst * 0.85f,
                                                              y - std::sin(a) * burst * 0.85f) -
                                                       0.08f * (1 - burst),
                                                   px * 2));
            }
        SRGBA c = Mix(Hex(0x2BD94AFF), Hex(0xB6FF3CFF), eye);
        c = Mix(c, Hex(0xF4FF9AFF), spores);
        return WithAlpha(c, std::max({claw * (1 - burst), eye * (1 - burst), spores}));
    });
}

// A pickup: a glowing capsule of Color with its weapon's sign (Sign: Claw,
// Star, Helix), spinning once over the frames.
void Pickup(const CRecipe& r, COutput& out) {
    float col[4];
    r.Color("Color", col, 0xFFFFFFFF);
    SRGBA base = FromArray(col);
    std::string sign = r.Str("Sign", "Star");
    if (sign != "Claw" && sign != "Star" && sign != "Helix") r.Error("unknown Sign \"" + sign + "\"");
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float spin = std::cos(t * 2 * kPi);
        float sx = x / std::max(0.25f, std::fabs(spin));
        float rr = std::hypot(x, y);
        float shell = Coverage(rr - 0.8f, px * 2);
        float glow = std::exp(-std::fabs(rr - 0.82f) / 0.08f) * 0.6f;
        float d;
        if (sign == "Claw") {
            d = std::min({SdSegment(sx, y, 0, 0.4f, -0.35f, -0.4f), SdSegment(sx, y, 0, 0.4f, 0, -0.45f),
                          SdSegment(sx, y, 0, 0.4f, 0.35f, -0.4f)}) -
                0.07f;
        } else if (sign == "Star") {
            float ang = std::atan2(y, sx);
            d = std::hypot(sx, y) - (0.2f + 0.28f * std::pow(std::fabs(std::cos(ang * 2)), 4.0f));
        } else {
            d = std::min(std::fabs(sx - 0.22f * std::sin(y * 6)), std::fabs(sx + 0.22f * std::sin(y * 6))) - 0.06f;
            d = std::max(d, std::fabs(y) - 0.5f);
        }
        float mark = Coverage(d, px * 2);
        SRGBA c = Mix(Scale(base, 0.45f + 0.4f * (1 - rr)), Hex(0xFFFFFFFF), mark);
        float spec = Coverage(std::hypot(x + 0.3f, y + 0.35f) - 0.14f, 0.1f) * 0.6f;
        c = Mix(c, Hex(0xFFFFFFFF), spec);
        if (shell <= 0) return WithAlpha(base, glow);
        return WithAlpha(c, std::max(shell * 0.95f, glow));
    });
}

// The bomb, pointing down (the game turns it toward the centre): a red shell
// with fins, a pale rim and a light blinking over the frames.
void Bomb(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        float body = SdRoundBox(x, y, 0, 0.05f, 0.32f, 0.55f, 0.3f);
        float fins = std::min(SdPolygon(x, y, {-0.32f, -0.35f, -0.62f, -0.8f, -0.2f, -0.55f}),
                              SdPolygon(x, y, {0.32f, -0.35f, 0.62f, -0.8f, 0.2f, -0.55f}));
        float shell = Coverage(std::min(body, fins), px * 2);
        float blink = 0.5f + 0.5f * std::cos(t * 2 * kPi);
        float light = Coverage(std::hypot(x, y - 0.35f) - 0.12f, px * 2);
        float glow = std::exp(-std::hypot(x, y - 0.35f) / 0.15f) * blink;
        SRGBA c = Mix(Hex(0xB3261EFF), Hex(0xFF9A5CFF), Clamp01(0.5f - x));
        float rim = Coverage(std::fabs(std::min(body, fins) + 0.04f) - 0.035f, px * 2);
        c = Mix(c, Hex(0xFFE9A8FF), rim * 0.8f);
        c = Mix(c, Mix(Hex(0xFFD000FF), Hex(0xFFFFFFFF), blink), light);
        return WithAlpha(Mix(c, Hex(0xFF5A3AFF), glow * (1 - shell)), std::max(shell, glow * 0.8f));
    });
}

// The ship from above, nose down (the game turns it toward the centre). Its
// frames bank it from full left (first) through straight (middle) to full
// right (last): the wings foreshorten on one side and the light moves across.
void Ship(const CRecipe& r, COutput& out) {
    Sheet(r, out, 3, 3, [](float t, float x, float y, float px) {
        float bank = t * 2 - 1;
        float wl = 0.85f * (1 - 0.45f * std::max(0.0f, bank)), wr = 0.85f * (1 - 0.45f * std::max(0.0f, -bank));
        float hull = SdPolygon(x, y, {0, 0.9f, 0.2f, 0.1f, 0.16f, -0.6f, -0.16f, -0.6f, -0.2f, 0.1f});
        float wings = SdPolygon(x, y, {0.12f, -0.05f, wr, -0.45f, wr * 0.9f, -0.62f, 0.12f, -0.4f, -0.12f, -0.4f,
                                       -wl * 0.9f, -0.62f, -wl, -0.45f, -0.12f, -0.05f});
        float d = std::min(hull, wings);
        float cover = Coverage(d, px * 2);
        if (cover <= 0) return SRGBA{};
        float light = Clamp01(0.55f - (x - bank * 0.4f) * 0.6f);
        SRGBA c = Mix(Hex(0x3B4A8CFF), Hex(0xD9E6FFFF), light);
        float canopy = Coverage(std::hypot(x * 1.6f, y - 0.25f) - 0.14f, px * 2);
        c = Mix(c, Hex(0x54F2FFFF), canopy);
        float edge = Coverage(std::fabs(d + 0.025f) - 0.02f, px * 2);
        c = Mix(c, Hex(0x9FF3FFFF), edge * 0.6f);
        return WithAlpha(c, cover);
    });
}

// The engine glow round the ship (twice its size), its flames at the top,
// away from the centre, flickering over the frames.
void Engine(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        (void)px;
        float flicker = 0.75f + 0.25f * std::sin(t * 2 * kPi * 3);
        float a = 0;
        for (int k = -1; k <= 1; k += 2) {
            float fx = x - k * 0.05f;
            float len = 0.6f * flicker;
            float d = std::hypot(fx * 1.6f, std::max(0.0f, -(y + 0.3f) - len * 0.5f) + std::max(0.0f, y + 0.3f));
            a = std::max(a, std::exp(-d / 0.2f) * Clamp01(1 + (y + 0.3f) / (len + 0.01f)));
        }
        float halo = std::exp(-std::hypot(x, y) / 0.25f) * 0.15f;
        SRGBA c = Mix(Hex(0x3FA9FFFF), Hex(0xFFFFFFFF), Clamp01(a));
        return WithAlpha(c, Clamp01(a + halo));
    });
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "BoardBottom", BoardBottom);
ASSETGEN_GENERATOR("Texture", "BoardTop", BoardTop);
ASSETGEN_GENERATOR("Texture", "BoardMask", BoardMask);
ASSETGEN_GENERATOR("Texture", "MeterFrame", MeterFrame);
ASSETGEN_GENERATOR("Texture", "MeterFill", MeterFill);
ASSETGEN_GENERATOR("Sprite", "Reticle", Reticle);
ASSETGEN_GENERATOR("Sprite", "Weapon", Weapon);
ASSETGEN_GENERATOR("Sprite", "Xeno", Xeno);
ASSETGEN_GENERATOR("Sprite", "Pickup", Pickup);
ASSETGEN_GENERATOR("Sprite", "Bomb", Bomb);
ASSETGEN_GENERATOR("Sprite", "Ship", Ship);
ASSETGEN_GENERATOR("Sprite", "Engine", Engine);

}  // namespace assetgen

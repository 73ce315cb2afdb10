// Sprite sheets of the traps and their attacks: the trap eyes opening and
// closing, the spike, the energy orb, the tentacle's frames and tints, the
// beam's base, ray, tip and burn mark, and the explosions with their shimmer.
// Projectile pictures point up: the game turns "up" toward the attack's
// direction.

#include <cmath>
#include <string>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

SRGBA White(float a) { return {1, 1, 1, Clamp01(a)}; }

SRGBA ColorOf(const CRecipe& r, const char* name, uint32_t def) {
    float c[4];
    r.Color(name, c, def);
    return FromArray(c);
}

// A trap's eye. Mode: Reveal (open, the iris glowing in a loop), Open (the
// lids parting), Close (the lids meeting), Loop (open, the pupil pulsing).
// Spikes="N" rings the eye with N thorns.
void TrapEye(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Reveal");
    if (mode != "Reveal" && mode != "Open" && mode != "Close" && mode != "Loop") r.Error("unknown Mode \"" + mode + "\"");
    SRGBA iris = ColorOf(r, "Color", 0xFF3030FF);
    int spikes = r.Int("Spikes", 0);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float open = mode == "Open" ? t : mode == "Close" ? 1 - t : 1.0f;
        float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi);
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        SRGBA col{};
        float a = 0;
        if (spikes > 0) {
            float thorn = std::pow(std::fabs(std::cos(ang * spikes * 0.5f)), 6.0f);
            float reach = 0.72f + 0.25f * thorn * (0.6f + 0.4f * open);
            float cover = Coverage(rr - reach, px * 1.5f) * (1 - Coverage(rr - 0.6f, px * 1.5f));
            col = Mix(Hex(0x3A0A12FF), Hex(0xC83C50FF), thorn);
            a = cover;
        }
        // The lid opening: an almond whose height follows `open`.
        float lid = 0.04f + 0.62f * open;
        float almond = std::hypot(x / 0.68f, y / std::max(lid, 0.01f)) - 1.0f;
        float ball = Coverage(almond * std::min(0.68f, lid), px * 1.5f);
        float skin = Coverage(rr - 0.7f, px * 1.5f);
        if (skin > 0) {
            col = Mix(col, Hex(0x24182EFF), skin);
            a = std::max(a, skin);
        }
        if (ball > 0) {
            float ir = 0.36f + 0.04f * pulse;
            SRGBA sclera = Mix(Hex(0xF2E8D8FF), Hex(0xC07060FF), Clamp01(rr / 0.7f));
            float ring = 0.5f + 0.5f * std::sin(ang * 14 + rr * 20);
            SRGBA irisCol = Scale(iris, 0.6f + 0.5f * ring + (mode == "Reveal" ? 0.4f * pulse : 0.2f));
            float inIris = Coverage(rr - ir, px * 1.5f);
            float pupilR = mode == "Loop" ? 0.1f + 0.06f * pulse : 0.14f;
            float inPupil = Coverage(rr - pupilR, px * 1.5f);
            SRGBA eye = Mix(sclera, irisCol, inIris);
            eye = Mix(eye, Hex(0x050208FF), inPupil);
            float spec = Coverage(std::hypot(x + 0.12f, y + 0.12f) - 0.05f, px * 2);
            eye = Mix(eye, SRGBA{1, 1, 1, 1}, spec * 0.9f);
            col = Mix(col, eye, ball);
            a = std::max(a, ball);
        }
        return WithAlpha(col, a);
    });
}

// The spike: a tapered thorn, bright at its core, pointing up. Mode Dissolve
// breaks it into fading shards over the frames.
void Spike(const CRecipe& r, COutput& out) {
    bool dissolve = r.Str("Mode", "Body") == "Dissolve";
    SRGBA tint = ColorOf(r, "Color", 0xFF5A3CFF);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        // y runs -1 (tip) .. 1 (base); width shrinks toward the tip.
        float half = 0.45f * Clamp01((y + 0.95f) / 1.9f);
        float d = std::fabs(x) - half;
        float cover = Coverage(d, px * 1.5f) * Coverage(std::fabs(y) - 0.95f, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float core = Clamp01(1 - std::fabs(x) / std::max(half, 0.02f));
        float glint = dissolve ? 0 : 0.25f * (0.5f + 0.5f * std::sin(t * 2 * kPi + y * 3));
        SRGBA col = Mix(Scale(tint, 0.55f), SRGBA{1, 0.95f, 0.85f, 1}, core * core * 0.8f + glint);
        if (dissolve) {
            float shard = float(Hash(int((x + 1) * 9), int((y + 1) * 12), 7) % 1000) / 1000.0f;
            cover *= shard > t ? (1 - t) : 0;
        }
        return WithAlpha(col, cover);
    });
}

// The energy orb: a hot core in a flickering halo of Color.
void EnergyOrb(const CRecipe& r, COutput& out) {
    SRGBA tint = ColorOf(r, "Color", 0x7FE0FFFF);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        float flicker = 0.5f + 0.5f * std::sin(ang * 5 + t * 2 * kPi * 2 + rr * 8);
        float halo = std::exp(-rr * 2.6f) * (0.7f + 0.3f * flicker) * Coverage(rr - 0.98f, px * 2);
        float core = Coverage(rr - 0.32f, px * 1.5f);
        SRGBA col = Mix(tint, SRGBA{1, 1, 1, 1}, core * 0.85f + halo * 0.2f);
        return WithAlpha(col, Clamp01(halo * 1.3f + core));
    });
}

// The tentacle, rooted low in the cell and reaching up. Mode: Wait (a ripple
// in the hole), Emerge (rising), Wiggle (swaying), AttackLeft, AttackRight
// (whipping to that side and back). Tint="1" draws only the glowing hole
// under it (the game tints it with the board's theme colour).
void Tenticle(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Wiggle");
    bool tint = r.Int("Tint", 0) != 0;
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        if (tint) {
            float rr = std::hypot(x, y * 1.6f);
            float grow = mode == "Wait" ? t : 1.0f;
            float ring = Coverage(std::fabs(rr - 0.5f * grow) - 0.04f, px * 2);
            float glow = std::exp(-std::fabs(rr - 0.45f * grow) * 7) * 0.35f;
            return White((ring * 0.55f + glow) * (0.4f + 0.6f * grow));
        }
        float height = mode == "Wait" ? 0.0f : mode == "Emerge" ? t : 1.0f;
        if (height <= 0.01f) return SRGBA{};
        float side = mode == "AttackLeft" ? -1.0f : mode == "AttackRight" ? 1.0f : 0.0f;
        float whip = std::sin(t * kPi);
        float base = 0.75f, top = base - 1.65f * height;
        if (y > base + 0.05f || y < top - 0.05f) return SRGBA{};
        float s = Clamp01((base - y) / (base - top));  // 0 at the root, 1 at the tip
        float sway = side == 0 ? 0.12f * std::sin(t * 2 * kPi + s * 3) : side * whip * 0.42f * s * s;
        float cx = sway * s * 1.5f;
        float half = 0.13f * (1 - s) + 0.025f;
        float d = std::fabs(x - cx) - half;
        float cover = Coverage(d, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        float shade = Clamp01(1 - std::fabs(x - cx) / half);
        float sucker = Coverage(std::hypot((x - cx) * 2.5f, std::fmod(s * 9, 1.0f) - 0.5f) - 0.18f, 0.05f) * (1 - s);
        SRGBA col = Mix(Hex(0x2E6B2AFF), Hex(0x9BE36BFF), shade * 0.7f);
        col = Mix(col, Hex(0xF0C8E0FF), sucker * 0.6f);
        return WithAlpha(col, cover);
    });
}

// Beam parts. Part: Base (the cue, a charging ring), Tip (the flare at the end),
// Ray (the ray's texture: U along the ray, V across; a white-hot core in a
// Color glow that flows), Contact (a burn mark glowing and cooling to soot).
void BeamPart(const CRecipe& r, COutput& out) {
    std::string part = r.Str("Part", "Ray");
    SRGBA tint = ColorOf(r, "Color", 0xFF4060FF);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y);
        if (part == "Base") {
            float ring = Coverage(std::fabs(rr - 0.6f) - 0.1f, px * 2);
            float glow = std::exp(-rr * 2.5f) * (0.6f + 0.4f * std::sin(t * 2 * kPi));
            return WithAlpha(Mix(tint, SRGBA{1, 1, 1, 1}, glow), Clamp01(ring * 0.9f + glow));
        }
        if (part == "Tip") {
            float ang = std::atan2(y, x);
            float rays = std::pow(std::fabs(std::cos(ang * 3 + t * 2 * kPi)), 10.0f) * std::exp(-rr * 1.5f);
            float core = std::exp(-rr * 3.5f);
            return WithAlpha(Mix(tint, SRGBA{1, 1, 1, 1}, core), Clamp01(core * 1.2f + rays * 0.8f));
        }
        if (part == "Contact") {
            float mark = Coverage(rr - 0.8f, 0.3f);
            SRGBA hot = Mix(Hex(0xFFE080FF), Hex(0xFF5010FF), t);
            SRGBA col = Mix(hot, Hex(0x201008FF), Clamp01(t * 1.4f - 0.4f));
            return WithAlpha(col, mark * (1 - t * 0.8f));
        }
        // Ray: x runs along (cell width), y across.
        float across = std::fabs(y);
        float flow = 0.5f + 0.5f * std::sin(x * 6 - t * 2 * kPi * 2);
        float core = std::exp(-across * 9);
        float glow = std::exp(-across * 2.5f) * (0.55f + 0.25f * flow);
        return WithAlpha(Mix(tint, SRGBA{1, 1, 1, 1}, core), Clamp01(core + glow));
    });
}

// Blasts. Mode: Fire (a fireball swelling and burning out), Ring (a
// shock ring of Color), Shimmer (smooth noise for the heat distortion),
// Ship (the ship bursting into a flash and flying debris).
void Blast(const CRecipe& r, COutput& out) {
    std::string mode = r.Str("Mode", "Fire");
    SRGBA tint = ColorOf(r, "Color", 0xFF9030FF);
    Sheet(r, out, 4, 4, [&](float t, float x, float y, float px) {
        float rr = std::hypot(x, y), ang = std::atan2(y, x);
        if (mode == "Shimmer") {
            float n = PeriodicFbm((x + 1) * 4 + t * 4, (y + 1) * 4, 8, 3, 0.5f, 11);
            float g = PeriodicFbm((x + 1) * 4, (y + 1) * 4 + t * 4, 8, 3, 0.5f, 23);
            return SRGBA{n, g, 0.5f, 1};
        }
        if (mode == "Ring") {
            float rad = 0.15f + 0.8f * t;
            float ring = Coverage(std::fabs(rr - rad) - 0.05f - 0.12f * (1 - t), px * 2);
            float sparks = std::pow(std::fabs(std::cos(ang * 6)), 12.0f) * Coverage(std::fabs(rr - rad * 0.8f) - 0.1f, 0.1f);
            return WithAlpha(Mix(tint, SRGBA{1, 1, 1, 1}, ring * 0.4f), Clamp01((ring + sparks * 0.6f) * (1 - t * 0.6f)));
        }
        float n = PeriodicFbm((x + 1) * 3, (y + 1) * 3, 6, 3, 0.55f, mode == "Ship" ? 5 : 3);
        float rad = (0.35f + 0.6f * std::sqrt(t)) * (0.8f + 0.3f * n);
        float heat = Clamp01(1 - rr / std::max(rad, 0.01f));
        float fade = 1 - t * t;
        SRGBA col = Mix(Hex(0xB02810FF), tint, Clamp01(heat * 2.2f));
        col = Mix(col, Hex(0xFFF8D0FF), Clamp01(heat * heat * 2 * (1.3f - t)));
        float a = Coverage(rr - rad, 0.15f) * fade;
        if (mode == "Ship") {
            float debris = std::pow(std::fabs(std::sin(ang * 7 + 1.3f)), 30.0f) *
                           Coverage(std::fabs(rr - (0.2f + 0.75f * t)) - 0.06f, 0.05f);
            a = Clamp01(a + debris * (1 - t));
            col = Mix(col, Hex(0xC8E8FFFF), debris * 0.5f);
        }
        return WithAlpha(col, a);
    });
}

ASSETGEN_GENERATOR("Sprite", "TrapEye", TrapEye);
ASSETGEN_GENERATOR("Sprite", "Spike", Spike);
ASSETGEN_GENERATOR("Sprite", "EnergyOrb", EnergyOrb);
ASSETGEN_GENERATOR("Sprite", "Tenticle", Tenticle);
ASSETGEN_GENERATOR("Sprite", "BeamPart", BeamPart);
ASSETGEN_GENERATOR("Sprite", "Blast", Blast);

}  // namespace
}  // namespace assetgen

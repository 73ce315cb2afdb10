// Pictures of the front door: the main menu's logo with its vortex emblem, the
// half board at the menu's left edge with its pulse mask, the tentacles that
// reach out of the emblem, the emblem's eye, and the notification pop-up.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Emblem.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// The main menu's logo: the name in tall chrome letters split around a vortex
// emblem, whose centre (EyeX of the width, the middle of the height) is where
// the menu draws the eye and around which it draws four tentacles. Face,
// Size, EyeX, EmblemRadius (of the height), PixelSize, Stretch (letter height
// over width), Left and Right (the parts of the name on either side).
void MainLogo(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1280, 512);
    const std::string face = r.Str("Face");
    const float eyeX = float(r.Num("EyeX", 0.6275)) * w, cy = h * 0.5f;
    const float emblem = float(r.Num("EmblemRadius", 0.3)) * h;
    const float stretch = float(r.Num("Stretch", 1.5));
    const int pixelSize = r.Int("PixelSize", 150), outline = r.Int("Outline", 7);
    SInk left = RenderInk(r, face, r.Str("Left", "VORTI"), pixelSize, pixelSize / 12);
    SInk right = RenderInk(r, face, r.Str("Right", "ZEN"), pixelSize, pixelSize / 12);
    SInk leftEdge = Dilate(left, outline), rightEdge = Dilate(right, outline);
    // Both parts stand on one base line, a gap away from the emblem.
    const float gap = 0.06f * emblem;
    const float textH = std::max(left.h, right.h) * stretch;
    const float top = cy - textH * 0.5f;
    const float leftX = eyeX - emblem - gap - left.w, rightX = eyeX + emblem + gap;
    if (leftX < outline || rightX + right.w > w - outline) r.Error("the name does not fit beside the emblem");

    CCanvas img(w, h);
    const SRGBA chromeTop = Hex(0xF4FBFFFF), chromeMid = Hex(0x8FD9FFFF), chromeLow = Hex(0x5B2CB8FF);
    const SRGBA edge = Hex(0x0A0C2AFF), glint = Hex(0xFFFFFFFF);
    img.Paint(
        [&](float x, float y) {
            // The emblem: the vortex in a bright ring, with a dark halo behind.
            float ex = (x - eyeX) / emblem, ey = (y - cy) / emblem, er = std::hypot(ex, ey);
            SRGBA c{};
            if (er < 1.12f) {
                float halo = Coverage(er - 1.1f, 2.0f / emblem) * 0.75f;
                c = WithAlpha(Hex(0x06081CFF), halo);
                if (er < 1.0f) c = WithAlpha(Vortex(ex, ey, 0), 1);
                float ring = Coverage(std::fabs(er - 1.0f) - 0.035f, 2.0f / emblem);
                float bevel = 0.6f + 0.4f * std::sin(std::atan2(ey, ex) - 0.8f);
                c = Mix(c, WithAlpha(Mix(Hex(0x7FD8FFFF), glint, bevel * 0.6f), 1), ring);
                c.a = std::max(c.a, ring);
            }
            // The letters: chrome with a glint, in a dark edge.
            for (int part = 0; part < 2; ++part) {
                const SInk& ink = part ? right : left;
                const SInk& rim = part ? rightEdge : leftEdge;
                float ix = x - (part ? rightX : leftX), iy = (y - top) / stretch;
                if (ix < -outline || iy < -outline || ix > ink.w + outline || iy > ink.h + outline) continue;
                float body = ink.At(ix, iy), ring = rim.At(ix, iy);
                if (ring <= 0) continue;
                float v = Clamp01(iy / float(ink.h));
                SRGBA metal = v < 0.5f ? Mix(chromeTop, chromeMid, v * 2) : Mix(chromeMid, chromeLow, (v - 0.5f) * 2);
                metal = Mix(metal, glint, std::exp(-std::pow((v - 0.47f) / 0.03f, 2.0f)) * 0.8f);
                SRGBA letter = Mix(edge, metal, body);
                c = Mix(c, WithAlpha(letter, 1), ring);
                c.a = std::max(c.a, ring);
            }
            return c;
        },
        2);
    img.DropShadow(0, 0, float(h) * 0.035f, Hex(0xB45CFFB0));
    WritePicture(r, out, img);
}

// The half board at the menu's left edge: the right half of the round plate
// of hexagon tiles, its centre (the vortex) at the middle of the left edge, in
// the play screen's colours. Size (width, height: twice as high as wide).
void MenuBoard(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 512, 1024);
    const float R = h * 0.5f;
    CCanvas img(w, h);
    img.Paint(
        [&](float px, float py) {
            float x = px / R, y = (py - R) / R, rr = std::hypot(x, y);
            float cover = Coverage(rr - 0.985f, 1.5f / R);
            if (cover <= 0) return SRGBA{};
            float grid = Coverage(HexGridLine(x, y, 0.085f) - 0.005f, 1.5f / R);
            float shade = 0.26f + 0.22f * SmoothStep(0.15f, 0.95f, rr);
            SRGBA plate{shade * 0.80f, shade * 0.86f, shade * 1.05f, 1};
            plate = Mix(plate, Hex(0x9AB8E0FF), grid * 0.28f * SmoothStep(0.25f, 0.4f, rr));
            SRGBA c = rr < 0.3f ? Mix(WithAlpha(Vortex(x / 0.3f, y / 0.3f, 1.3f), 1), plate, SmoothStep(0.27f, 0.3f, rr))
                                : plate;
            float ring = Coverage(std::fabs(rr - 0.3f) - 0.01f, 1.5f / R);
            c = Mix(c, Hex(0xDDF4FFFF), ring * 0.8f);
            float ang = std::atan2(y, x);
            float bevel = 0.55f + 0.45f * std::sin(ang - 0.8f);
            float rim = Coverage(std::fabs(rr - 0.965f) - 0.02f, 1.5f / R);
            c = Mix(c, Mix(Hex(0x7FD8FFFF), Hex(0xFFFFFFFF), bevel * 0.6f), rim);
            return WithAlpha(c, cover * 0.95f);
        },
        2);
    WritePicture(r, out, img);
}

// The board's pulse mask: red is the distance from the board's centre (the
// middle of the left edge) as a share of its radius, alpha where the pulse may
// light the plate (the tiles between the vortex and the rim).
void MenuBoardMask(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 512);
    const float R = h * 0.5f;
    CCanvas img(w, h);
    img.Fill([&](float px, float py) {
        float x = px / R, y = (py - R) / R, rr = std::hypot(x, y);
        float a = Coverage(rr - 0.94f, 2.0f / R) * SmoothStep(0.3f, 0.36f, rr);
        return SRGBA{Clamp01(rr), 0, 0, a};
    });
    WritePicture(r, out, img);
}

// A tentacle reaching out of the emblem: rooted in the cell's lower left
// corner, curling toward the upper right, waving once over the frames.
void LogoTentacle(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 2, [](float t, float x, float y, float px) {
        // Along the diagonal from the root at the lower left (s = 0) to the tip (s = 1).
        float along = (x - y) * 0.70710678f, across = (x + y) * 0.70710678f;
        float s = Clamp01((along + 1.15f) / 2.1f);
        if (along < -1.2f || along > 1.0f) return SRGBA{};
        float wave = std::sin(t * 2 * kPi + s * 4.2f) * 0.22f * s * s + 0.28f * s * s * s;
        float half = 0.2f * (1 - s) + 0.03f;
        float d = std::fabs(across - wave) - half;
        float cover = Coverage(d, px * 1.5f) * SmoothStep(-1.2f, -1.0f, along);
        if (cover <= 0) return SRGBA{};
        float shade = Clamp01(1 - std::fabs(across - wave) / half);
        float sucker =
            Coverage(std::hypot((across - wave + half * 0.35f) * 3.0f, std::fmod(s * 10, 1.0f) - 0.5f) - 0.2f, 0.06f) *
            (1 - s);
        SRGBA col = Mix(Hex(0x2E6B2AFF), Hex(0x9BE36BFF), shade * 0.75f);
        col = Mix(col, Hex(0xF0C8E0FF), sucker * 0.55f);
        return WithAlpha(col, cover);
    });
}

// The emblem's eye: a glowing iris that looks around and blinks once a cycle.
void LogoEye(const CRecipe& r, COutput& out) {
    Sheet(r, out, 4, 4, [](float t, float x, float y, float px) {
        float lid = 1.0f;  // open share of the eye
        if (t > 0.8f && t < 0.95f) lid = std::fabs((t - 0.875f) / 0.075f);
        float look = t * 2 * kPi;
        float lx = 0.22f * std::cos(look), ly = 0.12f * std::sin(look * 2);
        float shape = std::hypot(x / 0.95f, y / (0.62f * lid + 0.02f)) - 1.0f;
        float white = Coverage(shape * 0.6f, px * 1.5f);
        float glow = std::exp(-std::max(shape, 0.0f) * 6) * 0.6f;
        float ir = std::hypot(x - lx, y - ly);
        float iris = Coverage(ir - 0.42f, px * 1.5f) * white;
        float pupil = Coverage(std::hypot((x - lx) * 2.2f, y - ly) - 0.3f, px * 2) * white;
        SRGBA sclera = Mix(Hex(0xD9E8FFFF), Hex(0x8C9ED9FF), Clamp01(std::hypot(x, y)));
        float rings = 0.5f + 0.5f * std::sin(ir * 40);
        SRGBA irisCol = Mix(Hex(0xB45CFFFF), Hex(0x7FF6FFFF), Clamp01(ir / 0.42f) * 0.7f + rings * 0.15f);
        SRGBA c = Mix(sclera, irisCol, iris);
        c = Mix(c, Hex(0x06061AFF), pupil);
        c = Mix(c, Hex(0xFFFFFFFF), Coverage(std::hypot(x - lx + 0.13f, y - ly + 0.13f) - 0.07f, px * 2) * white);
        SRGBA halo = WithAlpha(Hex(0xB45CFFFF), glow * (1 - white));
        return white > 0 ? WithAlpha(c, white) : halo;
    });
}

// The notification pop-up: a dark glass banner with a glowing rim, a light
// sweeping along it over the frames. Wide frames.
void NotificationBar(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("FrameSize", w, h, 512, 64);
    float aspect = float(w) / float(h);
    SRGBA glass = Hex(0x0B1030E6), deep = Hex(0x2A145CEE), rim = Hex(0x3FD8FFFF), accent = Hex(0xE05CFFFF);
    Sheet(r, out, 1, 8, [&](float t, float x, float y, float px) {
        float d = SdRoundBox(x, y, 0, 0, aspect - 0.06f, 0.88f, 0.45f);
        float cover = Coverage(d, px * 1.5f);
        if (cover <= 0) return SRGBA{};
        SRGBA c = Mix(deep, glass, Clamp01(0.5f + y * 0.6f));
        float edge = Coverage(std::fabs(d + 0.07f) - 0.045f, px * 1.5f);
        c = Mix(c, Mix(rim, accent, Clamp01(0.5f + 0.5f * x / aspect)), edge);
        float sweep = std::exp(-std::pow((x / aspect - (2.4f * t - 1.2f)) / 0.12f, 2.0f));
        c = Mix(c, Hex(0xFFFFFFFF), sweep * 0.35f * (1 - edge));
        return WithAlpha(c, cover * std::max(c.a, edge));
    });
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "MainLogo", MainLogo);
ASSETGEN_GENERATOR("Texture", "MenuBoard", MenuBoard);
ASSETGEN_GENERATOR("Texture", "MenuBoardMask", MenuBoardMask);
ASSETGEN_GENERATOR("Sprite", "LogoTentacle", LogoTentacle);
ASSETGEN_GENERATOR("Sprite", "LogoEye", LogoEye);
ASSETGEN_GENERATOR("Sprite", "NotificationBar", NotificationBar);

}  // namespace assetgen

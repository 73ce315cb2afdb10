// The loading screen's pictures. GlassPanel is a dark, see-through rounded panel
// with a glowing rim, on which white text reads (the tip frame, the Fire prompt).
// QuickTip is one tip of the slide show: a round picture of the board on the left
// (Scene names what it shows) and the tip's text on the right, word-wrapped, the
// recipe's element text being the text. FireHint shows the keys that continue:
// the Space bar, the left mouse button and the pad's first button. ProgressTrough
// and ProgressFill are a progress bar's empty frame and the fill the game tints
// and cuts at its level; LoadingSpinner is the vortex that turns behind the bar.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Illustration.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;
const SRGBA kWhite{1, 1, 1, 1};

// src composited over dst with its top-left corner at (x, y).
void Over(CCanvas& dst, const CCanvas& src, int x, int y) {
    for (int j = 0; j < src.H(); ++j)
        for (int i = 0; i < src.W(); ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= dst.W() || py >= dst.H()) continue;
            const SRGBA& c = src.At(i, j);
            if (c.a > 0) dst.Blend(px, py, WithAlpha(c, 1), c.a);
        }
}

// The w x h part of src whose top-left corner is at (x, y).
CCanvas Crop(const CCanvas& src, int x, int y, int w, int h) {
    CCanvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < src.W() && y + j < src.H()) out.At(i, j) = src.At(x + i, y + j);
    return out;
}

// --- the panel ---

void PaintGlass(CCanvas& img, float radius, SRGBA fill, SRGBA rim) {
    const float w = float(img.W()), h = float(img.H());
    const float cx = w / 2, cy = h / 2, hx = w / 2 - 3, hy = h / 2 - 3;
    img.Paint(
        [&](float x, float y) {
            const float d = SdRoundBox(x, y, cx, cy, hx, hy, radius);
            const float t = Clamp01(y / h);
            SRGBA c = Mix(Scale(fill, 1.35f), fill, SmoothStep(0.0f, 1.0f, t));
            // A faint sheen over the upper third.
            c = Mix(c, kWhite, (1 - SmoothStep(0.0f, 0.35f, t)) * 0.06f);
            const float edge = std::fabs(d + 1.5f);
            c = Mix(c, rim, Clamp01(std::exp(-edge / 1.6f)));
            c = Mix(c, rim, Clamp01(std::exp(-(-d) / 6.0f)) * 0.35f);
            return WithAlpha(c, Coverage(d, 1.2f) * (fill.a + (1 - fill.a) * Clamp01(std::exp(-edge / 2.0f))));
        },
        2);
}

// Size, Radius (pixels, default 0.3 of the height), Fill, Rim.
void GlassPanel(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 512, 128);
    float fill[4], rim[4];
    r.Color("Fill", fill, 0x0C1230D8);
    r.Color("Rim", rim, 0x5FD8FFFF);
    CCanvas img(w, h);
    PaintGlass(img, float(r.Num("Radius", h * 0.3)), FromArray(fill), FromArray(rim));
    WritePicture(r, out, img);
}

// --- the progress bars ---

// A bar's trough and its fill share one outline: a pill the picture's size with
// its groove `inset` pixels inside the rim. The fill covers the groove exactly,
// so the shader's cut at the level shows the trough's dark glass beyond it.
struct SBarShape {
    float w, h, inset;
    SBarShape(const CRecipe& r, int width, int height)
        : w(float(width)), h(float(height)), inset(float(r.Num("Inset", height * 0.16))) {
        if (inset < 2 || 2 * inset >= h) r.Error("Inset must leave a groove inside the bar");
    }
    float Outline(float x, float y) const {
        const float hy = h / 2 - 2;
        return SdRoundBox(x, y, w / 2, h / 2, w / 2 - 2, hy, hy);
    }
    float Groove(float x, float y) const {
        const float hy = h / 2 - inset;
        return SdRoundBox(x, y, w / 2, h / 2, w / 2 - inset, hy, hy);
    }
};

// The empty bar: dark glass in a glowing rim, a shaded groove and, with Ticks,
// that many faint segments along it. Drawn white. Size, Inset, Ticks.
void ProgressTrough(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 512, 64);
    const SBarShape bar(r, w, h);
    const int ticks = r.Int("Ticks", 0);
    const SRGBA rim = Hex(0x5FD8FFFF), glass = Hex(0x141C46FF), deep = Hex(0x04061AFF);
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            const float d = bar.Outline(x, y), g = bar.Groove(x, y);
            const float t = Clamp01(y / bar.h);
            // The frame: lighter glass above, darker below.
            SRGBA c = Mix(Scale(glass, 1.5f), glass, SmoothStep(0.0f, 1.0f, t));
            // The groove: darkest at its top, where the frame's lip shades it.
            const float gt = Clamp01((y - bar.inset) / (bar.h - 2 * bar.inset));
            const SRGBA groove = Mix(deep, Hex(0x0E1640FF), SmoothStep(0.1f, 1.0f, gt));
            c = Mix(c, groove, Coverage(g, 1.2f));
            if (ticks > 1 && g < -1) {
                const float step = (bar.w - 2 * bar.inset) / float(ticks);
                const float m = std::fmod(x - bar.inset, step);
                const float line = Coverage(std::min(m, step - m) - 0.6f, 1.0f);
                c = Mix(c, Hex(0x2A3C86FF),
                        line * 0.6f * (1 - SmoothStep(0.55f, 0.95f, std::fabs(gt * 2 - 1))));
            }
            // The groove's edge: a dark line, lit along its lower lip.
            const float edge = Clamp01(std::exp(-std::fabs(g) / 0.9f));
            c = Mix(c, gt > 0.5f ? Hex(0x5C78C8FF) : deep, edge * 0.8f);
            // The rim, brighter along the top.
            const float rimEdge = std::fabs(d + 1.6f);
            c = Mix(c, Mix(rim, kWhite, (1 - t) * 0.45f), Clamp01(std::exp(-rimEdge / 1.3f)));
            c = Mix(c, rim, Clamp01(std::exp(d / 4.0f)) * 0.25f);
            return WithAlpha(c, Coverage(d, 1.2f) * (0.9f + 0.1f * Clamp01(std::exp(-rimEdge / 2.0f))));
        },
        2);
    img.DropShadow(0, 1.5f, 2.5f, Hex(0x00000090));
    WritePicture(r, out, img);
}

// The bar's fill, near-white so the game's colour tints it: a rounded, shaded
// rod filling the trough's groove, a gloss band across its upper half and faint
// diagonal stripes. Size and Inset as its trough's.
void ProgressFill(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 512, 64);
    const SBarShape bar(r, w, h);
    const float rod = bar.h - 2 * bar.inset, period = rod * 1.2f;
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            const float g = bar.Groove(x, y);
            const float t = Clamp01((y - bar.inset) / rod);
            float v = Mix(0.95f, 0.5f, SmoothStep(0.35f, 1.0f, t));
            v = Mix(v, 1.0f, SmoothStep(0.06f, 0.16f, t) * (1 - SmoothStep(0.36f, 0.48f, t)) * 0.9f);
            const float stripe = 0.5f + 0.5f * std::sin((x - y * 0.9f) / period * 2 * kPi);
            v *= 1 - 0.08f * stripe;
            v *= 0.72f + 0.28f * SmoothStep(0.0f, 2.5f, -g);
            return SRGBA{v, v, v, Coverage(g, 1.2f)};
        },
        2);
    WritePicture(r, out, img);
}

// --- the spinner ---

// The loading icon, drawn dim and turning behind the bar: three vortex arms
// swirling from a glowing hub to an outer ring, in blues that keep the
// backdrop's hue when dimmed, its centre open for the bar. Size.
void LoadingSpinner(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 256);
    const float S = float(std::min(w, h)), c0 = S / 2;
    const SRGBA inner = Hex(0x66C8FFFF), middle = Hex(0x4A6BFFFF), outer = Hex(0x8C8CFFFF);
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            const float dx = x - c0, dy = y - c0, rad = std::hypot(dx, dy) / c0, ang = std::atan2(dy, dx);
            const float px = 1 / c0;  // a pixel in radii
            const SRGBA hue = rad < 0.62f ? Mix(inner, middle, SmoothStep(0.3f, 0.62f, rad))
                                          : Mix(middle, outer, SmoothStep(0.62f, 0.95f, rad));
            // The arms: a logarithmic spiral, bright on its leading edge.
            const float phase =
                std::fmod(ang * 3 - std::log(std::max(rad, 0.05f)) * 5.5f + 12 * kPi, 2 * kPi);
            const float arm = std::pow(SmoothStep(0.0f, 1.0f, phase / (2 * kPi)), 3.0f);
            const float band = SmoothStep(0.3f, 0.42f, rad) * (1 - SmoothStep(0.84f, 0.92f, rad));
            float a = arm * band * 0.85f;
            // The hub's rim and the outer ring.
            a = std::max(a, Coverage(std::fabs(rad - 0.32f) - 0.012f, px * 1.5f) * 0.9f);
            a = std::max(a, Clamp01(std::exp(-std::fabs(rad - 0.32f) / 0.03f)) * 0.35f);
            const float ring = Coverage(std::fabs(rad - 0.95f) - 0.018f, px * 1.5f);
            a = std::max(a, ring);
            SRGBA c = Mix(hue, kWhite, ring * 0.15f + arm * band * 0.1f);
            return WithAlpha(c, a * Coverage(rad - 0.985f, px * 1.5f));
        },
        2);
    WritePicture(r, out, img);
}

// --- the tips' pictures ---

// A picture of the board s pixels square, drawn by a painter three times its size
// about the point (fx, fy) of the board (fractions of the painter's size), in a
// round window with a rim.
class CVignette {
public:
    CVignette(int s, float fx, float fy) : m_S(s), m_P(3 * s), m_Painter(m_P, m_P), m_Board(m_Painter.Board(0.25f)) {
        m_X = int(fx * m_P) - s / 2;
        m_Y = int(fy * m_P) - s / 2;
    }
    const CBoardPainter& P() const { return m_Painter; }
    CCanvas& Board() { return m_Board; }
    // The window: the board cropped and cut round, a thin bright rim around it.
    CCanvas Window() const {
        CCanvas img = Crop(m_Board, m_X, m_Y, m_S, m_S);
        const float c = m_S / 2.0f, rad = m_S / 2.0f - 4;
        for (int j = 0; j < m_S; ++j)
            for (int i = 0; i < m_S; ++i) {
                SRGBA& px = img.At(i, j);
                const float d = SdCircle(i + 0.5f, j + 0.5f, c, c, rad);
                px = Mix(px, Hex(0x5FD8FFFF), Clamp01(std::exp(-std::fabs(d) / 1.4f)));
                px.a *= Coverage(d - 1.5f, 1.2f);
            }
        return img;
    }

private:
    int m_S, m_P;
    CBoardPainter m_Painter;
    CCanvas m_Board;
    int m_X = 0, m_Y = 0;
};

const std::vector<SSphere> kCluster = {{1, 0, 0},  {1, -1, 2}, {0, -1, 3}, {-1, 0, 5}, {-1, 1, 4}, {0, 1, 0},
                                       {2, -1, 2}, {2, -2, 4}, {-2, 1, 3}, {-2, 2, 5}, {0, 2, 2},  {1, 1, 3}};

void Cluster(CVignette& v, float alpha = 1) {
    for (const SSphere& s : kCluster) v.P().Sphere(v.Board(), s, alpha);
}

// A glowing star of `points` points (an explosion or a pickup's sign).
void Star(CCanvas& img, float x, float y, float rad, int points, SRGBA colour, float glow) {
    img.Paint(
        [&](float px, float py) {
            const float dx = px - x, dy = py - y, d = std::hypot(dx, dy);
            const float a = std::atan2(dy, dx);
            const float spike = rad * (0.45f + 0.55f * std::pow(std::fabs(std::cos(a * points / 2)), 6.0f));
            const float core = Coverage(d - spike, 1.5f);
            const float halo = std::exp(-d / (rad * glow)) * 0.8f;
            return WithAlpha(Mix(colour, kWhite, core * 0.6f), std::max(core, halo));
        },
        2);
}

// The scenes, each in tile coordinates around the eye.
void SceneMatch(CVignette& v) {
    Cluster(v);
    v.P().Eye(v.Board(), 0.4f);
    for (const SSphere& s : {SSphere{2, 0, 6}, SSphere{3, -1, 6}, SSphere{3, 0, 6}}) v.P().Sphere(v.Board(), s, 1, 0.25f);
}

void SceneOrphans(CVignette& v) {
    Cluster(v);
    v.P().Eye(v.Board(), 0.4f);
    const SSphere chain[] = {{3, -2, 5}, {4, -3, 0}, {4, -4, 3}};
    for (int i = 0; i < 3; ++i) {
        float x, y;
        v.P().Centre(chain[i].q, chain[i].r, x, y);
        const float f = 0.3f + 0.25f * i;
        v.P().Ball(v.Board(), x + f * v.P().Tile() * 1.2f, y + f * f * v.P().Tile() * 3, v.P().Tile() * 0.8f,
                   chain[i].colour, 1 - 0.25f * i);
    }
}

void SceneRim(CVignette& v) {
    // A sphere resting in the danger ring, the ship flashing beside it.
    const float a = -kPi / 2 + 0.05f, ring = v.P().DangerRadius();
    const float x = v.P().CentreX() + ring * std::cos(a), y = v.P().CentreY() + ring * std::sin(a);
    v.P().Ball(v.Board(), x, y, v.P().Tile() * 0.8f, 6, 1, 0.2f);
    const float shipAngle = a + 0.09f;
    v.P().Ship(v.Board(), shipAngle, 0.5f);
    Star(v.Board(), Mix(x, v.P().ShipX(shipAngle), 0.5f), Mix(y, v.P().ShipY(shipAngle), 0.5f),
         v.P().Tile() * 0.45f, 8, Hex(0xFF5030FF), 0.5f);
}

void SceneEye(CVignette& v) {
    Cluster(v, 0.55f);
    CCanvas& img = v.Board();
    const float cx = v.P().CentreX(), cy = v.P().CentreY(), rad = v.P().Tile() * 1.7f;
    // The gauge around the eye, three quarters drained.
    img.Paint(
        [&](float x, float y) {
            const float d = std::fabs(std::hypot(x - cx, y - cy) - rad) - v.P().Tile() * 0.18f;
            const float a = std::atan2(y - cy, x - cx) + kPi / 2;
            const float share = std::fmod(a + 2 * kPi, 2 * kPi) / (2 * kPi);
            return WithAlpha(share < 0.25f ? Hex(0x7FF6FFFF) : Hex(0x24507AFF), Coverage(d, 1.2f));
        },
        2);
    v.P().Eye(img, 0.9f);
}

void ScenePickup(CVignette& v, SRGBA colour) {
    Cluster(v);
    v.P().Eye(v.Board(), 0.4f);
    float x, y;
    v.P().Centre(2.5f, -3.6f, x, y);
    Star(v.Board(), x, y, v.P().Tile() * 0.9f, 5, colour, 0.5f);
    v.P().Ship(v.Board(), -1.02f, 0);
}

void SceneBurst(CVignette& v, SRGBA colour) {
    v.P().Eye(v.Board(), 0.4f);
    for (const SSphere& s : kCluster)
        if (s.q < 1) v.P().Sphere(v.Board(), s);
    float x, y;
    v.P().Centre(1.6f, -0.6f, x, y);
    Star(v.Board(), x, y, v.P().Tile() * 2.2f, 10, colour, 0.9f);
}

void ScenePaint(CVignette& v) {
    Cluster(v);
    v.P().Eye(v.Board(), 0.4f);
    // The loaded sphere takes the colour of the one it aims at.
    const float a = -1.02f;
    const SSphere target{2.5f, -3, 2};
    v.P().Sphere(v.Board(), target);
    float tx, ty;
    v.P().Centre(target.q, target.r, tx, ty);
    const float sx = Mix(v.P().ShipX(a), tx, 0.3f), sy = Mix(v.P().ShipY(a), ty, 0.3f);
    CCanvas& img = v.Board();
    img.Paint(
        [&](float x, float y) {
            return WithAlpha(Hex(0x2BD94AFF), Coverage(SdSegment(x, y, sx, sy, tx, ty) - 1.5f) * 0.6f);
        },
        2);
    v.P().Ball(img, sx, sy, v.P().Tile() * 0.8f, 2, 1, 0.3f);
    v.P().Ship(img, a, 0);
}

void SceneSpikes(CVignette& v) {
    Cluster(v, 0.8f);
    v.P().Eye(v.Board(), 1);
    CCanvas& img = v.Board();
    const float cx = v.P().CentreX(), cy = v.P().CentreY(), k = v.P().Tile();
    for (int i = 0; i < 6; ++i) {
        const float a = -kPi / 2 + i * kPi / 3, ca = std::cos(a), sa = std::sin(a);
        const float bx = cx + ca * k * 1.5f, by = cy + sa * k * 1.5f;
        const std::vector<float> spike = {bx - sa * k * 0.35f, by + ca * k * 0.35f, bx + ca * k * 3.2f,
                                          by + sa * k * 3.2f,  bx + sa * k * 0.35f, by - ca * k * 0.35f};
        img.Paint(
            [&](float x, float y) {
                const float d = SdPolygon(x, y, spike);
                return WithAlpha(Mix(Hex(0xC03AFFFF), Hex(0xFFD0FFFF), Clamp01(-d / (k * 0.3f))), Coverage(d));
            },
            2);
    }
}

void SceneShield(CVignette& v) {
    Cluster(v, 0.7f);
    const float a = -kPi / 2;
    v.P().Ship(v.Board(), a, 0.3f);
    const float x = v.P().ShipX(a), y = v.P().ShipY(a), rad = v.P().Tile() * 2.0f;
    v.Board().Paint(
        [&](float px, float py) {
            const float d = std::hypot(px - x, py - y);
            const float shell = std::exp(-std::fabs(d - rad) / 2.5f) + Clamp01(1 - d / rad) * 0.18f;
            return WithAlpha(Hex(0x7FF6FFFF), Clamp01(shell));
        },
        2);
}

// Size, Scene, Face (the text's), TextSize, Color; the element text is the tip.
void QuickTip(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1024, 256);
    const std::string scene = r.Str("Scene");
    const int s = h - 24;
    // Each scene and where it looks at the board (fractions of the painter's size).
    struct SScene {
        const char* name;
        float fx, fy;
        void (*paint)(CVignette&);
    };
    static const SScene SCENES[] = {
        {"Match", 0.63f, 0.46f, SceneMatch},
        {"Multiplier", 0.63f, 0.46f, SceneMatch},
        {"Orphans", 0.71f, 0.43f, SceneOrphans},
        {"Rim", 0.5f, 0.17f, SceneRim},
        {"Eye", 0.5f, 0.5f, SceneEye},
        {"Pickup", 0.66f, 0.24f, [](CVignette& v) { ScenePickup(v, Hex(0xFF8A1EFF)); }},
        {"Catalytic", 0.56f, 0.48f, [](CVignette& v) { SceneBurst(v, Hex(0xFF8A1EFF)); }},
        {"Bomb", 0.56f, 0.48f, [](CVignette& v) { SceneBurst(v, Hex(0xFFE070FF)); }},
        {"Paint", 0.66f, 0.24f, ScenePaint},
        {"Spikes", 0.5f, 0.5f, SceneSpikes},
        {"Shield", 0.5f, 0.14f, SceneShield},
    };
    const SScene* chosen = nullptr;
    for (const SScene& c : SCENES)
        if (scene == c.name) chosen = &c;
    if (!chosen) r.Error("unknown scene \"" + scene + "\"");
    CVignette v(s, chosen->fx, chosen->fy);
    chosen->paint(v);

    CCanvas img(w, h);
    const int left = 16;
    CCanvas window = v.Window();
    window.DropShadow(0, 0, 6, Hex(0x5FD8FF60));
    Over(img, window, left, (h - s) / 2);
    if (scene == "Multiplier") {
        CFace big(r, r.Str("TitleFace", r.Str("Face")), s / 3);
        const std::string text = "x4";
        CCanvas badge(s, s);
        big.Draw(badge, text, s * 0.62f - big.Width(text) / 2, s * 0.86f, Hex(0xFFE070FF));
        badge.DropShadow(0, 0, 4, Hex(0x000000E0));
        Over(img, badge, left, (h - s) / 2);
    }

    CFace title(r, r.Str("TitleFace", r.Str("Face")), r.Int("TitleSize", 30));
    CFace body(r, r.Str("Face"), r.Int("TextSize", 30));
    float colour[4], titleColour[4];
    r.Color("Color", colour, 0xF2F6FFFF);
    r.Color("TitleColor", titleColour, 0x7FE6FFFF);
    const float x = float(left + s + 28), width = float(w) - x - 28;
    std::vector<std::string> lines;
    for (const std::string& p : Paragraphs(r.text))
        for (const std::string& l : Wrap(body, p, width)) lines.push_back(l);
    const float block = title.LineHeight() * 1.15f + lines.size() * body.LineHeight();
    if (block > h - 20) r.Error("the tip does not fit the picture; make the text shorter");
    float y = (h - block) / 2 + title.Ascender();
    CCanvas text(w, h);
    title.Draw(text, r.Str("Title", "Quick Tip"), x, y, FromArray(titleColour));
    y += title.LineHeight() * 1.15f;
    for (const std::string& l : lines) {
        body.Draw(text, l, x, y - title.Ascender() + body.Ascender(), FromArray(colour));
        y += body.LineHeight();
    }
    text.DropShadow(1.5f, 2, 2, Hex(0x000000C0));
    Over(img, text, 0, 0);
    WritePicture(r, out, img);
}

// --- the keys that continue ---

// A key cap with a label, centred at (cx, cy), half sizes hx, hy.
void KeyCap(CCanvas& img, CFace& face, const std::string& label, float cx, float cy, float hx, float hy) {
    img.Paint(
        [&](float x, float y) {
            const float d = SdRoundBox(x, y, cx, cy, hx, hy, hy * 0.35f);
            const float t = Clamp01((y - (cy - hy)) / (2 * hy));
            SRGBA c = Mix(Hex(0x2A3766FF), Hex(0x121A3AFF), t);
            c = Mix(c, Hex(0x7FE6FFFF), Clamp01(std::exp(-std::fabs(d + 1.5f) / 1.5f)));
            return WithAlpha(c, Coverage(d, 1.2f));
        },
        2);
    face.Draw(img, label, cx - face.Width(label) / 2, cy + face.Ascender() * 0.36f, kWhite);
}

// The mouse, its left button lit.
void Mouse(CCanvas& img, float cx, float cy, float hy) {
    const float hx = hy * 0.62f;
    img.Paint(
        [&](float x, float y) {
            const float d = SdRoundBox(x, y, cx, cy, hx, hy, hx * 0.95f);
            SRGBA c = Hex(0x1A2450FF);
            const bool left = x < cx - 1 && y < cy - hy * 0.15f;
            if (left) c = Mix(Hex(0x5FD8FFFF), kWhite, Clamp01((cy - y) / hy) * 0.4f);
            const float split = std::min(std::fabs(x - cx), std::fabs(y - (cy - hy * 0.15f)));
            if (y < cy - hy * 0.15f + 1) c = Mix(c, Hex(0x0A0F24FF), Coverage(split - 1.0f));
            c = Mix(c, Hex(0x7FE6FFFF), Clamp01(std::exp(-std::fabs(d + 1.5f) / 1.5f)));
            return WithAlpha(c, Coverage(d, 1.2f));
        },
        2);
}

// A pad's round button with its number.
void PadButton(CCanvas& img, CFace& face, const std::string& label, float cx, float cy, float rad) {
    img.Paint(
        [&](float x, float y) {
            const float d = SdCircle(x, y, cx, cy, rad);
            SRGBA c = Mix(Hex(0x3BE36BFF), Hex(0x1E8A3CFF), Clamp01((y - cy + rad) / (2 * rad)));
            c = Mix(c, kWhite, Clamp01(std::exp(-std::fabs(d + 1.5f) / 1.5f)) * 0.8f);
            return WithAlpha(c, Coverage(d, 1.2f));
        },
        2);
    face.Draw(img, label, cx - face.Width(label) / 2, cy + face.Ascender() * 0.36f, kWhite);
}

// Size, Face, TextSize.
void FireHint(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1024, 128);
    CFace face(r, r.Str("Face"), r.Int("TextSize", h * 3 / 8));
    CFace small(r, r.Str("Face"), r.Int("TextSize", h * 3 / 8) * 3 / 4);
    CCanvas img(w, h);
    const float cy = h * 0.5f, hy = h * 0.3f;
    // Three groups apart by "or": the Space bar, the mouse, the pad's button 1.
    const float spaceW = w * 0.16f, gap = small.Width("or") + w * 0.05f;
    const float total = 2 * spaceW + gap + hy * 1.24f + gap + 2 * hy;
    float x = (w - total) / 2;
    KeyCap(img, face, "SPACE", x + spaceW, cy, spaceW, hy);
    x += 2 * spaceW;
    small.Draw(img, "or", x + (gap - small.Width("or")) / 2, cy + small.Ascender() * 0.36f, Hex(0xB1CCF4FF));
    x += gap;
    Mouse(img, x + hy * 0.62f, cy, hy * 1.15f);
    x += hy * 1.24f;
    small.Draw(img, "or", x + (gap - small.Width("or")) / 2, cy + small.Ascender() * 0.36f, Hex(0xB1CCF4FF));
    x += gap;
    PadButton(img, face, "1", x + hy, cy, hy);
    img.DropShadow(0, 2, 3, Hex(0x000000A0));
    WritePicture(r, out, img);
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "GlassPanel", GlassPanel);
ASSETGEN_GENERATOR("Texture", "QuickTip", QuickTip);
ASSETGEN_GENERATOR("Texture", "FireHint", FireHint);
ASSETGEN_GENERATOR("Texture", "ProgressTrough", ProgressTrough);
ASSETGEN_GENERATOR("Texture", "ProgressFill", ProgressFill);
ASSETGEN_GENERATOR("Texture", "LoadingSpinner", LoadingSpinner);

}  // namespace assetgen

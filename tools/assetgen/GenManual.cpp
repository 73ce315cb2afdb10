// The game manual's pictures and movies. ManualText writes a page's text (a title
// and paragraphs, word-wrapped; a paragraph starting "* " is a bullet) rendered
// with FreeType onto a transparent picture: the recipe's element text is the body,
// paragraphs apart by blank lines. ManualMovie writes a short looping AVI movie of
// the board, drawn as the manual's illustrations: Scene="Orbit" (the ship circles
// the board and fires), "Match" (a third sphere of a colour pops the pair) or
// "Orphans" (a match cuts spheres off the eye, and they fall).

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/AviWriter.h"
#include "tools/assetgen/Canvas.h"
#include FT_FREETYPE_H

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// --- text ---

struct SFace {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    SFace(const CRecipe& r, const std::string& path, int pixels) {
        if (FT_Init_FreeType(&lib)) r.Error("FreeType does not start");
        if (FT_New_Face(lib, path.c_str(), 0, &face)) {
            FT_Done_FreeType(lib);
            r.Error("cannot open the face " + path);
        }
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    }
    ~SFace() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    float Advance(char c) {
        if (FT_Load_Char(face, FT_ULong(uint8_t(c)), FT_LOAD_DEFAULT)) return 0;
        return face->glyph->advance.x / 64.0f;
    }
    float Width(const std::string& s) {
        float w = 0;
        for (char c : s) w += Advance(c);
        return w;
    }
    float LineHeight() const { return face->size->metrics.height / 64.0f; }
    float Ascender() const { return face->size->metrics.ascender / 64.0f; }
    // Draws s with its baseline at y.
    void Draw(CCanvas& img, const std::string& s, float x, float y, SRGBA colour) {
        for (char c : s) {
            if (FT_Load_Char(face, FT_ULong(uint8_t(c)), FT_LOAD_RENDER)) continue;
            FT_GlyphSlot g = face->glyph;
            const int left = int(std::lround(x)) + g->bitmap_left, top = int(std::lround(y)) - g->bitmap_top;
            for (int j = 0; j < int(g->bitmap.rows); ++j)
                for (int i = 0; i < int(g->bitmap.width); ++i) {
                    const int px = left + i, py = top + j;
                    if (px < 0 || py < 0 || px >= img.W() || py >= img.H()) continue;
                    img.Blend(px, py, colour, g->bitmap.buffer[j * g->bitmap.pitch + i] / 255.0f);
                }
            x += g->advance.x / 64.0f;
        }
    }
};

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.empty()) {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else {
            current += (current.empty() ? "" : " ") + line;
        }
        start = end + 1;
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// Words of a paragraph laid into lines no wider than width.
std::vector<std::string> Wrap(SFace& face, const std::string& paragraph, float width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        const std::string wider = line.empty() ? word : line + " " + word;
        if (!line.empty() && face.Width(wider) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = wider;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void ManualText(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 1024, 560);
    const float margin = float(r.Num("Margin", 16));
    SFace title(r, r.Str("TitleFace"), r.Int("TitleSize", 44));
    SFace body(r, r.Str("BodyFace"), r.Int("BodySize", 25));
    float titleColour[4], bodyColour[4];
    r.Color("TitleColor", titleColour, 0xB1CCF4FF);
    r.Color("BodyColor", bodyColour, 0xE8EEF8FF);
    CCanvas img(w, h);

    float y = margin + title.Ascender();
    title.Draw(img, r.Str("Title"), margin, y, FromArray(titleColour));
    y += title.LineHeight() * 0.5f;
    for (int x = int(margin); x < w - int(margin); ++x)
        for (int t = 0; t < 2; ++t) img.Blend(x, int(y) + t, WithAlpha(FromArray(titleColour), 0.6f));
    y += body.LineHeight() * 0.4f;

    const float bulletIndent = body.Width("*  ");
    for (std::string paragraph : Paragraphs(r.text)) {
        const bool bullet = paragraph.rfind("* ", 0) == 0;
        if (bullet) paragraph = paragraph.substr(2);
        const float indent = bullet ? bulletIndent : 0;
        std::vector<std::string> lines = Wrap(body, paragraph, float(w) - 2 * margin - indent);
        for (size_t i = 0; i < lines.size(); ++i) {
            y += body.LineHeight();
            if (bullet && i == 0) {
                const float cx = margin + bulletIndent * 0.35f, cy = y - body.Ascender() * 0.35f;
                const float rad = body.LineHeight() * 0.12f;
                img.Paint([&](float px, float py) {
                    return WithAlpha(FromArray(titleColour), Coverage(SdCircle(px, py, cx, cy, rad)));
                });
            }
            body.Draw(img, lines[i], margin + indent, y, FromArray(bodyColour));
        }
        y += body.LineHeight() * 0.45f;
    }
    if (y > float(h) - margin * 0.5f)
        r.Error("the text does not fit the picture; make it higher or the text shorter");
    WritePicture(r, out, img);
}

// --- movies ---

// The seven sphere colours of the board.
const uint32_t kColours[] = {0x3C7CF0FF, 0x9A6A3CFF, 0x3CC060FF, 0xF08A2CFF,
                             0xF070B8FF, 0xA052E6FF, 0xE23C3CFF};

struct SSphere {
    float q, r;  // axial tile coordinates
    int colour;
};

class CBoardPainter {
public:
    CBoardPainter(int w, int h) : m_W(w), m_H(h), m_Cx(w * 0.5f), m_Cy(h * 0.5f), m_S(h * 0.045f) {}
    float Tile() const { return m_S; }
    void Centre(float q, float r, float& x, float& y) const {
        x = m_Cx + m_S * 1.5f * q;
        y = m_Cy + m_S * std::sqrt(3.0f) * (r + q * 0.5f);
    }
    // The board: a dark disc with the hexagon grid, the danger ring and the eye.
    CCanvas Board(float t) const {
        CCanvas img(m_W, m_H, Hex(0x05070DFF));
        const float radius = m_H * 0.46f;
        img.Paint(
            [&](float x, float y) {
                const float d = std::hypot(x - m_Cx, y - m_Cy);
                SRGBA c = Mix(Hex(0x101A30FF), Hex(0x0A0F1CFF), Clamp01(d / radius));
                const float line = HexGridLine(x - m_Cx, y - m_Cy, m_S);
                c = Mix(c, Hex(0x3A5A8CFF), Coverage(line - 0.6f) * 0.5f);
                const float ring = std::fabs(d - radius * 0.86f);
                c = Mix(c, Hex(0xB03030FF), std::exp(-ring / 2.5f) * (0.35f + 0.15f * std::sin(t * 2 * kPi)));
                return WithAlpha(c, Coverage(d - radius));
            },
            2);
        return img;
    }
    void Eye(CCanvas& img, float open) const {
        const float rad = m_S * 1.1f;
        img.Paint(
            [&](float x, float y) {
                const float d = std::hypot(x - m_Cx, y - m_Cy);
                SRGBA c = Mix(Hex(0xE8E0D0FF), Hex(0x8A2020FF), Clamp01(d / rad));
                const float iris = SdCircle(x, y, m_Cx, m_Cy, rad * (0.35f + 0.2f * open));
                c = Mix(c, Hex(0x1A1020FF), Coverage(iris));
                return WithAlpha(c, Coverage(d - rad));
            },
            2);
    }
    void Ball(CCanvas& img, float x, float y, float rad, int colour, float alpha = 1, float glow = 0) const {
        const SRGBA base = Hex(kColours[colour % 7]);
        img.Paint(
            [&](float px, float py) {
                const float d = SdCircle(px, py, x, y, rad);
                const float lx = (px - x) / rad + 0.35f, ly = (py - y) / rad + 0.4f;
                const float light = Clamp01(1.1f - std::sqrt(lx * lx + ly * ly) * 0.8f);
                SRGBA c = Mix(Scale(base, 0.45f), base, light);
                c = Mix(c, SRGBA{1, 1, 1, 1}, std::pow(light, 6.0f) * 0.7f + glow);
                return WithAlpha(c, Coverage(d) * alpha);
            },
            2);
    }
    void Sphere(CCanvas& img, const SSphere& s, float alpha = 1, float glow = 0, float scale = 1) const {
        float x, y;
        Centre(s.q, s.r, x, y);
        Ball(img, x, y, m_S * 0.8f * scale, s.colour, alpha, glow);
    }
    // The ship at angle a on the orbit, nose toward the centre.
    void Ship(CCanvas& img, float a, float flash) const {
        const float orbit = m_H * 0.43f, x = m_Cx + orbit * std::cos(a), y = m_Cy + orbit * std::sin(a);
        const float ix = -std::cos(a), iy = -std::sin(a), sx = -iy, sy = ix, k = m_S * 1.3f;
        const std::vector<float> hull = {x + ix * k,
                                         y + iy * k,
                                         x - ix * k * 0.6f + sx * k * 0.8f,
                                         y - iy * k * 0.6f + sy * k * 0.8f,
                                         x - ix * k * 0.3f,
                                         y - iy * k * 0.3f,
                                         x - ix * k * 0.6f - sx * k * 0.8f,
                                         y - iy * k * 0.6f - sy * k * 0.8f};
        img.Paint(
            [&](float px, float py) {
                const float d = SdPolygon(px, py, hull);
                const float engine = std::hypot(px - (x - ix * k * 0.45f), py - (y - iy * k * 0.45f));
                SRGBA c = Mix(Hex(0x9CB4D8FF), Hex(0xF4F8FFFF), Clamp01(-d / (k * 0.4f)) + flash);
                SRGBA glow = WithAlpha(Hex(0x60C8FFFF), std::exp(-engine / (k * 0.25f)) * 0.9f);
                return d < 0.5f ? WithAlpha(c, Coverage(d)) : glow;
            },
            2);
    }
    float ShipX(float a) const { return m_Cx + m_H * 0.43f * std::cos(a); }
    float ShipY(float a) const { return m_Cy + m_H * 0.43f * std::sin(a); }

private:
    int m_W, m_H;
    float m_Cx, m_Cy, m_S;
};

// The spheres resting around the eye at the start of each scene.
const std::vector<SSphere> kCluster = {{1, 0, 0},  {1, -1, 2}, {0, -1, 3}, {-1, 0, 5}, {-1, 1, 4}, {0, 1, 0},
                                       {2, -1, 2}, {2, -2, 4}, {-2, 1, 3}, {-2, 2, 5}, {0, 2, 2},  {1, 1, 3}};

// A sphere flying from the ship at angle a to the tile (q, r): its place at share f.
void Flight(const CBoardPainter& p, float a, float q, float r, float f, float& x, float& y) {
    float tx, ty;
    p.Centre(q, r, tx, ty);
    x = Mix(p.ShipX(a), tx, f);
    y = Mix(p.ShipY(a), ty, f);
}

CCanvas SceneOrbit(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.5f + 0.5f * std::sin(t * 2 * kPi));
    const float a = t * 2 * kPi;
    // Three shots a turn, each a third of a turn behind the ship, flying in and fading.
    for (int shot = 0; shot < 3; ++shot) {
        const float fired = shot / 3.0f, age = std::fmod(t - fired + 1.0f, 1.0f);
        if (age > 0.25f) continue;
        const float f = age / 0.25f, sa = fired * 2 * kPi;
        float x, y;
        Flight(p, sa, 0, 0, f * 0.7f, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, shot * 2 + 1, 1 - f * f);
    }
    p.Ship(img, a, std::max(0.0f, 1 - std::fmod(t * 3, 1.0f) * 6));
    return img;
}

CCanvas SceneMatch(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    const float shipAngle = -0.35f * kPi;
    const SSphere pair[] = {{2, 0, 6}, {3, -1, 6}}, landing{3, 0, 6};
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.4f);
    const float flyEnd = 0.3f, flashEnd = 0.5f, popEnd = 0.65f;
    if (t < flyEnd) {
        for (const SSphere& s : pair) p.Sphere(img, s);
        float x, y;
        Flight(p, shipAngle, landing.q, landing.r, t / flyEnd, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, 6);
    } else if (t < popEnd) {
        const float flash = t < flashEnd ? 0.5f + 0.5f * std::sin((t - flyEnd) * 60) : 0;
        const float pop = t < flashEnd ? 1 : 1 - (t - flashEnd) / (popEnd - flashEnd);
        for (const SSphere& s : {pair[0], pair[1], landing})
            p.Sphere(img, s, pop, flash * 0.6f, 1 + (1 - pop) * 0.6f);
    }
    // The pair comes back for the next loop as the gap closes.
    if (t > 0.85f)
        for (const SSphere& s : pair) p.Sphere(img, s, (t - 0.85f) / 0.15f);
    p.Ship(img, shipAngle, t < 0.05f ? 1 - t / 0.05f : 0);
    return img;
}

CCanvas SceneOrphans(const CBoardPainter& p, float t) {
    CCanvas img = p.Board(t);
    const float shipAngle = 0.2f * kPi;
    // The link: two green spheres hold a chain of three to the cluster.
    const SSphere link[] = {{2, 0, 2}, {3, 0, 2}}, landing{3, 1, 2};
    const SSphere chain[] = {{4, -1, 5}, {5, -1, 0}, {5, -2, 3}};
    for (const SSphere& s : kCluster) p.Sphere(img, s);
    p.Eye(img, 0.4f);
    const float flyEnd = 0.25f, popEnd = 0.42f, fallEnd = 0.8f;
    if (t < flyEnd) {
        for (const SSphere& s : link) p.Sphere(img, s);
        for (const SSphere& s : chain) p.Sphere(img, s);
        float x, y;
        Flight(p, shipAngle, landing.q, landing.r, t / flyEnd, x, y);
        p.Ball(img, x, y, p.Tile() * 0.8f, 2);
    } else if (t < fallEnd) {
        if (t < popEnd) {
            const float pop = 1 - (t - flyEnd) / (popEnd - flyEnd);
            for (const SSphere& s : {link[0], link[1], landing})
                p.Sphere(img, s, pop, 0.5f * (1 - pop), 1 + (1 - pop) * 0.5f);
        }
        // Cut off from the eye, the chain falls outward and fades.
        const float f = Clamp01((t - popEnd + 0.05f) / (fallEnd - popEnd));
        for (const SSphere& s : chain) {
            float x, y;
            p.Centre(s.q, s.r, x, y);
            p.Ball(img, x + f * f * p.Tile() * 4, y + f * f * p.Tile() * 6, p.Tile() * 0.8f * (1 - 0.4f * f),
                   s.colour, 1 - f);
        }
    }
    if (t > 0.85f) {
        const float back = (t - 0.85f) / 0.15f;
        for (const SSphere& s : link) p.Sphere(img, s, back);
        for (const SSphere& s : chain) p.Sphere(img, s, back);
    }
    p.Ship(img, shipAngle, t < 0.05f ? 1 - t / 0.05f : 0);
    return img;
}

void ManualMovie(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 256, 192);
    const int fps = r.Int("Rate", 15), frames = r.Int("Frames", 45);
    if (fps < 1 || frames < 2 || w < 32 || h < 32) r.Error("bad movie size, rate or length");
    const std::string scene = r.Str("Scene");
    CCanvas (*paint)(const CBoardPainter&, float) = nullptr;
    if (scene == "Orbit") paint = SceneOrbit;
    if (scene == "Match") paint = SceneMatch;
    if (scene == "Orphans") paint = SceneOrphans;
    if (!paint) r.Error("unknown scene \"" + scene + "\"");
    CBoardPainter painter(w, h);
    std::vector<CCanvas> pictures;
    for (int i = 0; i < frames; ++i) pictures.push_back(paint(painter, float(i) / float(frames)));
    out.Write(r.output, EncodeAvi(pictures, fps));
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "ManualText", ManualText);
ASSETGEN_GENERATOR("Movie", "ManualMovie", ManualMovie);

}  // namespace assetgen

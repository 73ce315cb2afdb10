/*
 * Draws text and scenes of the game board onto a CCanvas. Text runs through Paragraphs and then
 * Wrap, which measures with the same glyph advances that CFace::Draw steps by, so measured and
 * drawn widths agree. CBoardPainter takes its sizes from the picture's height alone; Board returns
 * a new canvas, while the other painters work on a canvas handed to them, so the order of the
 * calls is the stacking order. Positions are pixels with y pointing down.
 */
#include "tools/assetgen/Illustration.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/AssetGen.h"

namespace assetgen {

namespace {
const float kPi = 3.14159265f;
}

// --- text ---

CFace::CFace(const CRecipe& r, const std::string& path, int pixels) {
    if (FT_Init_FreeType(&m_Lib)) r.Error("FreeType does not start");
    // The library is released by hand here, because the destructor does not run for an object
    // whose constructor is left by an exception.
    if (FT_New_Face(m_Lib, path.c_str(), 0, &m_Face)) {
        FT_Done_FreeType(m_Lib);
        r.Error("cannot open the face " + path);
    }
    FT_Set_Pixel_Sizes(m_Face, 0, FT_UInt(pixels));
}

CFace::~CFace() {
    // The face goes first: closing the library also frees the faces still open in it, which would
    // leave m_Face dangling.
    FT_Done_Face(m_Face);
    FT_Done_FreeType(m_Lib);
}

float CFace::Advance(char c) {
    // The cast keeps a byte above 127 from becoming a huge code where char is signed: 0xE9 looks
    // up 233. Advances come in 1/64 pixel, and a glyph that does not load counts as zero, as Draw
    // skips it without moving on.
    if (FT_Load_Char(m_Face, FT_ULong(uint8_t(c)), FT_LOAD_DEFAULT)) return 0;
    return m_Face->glyph->advance.x / 64.0f;
}

float CFace::Width(const std::string& s) {
    float w = 0;
    for (char c : s) w += Advance(c);
    return w;
}

void CFace::Draw(CCanvas& img, const std::string& s, float x, float y, SRGBA colour) {
    for (char c : s) {
        if (FT_Load_Char(m_Face, FT_ULong(uint8_t(c)), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = m_Face->glyph;
        // bitmap_top counts upward from the baseline, hence the minus. The pen keeps its fraction
        // and is rounded afresh for each glyph, so rounding errors do not add up along the line.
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

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // On a blank line the search gives npos, so the whole line is erased; npos + 1 then wraps
        // to 0 in the next statement, which erases from the start of an empty string.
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

std::vector<std::string> Wrap(CFace& face, const std::string& paragraph, float width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        const std::string wider = line.empty() ? word : line + " " + word;
        // A line's first word is taken unmeasured, so a word wider than width gets a line of its
        // own instead of being split or looping forever.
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

// --- the board ---

const uint32_t kSphereColours[7] = {0x3C7CF0FF, 0x9A6A3CFF, 0x3CC060FF, 0xF08A2CFF,
                                    0xF070B8FF, 0xA052E6FF, 0xE23C3CFF};

CBoardPainter::CBoardPainter(int w, int h) : m_W(w), m_H(h), m_Cx(w * 0.5f), m_Cy(h * 0.5f), m_S(h * 0.045f) {}

void CBoardPainter::Centre(float q, float r, float& x, float& y) const {
    // Columns are 1.5 tile sizes apart and each is shifted down by half a row. With a tile size of
    // 10, q = 1 and r = 0 lies 15 right and 8.66 down of the centre.
    x = m_Cx + m_S * 1.5f * q;
    y = m_Cy + m_S * std::sqrt(3.0f) * (r + q * 0.5f);
}

CCanvas CBoardPainter::Board(float t) const {
    CCanvas img(m_W, m_H, Hex(0x05070DFF));
    const float radius = m_H * 0.46f;
    img.Paint(
        [&](float x, float y) {
            const float d = std::hypot(x - m_Cx, y - m_Cy);
            SRGBA c = Mix(Hex(0x101A30FF), Hex(0x0A0F1CFF), Clamp01(d / radius));
            const float line = HexGridLine(x - m_Cx, y - m_Cy, m_S);
            c = Mix(c, Hex(0x3A5A8CFF), Coverage(line - 0.6f) * 0.5f);
            const float ring = std::fabs(d - DangerRadius());
            // The glow fades by a factor of e every 2.5 pixels from the ring. Its strength swings
            // between 0.2 and 0.5 once per unit of t, so t = 0 and t = 1 look alike and an
            // animation can loop.
            c = Mix(c, Hex(0xB03030FF), std::exp(-ring / 2.5f) * (0.35f + 0.15f * std::sin(t * 2 * kPi)));
            return WithAlpha(c, Coverage(d - radius));
        },
        2);
    return img;
}

void CBoardPainter::Eye(CCanvas& img, float open) const {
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

void CBoardPainter::Ball(CCanvas& img, float x, float y, float rad, int colour, float alpha, float glow) const {
    // Colours from 7 up wrap round, but % keeps a minus sign, so colour must not be negative.
    const SRGBA base = Hex(kSphereColours[colour % 7]);
    img.Paint(
        [&](float px, float py) {
            const float d = SdCircle(px, py, x, y, rad);
            // The offsets put the light up and to the left of the middle. At the centre the
            // distance is 0.53 and light 0.675; at the lower right rim light reaches 0.
            const float lx = (px - x) / rad + 0.35f, ly = (py - y) / rad + 0.4f;
            const float light = Clamp01(1.1f - std::sqrt(lx * lx + ly * ly) * 0.8f);
            SRGBA c = Mix(Scale(base, 0.45f), base, light);
            c = Mix(c, SRGBA{1, 1, 1, 1}, std::pow(light, 6.0f) * 0.7f + glow);
            return WithAlpha(c, Coverage(d) * alpha);
        },
        2);
}

void CBoardPainter::Sphere(CCanvas& img, const SSphere& s, float alpha, float glow, float scale) const {
    float x, y;
    Centre(s.q, s.r, x, y);
    Ball(img, x, y, m_S * 0.8f * scale, s.colour, alpha, glow);
}

void CBoardPainter::Ship(CCanvas& img, float a, float flash) const {
    const float orbit = m_H * 0.43f, x = m_Cx + orbit * std::cos(a), y = m_Cy + orbit * std::sin(a);
    // (ix, iy) is the unit vector toward the board's centre and (sx, sy) is square to it, so the
    // hull below is laid out in the ship's own axes: nose, wing tip, rear notch, other wing tip.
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

// The orbit factor 0.43 is repeated from Ship and must change with it, or things placed by ShipX
// and ShipY drift off the hull.
float CBoardPainter::ShipX(float a) const { return m_Cx + m_H * 0.43f * std::cos(a); }
float CBoardPainter::ShipY(float a) const { return m_Cy + m_H * 0.43f * std::sin(a); }

}  // namespace assetgen

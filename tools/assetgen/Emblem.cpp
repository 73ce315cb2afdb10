/*
 * Colours the vortex from polar coordinates and turns text into coverage maps that can be sampled
 * or thickened. RenderInk works in two stages: it renders the glyphs along a moving pen while
 * tracking their common bounds, then copies them into a map cut to those bounds. SInk::At and
 * Dilate both treat everything outside a map as empty.
 */
#include "tools/assetgen/Emblem.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/assetgen/AssetGen.h"

namespace assetgen {

SRGBA Vortex(float x, float y, float turn) {
    float rr = std::hypot(x, y), ang = std::atan2(y, x);
    // The logarithm of the radius winds the five arms into spirals, and the 0.05 keeps it finite
    // at the centre. A whole number of arms hides the jump of atan2 at half a turn.
    float arms = 0.5f + 0.5f * std::sin(ang * 5 + std::log(rr + 0.05f) * 6 + turn);
    SRGBA deep = Hex(0x0B1440FF), arm = Hex(0x3E7CD8FF), glow = Hex(0x9FE8FFFF);
    SRGBA c = Mix(deep, arm, arms * SmoothStep(0.12f, 0.45f, rr));
    c = Mix(c, glow, std::exp(-std::fabs(rr - 0.97f) * 18) * 0.8f);
    return Scale(c, SmoothStep(0.0f, 0.35f, rr));
}

float SInk::At(float x, float y) const {
    // Values belong to pixel centres: At(0.5, 0.5) returns the first pixel exactly, and At(0, 0.5)
    // half of it, mixed with the 0 outside.
    x -= 0.5f, y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto v = [&](int i, int j) { return (i < 0 || j < 0 || i >= w || j >= h) ? 0.0f : a[size_t(j) * w + i]; };
    return Mix(Mix(v(x0, y0), v(x0 + 1, y0), fx), Mix(v(x0, y0 + 1), v(x0 + 1, y0 + 1), fx), fy);
}

SInk RenderInk(const CRecipe& r, const std::string& facePath, const std::string& text, int pixelSize,
               int spacing) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) r.Error("FreeType does not start");
    FT_Face face;
    if (FT_New_Face(lib, facePath.c_str(), 0, &face)) {
        // Released first because Error throws and does not come back.
        FT_Done_FreeType(lib);
        r.Error("cannot open the face " + facePath);
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    struct SPlaced {
        int x, top, w, h;
        std::vector<uint8_t> bits;
    };
    std::vector<SPlaced> placed;
    int pen = 0, top = 1 << 30, bottom = -(1 << 30), right = 0;
    for (char ch : text) {
        // Each byte is one character code; the cast keeps those above 127 from turning negative. A
        // character that fails to load is skipped and does not move the pen.
        if (FT_Load_Char(face, FT_ULong(uint8_t(ch)), FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        // FreeType measures bitmap_top upward from the baseline while rows here run downward,
        // hence the minus sign.
        SPlaced p{pen + g->bitmap_left, -g->bitmap_top, int(g->bitmap.width), int(g->bitmap.rows), {}};
        // The bits are copied because the face's glyph slot is reused by the next load; rows are
        // pitch bytes apart, which can exceed the width.
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) p.bits.push_back(g->bitmap.buffer[y * g->bitmap.pitch + x]);
        top = std::min(top, p.top);
        bottom = std::max(bottom, p.top + p.h);
        right = std::max(right, p.x + p.w);
        placed.push_back(std::move(p));
        // The advance is in 1/64 pixel: 640 moves the pen 10 pixels, plus the spacing.
        pen += int(std::lround(g->advance.x / 64.0)) + spacing;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    SInk ink;
    if (placed.empty()) r.Error("no glyph of \"" + text + "\" in " + facePath);
    int left = placed.front().x;
    ink.w = right - left;
    ink.h = bottom - top;
    ink.a.assign(size_t(ink.w) * ink.h, 0);
    for (const SPlaced& p : placed)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                float& dst = ink.a[size_t(p.top - top + y) * ink.w + (p.x - left + x)];
                // Taking the larger value lets overlapping letters merge without erasing each
                // other or exceeding 1.
                dst = std::max(dst, p.bits[size_t(y) * p.w + x] / 255.0f);
            }
    return ink;
}

// Takes the maximum over a disc, reading from the input and writing to a copy so that grown ink
// does not grow again. The map keeps its size, so growth stops at its edges.
SInk Dilate(const SInk& in, int radius) {
    SInk out = in;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            float m = 0;
            for (int dy = -radius; dy <= radius && m < 1; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (dx * dx + dy * dy > radius * radius) continue;
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= in.w || sy >= in.h) continue;
                    m = std::max(m, in.a[size_t(sy) * in.w + sx]);
                }
            out.a[size_t(y) * in.w + x] = m;
        }
    return out;
}

}  // namespace assetgen

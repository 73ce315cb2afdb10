// Bitmap fonts: a square atlas of the character codes 32 to 127 rendered with
// FreeType, and its glyph file. Each glyph's rectangle spans the full line
// height and the glyph's advance (widened to its ink where that overhangs),
// since the engine places glyphs edge to edge with no spacing of its own.
//
// <Font Output="Fonts\NAME" Generator="BitmapFont" Face="/path/face.ttf"
//       PixelSize="40" AtlasSize="512" Outline="2" Monospace="0"/>
// writes Fonts\NAME.png (white glyphs, optional dark outline, in the alpha)
// and Fonts\NAME.gph (<Glyphs> with one <Glyph UVs="l,t,r,b"/> per code).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

struct SGlyph {
    int code = 0;
    int width = 0, height = 0;  // cell size in pixels
    int inkX = 0, inkY = 0;     // bitmap origin inside the cell
    int bw = 0, bh = 0;
    std::vector<uint8_t> bitmap;
    int atlasX = 0, atlasY = 0;
};

void BitmapFont(const CRecipe& r, COutput& out) {
    std::string facePath = r.Str("Face");
    int pixelSize = r.Int("PixelSize", 40);
    int atlas = r.Int("AtlasSize", 512);
    int outline = r.Int("Outline", 0);
    const int gap = 2;  // transparent texels between cells, so filtering never bleeds
    if (pixelSize < 4 || pixelSize > 512 || atlas < 16 || atlas > 8192 || outline < 0 || outline > 16)
        r.Error("PixelSize, AtlasSize or Outline out of range");

    FT_Library lib;
    if (FT_Init_FreeType(&lib)) r.Error("FreeType does not start");
    FT_Face face;
    if (FT_New_Face(lib, facePath.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        r.Error("cannot open the face " + facePath);
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    int ascender = int(std::ceil(face->size->metrics.ascender / 64.0));
    int descender = int(std::floor(face->size->metrics.descender / 64.0));
    int lineHeight = ascender - descender;

    std::vector<SGlyph> glyphs;
    int emAdvance = 0;
    for (int code = 32; code <= 127; ++code) {
        SGlyph g;
        g.code = code;
        int advance = 0;
        if (code == 127) {
            // DEL has no picture in text faces: a solid block, the classic form.
            advance = std::max(emAdvance * 7 / 10, 2);
            g.bw = std::max(advance * 7 / 10, 1);
            g.bh = ascender * 7 / 10;
            g.bitmap.assign(size_t(g.bw) * g.bh, 255);
            g.inkX = (advance - g.bw) / 2;
            g.inkY = ascender - g.bh;
        } else {
            if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
                FT_Done_Face(face);
                FT_Done_FreeType(lib);
                r.Error("the face has no glyph for code " + std::to_string(code));
            }
            FT_GlyphSlot slot = face->glyph;
            advance = int(std::lround(slot->advance.x / 64.0));
            if (code == 'M') emAdvance = advance;
            g.bw = int(slot->bitmap.width);
            g.bh = int(slot->bitmap.rows);
            g.bitmap.resize(size_t(g.bw) * g.bh);
            for (int y = 0; y < g.bh; ++y)
                for (int x = 0; x < g.bw; ++x)
                    g.bitmap[size_t(y) * g.bw + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            g.inkX = slot->bitmap_left;
            g.inkY = ascender - slot->bitmap_top;
        }
        // The cell spans the advance, widened where the ink and its outline
        // reach past it (the outline mostly fits in the side bearings).
        int left = std::min(0, g.bw ? g.inkX - outline : 0);
        int right = std::max(advance, g.bw ? g.inkX + g.bw + outline : 0);
        g.width = right - left;
        g.height = lineHeight + 2 * outline;
        g.inkX -= left;
        g.inkY += outline;
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // A monospaced face keeps one width for all: the widest cell, ink centred
    // where a glyph's own cell was narrower.
    if (r.Int("Monospace", 0)) {
        int widest = 0;
        for (const SGlyph& g : glyphs) widest = std::max(widest, g.width);
        for (SGlyph& g : glyphs) {
            g.inkX += (widest - g.width) / 2;
            g.width = widest;
        }
    }

    // Shelf packing in code order.
    int x = gap, y = gap;
    for (SGlyph& g : glyphs) {
        if (x + g.width + gap > atlas) {
            x = gap;
            y += g.height + gap;
        }
        if (y + g.height + gap > atlas || g.width + 2 * gap > atlas)
            r.Error("the glyphs do not fit an atlas of " + std::to_string(atlas) + " pixels");
        g.atlasX = x, g.atlasY = y;
        x += g.width + gap;
    }

    // Coverage, then the outline as a soft dilation of it.
    std::vector<float> cover(size_t(atlas) * atlas, 0.0f);
    for (const SGlyph& g : glyphs)
        for (int by = 0; by < g.bh; ++by)
            for (int bx = 0; bx < g.bw; ++bx) {
                int ax = g.atlasX + g.inkX + bx, ay = g.atlasY + g.inkY + by;
                int cellX = ax - g.atlasX, cellY = ay - g.atlasY;
                if (cellX < 0 || cellY < 0 || cellX >= g.width || cellY >= g.height) continue;
                cover[size_t(ay) * atlas + ax] = g.bitmap[size_t(by) * g.bw + bx] / 255.0f;
            }
    CCanvas img(atlas, atlas, {1, 1, 1, 0});
    SRGBA outlineColour = Hex(0x070A1CFF);
    if (outline > 0) {
        float radius = float(outline);
        for (const SGlyph& g : glyphs)
            for (int cy = 0; cy < g.height; ++cy)
                for (int cx = 0; cx < g.width; ++cx) {
                    int ax = g.atlasX + cx, ay = g.atlasY + cy;
                    float best = 0;
                    for (int oy = -outline - 1; oy <= outline + 1; ++oy)
                        for (int ox = -outline - 1; ox <= outline + 1; ++ox) {
                            int sx = cx + ox, sy = cy + oy;
                            if (sx < 0 || sy < 0 || sx >= g.width || sy >= g.height) continue;
                            float c = cover[size_t(g.atlasY + sy) * atlas + g.atlasX + sx];
                            if (c <= 0) continue;
                            float d = std::hypot(float(ox), float(oy));
                            best = std::max(best, c * Clamp01(radius + 0.5f - d));
                        }
                    img.Blend(ax, ay, outlineColour, best * 0.85f);
                }
    }
    for (int i = 0; i < atlas * atlas; ++i)
        if (cover[size_t(i)] > 0) img.Blend(i % atlas, i / atlas, {1, 1, 1, 1}, cover[size_t(i)]);
    out.Write(WithExtension(r.output, ".png"), img.EncodePNG());

    std::string gph = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Glyphs>";
    for (const SGlyph& g : glyphs) {
        char line[160];
        std::snprintf(line, sizeof line, "\r\n  <Glyph UVs=\"%g,%g,%g,%g\"/>", double(g.atlasX) / atlas,
                      double(g.atlasY) / atlas, double(g.atlasX + g.width) / atlas,
                      double(g.atlasY + g.height) / atlas);
        gph += line;
    }
    gph += "\r\n</Glyphs>";
    out.Write(WithExtension(r.output, ".gph"), std::vector<uint8_t>(gph.begin(), gph.end()));
}

ASSETGEN_GENERATOR("Font", "BitmapFont", BitmapFont);

}  // namespace
}  // namespace assetgen

#pragma once
// Animated sprite sheets: a grid of Columns x Rows frames written as Output +
// ".png" with its sprite file Output + ".spr". Shared by the board's and the
// traps' generators.

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Writes the sprite file beside the sheet.
inline void WriteSprite(const CRecipe& r, COutput& out, int cols, int rows) {
    std::string png = WithExtension(r.output, ".png");
    std::string name = png.substr(png.find_last_of('\\') + 1);
    char text[512];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Sprite Columns=\"%d\" Rows=\"%d\" PlaySpeed=\"%g\" "
                  "TextureFlags=\"3\" TextureFilename=\"%s\"/>\r\n",
                  cols, rows, r.Num("PlaySpeed", 1.0), name.c_str());
    std::string s(text);
    out.Write(WithExtension(r.output, ".spr"), std::vector<uint8_t>(s.begin(), s.end()));
}

// Paints every frame of a sheet: f(t, x, y, px) with t the frame's share 0..1
// of the animation, x, y the point in the cell (-1..1 across its height from
// the cell's centre; x spans -aspect..aspect) and px one pixel in those units.
// FrameSize is "N" (square) or "W,H".
template <class F>
void Sheet(const CRecipe& r, COutput& out, int defCols, int defRows, F f) {
    int cols = r.Int("Columns", defCols), rows = r.Int("Rows", defRows);
    int w, h;
    r.Size("FrameSize", w, h, 128, 128);
    if (cols < 1 || rows < 1 || w < 8 || h < 8) r.Error("bad sheet layout");
    int frames = cols * rows;
    CCanvas img(cols * w, rows * h);
    float half = h * 0.5f;
    img.Paint(
        [&](float px, float py) {
            int cx = std::min(int(px / w), cols - 1), cy = std::min(int(py / h), rows - 1);
            int frame = cy * cols + cx;
            float t = frames > 1 ? float(frame) / float(frames - 1) : 0.0f;
            return f(t, (px - cx * w - w * 0.5f) / half, (py - cy * h - half) / half, 1.0f / half);
        },
        2);
    out.Write(WithExtension(r.output, ".png"), img.EncodePNG());
    WriteSprite(r, out, cols, rows);
}

}  // namespace assetgen

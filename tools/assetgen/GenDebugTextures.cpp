// Textures of the developer views.

#include <algorithm>
#include <cmath>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {
namespace {

// The circle a collision test uses, drawn over its square: a bright rim and a
// faint fill, white so the view tints it. Size.
void CollisionCircle(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 128, 128);
    float cx = w * 0.5f, cy = h * 0.5f, radius = w * 0.5f - 1.0f, rim = w / 32.0f;
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            float d = SdCircle(x, y, cx, cy, radius);
            float inside = Coverage(d, 1.0f);
            float ring = Coverage(std::fabs(d + rim) - rim, 1.0f);
            return WithAlpha(Hex(0xFFFFFFFF), inside * 0.35f + ring * 0.65f);
        },
        3);
    out.Write(r.output, img.EncodePNG());
}

// One cell of the terrain highlight grid, repeated over the decal: a bright
// outline and a faint fill, white so the decal's colour tints it. Size.
void HighlightCell(const CRecipe& r, COutput& out) {
    int w, h;
    r.Size("Size", w, h, 64, 64);
    float line = w / 16.0f;
    CCanvas img(w, h);
    img.Paint(
        [&](float x, float y) {
            float edge = std::min(std::min(x, y), std::min(w - x, h - y));
            float rim = Coverage(edge - line, 1.0f);
            return WithAlpha(Hex(0xFFFFFFFF), 0.25f + rim * 0.75f);
        },
        3);
    out.Write(r.output, img.EncodePNG());
}

}  // namespace

ASSETGEN_GENERATOR("Texture", "CollisionCircle", CollisionCircle);
ASSETGEN_GENERATOR("Texture", "HighlightCell", HighlightCell);

}  // namespace assetgen

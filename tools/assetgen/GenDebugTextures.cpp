// Textures of the developer views.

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

}  // namespace

ASSETGEN_GENERATOR("Texture", "CollisionCircle", CollisionCircle);

}  // namespace assetgen

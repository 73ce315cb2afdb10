// Particle sprites: a soft glowing spark that twinkles as its phase runs (the
// particle effect tints and fades it, so it is drawn white).

#include <cmath>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SpriteSheet.h"

namespace assetgen {
namespace {

const float kPi = 3.14159265f;

// A bright core, a soft halo and four thin rays whose length pulses with t.
void Spark(const CRecipe& r, COutput& out) {
    const int rays = r.Int("Rays", 4);
    Sheet(r, out, 4, 2, [&](float t, float x, float y, float px) {
        const float rr = std::hypot(x, y), ang = std::atan2(y, x);
        const float twinkle = 0.65f + 0.35f * std::cos(t * 2 * kPi);
        const float core = Coverage(rr - 0.12f, px * 2);
        const float halo = std::exp(-rr * 4.5f) * Coverage(rr - 0.98f, px * 2);
        const float across =
            std::fabs(std::sin(ang * float(rays) / 2)) * rr;  // distance from the nearest ray
        const float ray =
            std::exp(-across * 40) * std::exp(-rr * 3.0f / twinkle) * Coverage(rr - 0.98f, px * 2);
        return SRGBA{1, 1, 1, Clamp01(core + halo * 0.8f + ray * 0.9f)};
    });
}

ASSETGEN_GENERATOR("Sprite", "Spark", Spark);

}  // namespace
}  // namespace assetgen

#pragma once
// A float RGBA picture with the drawing helpers the texture generators share:
// signed-distance shapes with soft edges, gradients, periodic noise, and PNG
// encoding. Everything is plain arithmetic on fixed inputs, so a recipe gives
// the same bytes on every machine.

#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

struct SRGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

inline SRGBA Hex(uint32_t rrggbbaa) {
    return {((rrggbbaa >> 24) & 255) / 255.0f, ((rrggbbaa >> 16) & 255) / 255.0f,
            ((rrggbbaa >> 8) & 255) / 255.0f, (rrggbbaa & 255) / 255.0f};
}
inline SRGBA FromArray(const float c[4]) {
    return {c[0], c[1], c[2], c[3]};
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
inline SRGBA Mix(SRGBA a, SRGBA b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline SRGBA Scale(SRGBA c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}
inline SRGBA WithAlpha(SRGBA c, float a) {
    return {c.r, c.g, c.b, a};
}
inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Coverage of a pixel by a shape whose signed distance (negative inside) is d,
// with an edge softness of aa pixels.
inline float Coverage(float d, float aa = 1.0f) {
    return Clamp01(0.5f - d / aa);
}

// Signed distances, in the units of the point (pixels as a rule).
float SdCircle(float px, float py, float cx, float cy, float r);
// Box centred at (cx, cy) with half sizes hx, hy and corner radius r.
float SdRoundBox(float px, float py, float cx, float cy, float hx, float hy, float r);
float SdSegment(float px, float py, float ax, float ay, float bx, float by);
// Simple polygon given as x0, y0, x1, y1, ... (either winding).
float SdPolygon(float px, float py, const std::vector<float>& xy);
// Regular hexagon with a flat top, circumradius r.
float SdHexagon(float px, float py, float cx, float cy, float r);

// Distance to the nearest edge of a grid of flat-topped hexagons of circumradius s.
float HexGridLine(float x, float y, float s);

// Lattice hash: 32 bits from integer coordinates and a seed.
uint32_t Hash(int x, int y, uint32_t seed);
// Smooth value noise in 0..1 that repeats every `period` lattice cells.
float PeriodicNoise(float x, float y, int period, uint32_t seed);
// Sum of `octaves` periodic noises, each at twice the frequency and `gain` the amplitude.
float PeriodicFbm(float x, float y, int period, int octaves, float gain, uint32_t seed);

class CCanvas {
public:
    CCanvas(int w, int h, SRGBA fill = {});
    int W() const { return m_w; }
    int H() const { return m_h; }
    SRGBA& At(int x, int y) { return m_px[size_t(y) * m_w + x]; }
    const SRGBA& At(int x, int y) const { return m_px[size_t(y) * m_w + x]; }

    // Straight-alpha "over": colour c covering the pixel by `coverage` x c.a.
    void Blend(int x, int y, SRGBA c, float coverage = 1.0f);

    // Composites f(x, y) over every pixel, f giving a colour whose alpha is its
    // coverage. f is sampled on a samples x samples grid inside each pixel
    // (pixel (0, 0) spans 0..1), which smooths edges drawn without their own softness.
    template <class F>
    void Paint(F f, int samples = 1) {
        float inv = 1.0f / float(samples * samples);
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                SRGBA sum{};
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        SRGBA c = f(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples);
                        sum.r += c.r * c.a;
                        sum.g += c.g * c.a;
                        sum.b += c.b * c.a;
                        sum.a += c.a;
                    }
                if (sum.a <= 0) continue;
                SRGBA c{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1.0f};
                Blend(x, y, c, sum.a * inv);
            }
    }

    // Replaces every pixel with f(x, y) (pixel centres), no compositing.
    template <class F>
    void Fill(F f) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) At(x, y) = f(x + 0.5f, y + 0.5f);
    }

    // A blurred, tinted copy of the alpha drawn under the picture (soft shadow or glow).
    void DropShadow(float dx, float dy, float radius, SRGBA colour);

    // 8-bit RGBA PNG (4 channels, or 3 when `opaque`).
    std::vector<uint8_t> EncodePNG(bool opaque = false) const;
    // The picture shrunk factor times on each side (at least 1 x 1), each texel
    // the average of the block it covers (colour weighted by alpha).
    CCanvas Shrunk(int factor) const;

private:
    int m_w, m_h;
    std::vector<SRGBA> m_px;
};

class CRecipe;
class COutput;
// Writes the picture as the recipe's Output. With the attribute Reduced="N" it
// also writes the companion NAMEReduced.ext, N times smaller, which the texture
// cache shows at once while the full picture loads in the background.
void WritePicture(const CRecipe& recipe, COutput& out, const CCanvas& picture, bool opaque = false);

// 8-bit RGBA (or grey when channels is 1) PNG from raw bytes.
std::vector<uint8_t> EncodePNGBytes(const uint8_t* pixels, int w, int h, int channels);

}  // namespace assetgen

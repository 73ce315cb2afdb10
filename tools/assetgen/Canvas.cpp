/*
 * Computes signed distances, repeating noise and alpha compositing in floats, and turns pictures
 * into 8-bit PNG bytes. The distances build on one another: the hexagon grid asks the hexagon,
 * which is a polygon, which takes the nearest of its segments. Noise runs from Hash through
 * Lattice to PeriodicNoise and its octaves. A canvas holds straight alpha, so blending and
 * shrinking weight colour by alpha and divide it out again. WritePicture encodes a canvas and
 * passes the bytes to COutput.
 */
#include "tools/assetgen/Canvas.h"

#include "tools/assetgen/AssetGen.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace assetgen {

float SdCircle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

// Measures from the box shrunk by r, then takes r off again to round the corners. With half sizes
// 10 and r = 2, a point 13 right of the centre has qx = 5 and qy = -8, which gives 5 + 0 - 2 = 3.
// The min term is negative only inside the shrunk box.
float SdRoundBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - hx + r;
    float qy = std::fabs(py - cy) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(float px, float py, float ax, float ay, float bx, float by) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // Clamping the projection makes points beyond an end measure to that end; a segment of no
    // length counts as the point a.
    float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    return std::hypot(pax - bax * h, pay - bay * h);
}

float SdPolygon(float px, float py, const std::vector<float>& xy) {
    size_t n = xy.size() / 2;
    float d = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        d = std::min(d, SdSegment(px, py, xj, yj, xi, yi));
        // Each edge crossed by a ray toward +x flips the side, which is why the winding does not
        // matter. The first test also skips horizontal edges, so the division never has a zero
        // divisor.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -d : d;
}

float SdHexagon(float px, float py, float cx, float cy, float r) {
    std::vector<float> xy;
    for (int i = 0; i < 6; ++i) {
        // Corners start on the +x axis and follow every 60 degrees, which puts flat edges at top
        // and bottom.
        float a = float(i) * 3.14159265f / 3.0f;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return SdPolygon(px, py, xy);
}

float HexGridLine(float x, float y, float s) {
    float best = 1e9f;
    // Neighbouring columns are 1.5 s apart and cells in a column sqrt(3) s; odd columns sit half a
    // cell lower. The nearest outline is searched in the 3 x 3 cells around the point.
    float w = s * 1.5f, h = s * 1.7320508f;
    int ci = int(std::floor(x / w)), cj = int(std::floor(y / h));
    for (int i = ci - 1; i <= ci + 1; ++i)
        for (int j = cj - 1; j <= cj + 1; ++j) {
            float cx = i * w, cy = j * h + ((i & 1) ? h * 0.5f : 0);
            best = std::min(best, std::fabs(SdHexagon(x, y, cx, cy, s)));
        }
    return best;
}

// Unsigned arithmetic makes the overflow wrap in a defined way, and negative coordinates convert
// to large values, so they hash as well as positive ones.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

namespace {
float Lattice(int x, int y, int period, uint32_t seed) {
    // The second modulo brings negative coordinates into range: -1 with period 4 becomes 3. The
    // period must be above zero.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(Hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF);
}
}  // namespace

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // These weights have zero slope at both ends of a cell, so neighbouring cells join without a
    // crease.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return Mix(Mix(a, b, ux), Mix(c, d, ux), uy);
}

float PeriodicFbm(float x, float y, int period, int octaves, float gain, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own seed, so the layers are not scaled copies of one pattern.
        sum += amp * PeriodicNoise(x, y, period, seed + uint32_t(i) * 101u);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // The period grows with the coordinates, so every octave still repeats over the same
        // original distance.
        period *= 2;
    }
    // Dividing by the summed amplitudes brings the result back to 0..1 for a gain that is not
    // negative; at least one octave is needed, or norm stays 0.
    return sum / norm;
}

CCanvas::CCanvas(int w, int h, SRGBA fill) : m_w(w), m_h(h), m_px(size_t(w) * h, fill) {}

// Pixels outside the canvas are ignored, so shapes may overhang its edge. White at 0.5 over opaque
// black gives grey 0.5 with alpha 1; over an empty pixel it stays white with alpha 0.5, because
// the colour is divided by the new alpha.
void CCanvas::Blend(int x, int y, SRGBA c, float coverage) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    SRGBA& d = At(x, y);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void CCanvas::DropShadow(float dx, float dy, float radius, SRGBA colour) {
    // Box blur of the alpha, three passes (close to a Gaussian), then the
    // picture is drawn over the shadow.
    std::vector<float> alpha(m_px.size()), tmp(m_px.size());
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            // Each target pixel looks back to its source, so the shifted alpha has no gaps; what
            // comes from outside the picture is 0.
            int sx = int(std::lround(x - dx)), sy = int(std::lround(y - dy));
            alpha[size_t(y) * m_w + x] = (sx >= 0 && sy >= 0 && sx < m_w && sy < m_h) ? At(sx, sy).a : 0.0f;
        }
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    // One pass of a box blur along lines of `len` values `step` apart.
    auto blur = [r](const std::vector<float>& src, std::vector<float>& dst, int lines, size_t lineStep,
                    int len, size_t step) {
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < len; ++i) {
                float s = 0;
                // Positions past the end of a line repeat its last value, so the divisor is the
                // same everywhere.
                for (int k = -r; k <= r; ++k) s += src[l * lineStep + std::clamp(i + k, 0, len - 1) * step];
                dst[l * lineStep + i * step] = s / float(2 * r + 1);
            }
    };
    // Rows go from alpha to tmp and columns back, so each pass ends in alpha. The two buffers must
    // differ, as the sums need neighbours not yet blurred.
    for (int pass = 0; pass < 3; ++pass) {
        blur(alpha, tmp, m_h, size_t(m_w), m_w, 1);
        blur(tmp, alpha, m_w, 1, m_h, size_t(m_w));
    }
    // The picture is saved first because the shadow overwrites the pixels that Blend then uses as
    // background.
    std::vector<SRGBA> top = m_px;
    for (size_t i = 0; i < m_px.size(); ++i) m_px[i] = WithAlpha(colour, colour.a * alpha[i]);
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            const SRGBA& t = top[size_t(y) * m_w + x];
            Blend(x, y, {t.r, t.g, t.b, 1.0f}, t.a);
        }
}

namespace {
// Appends, so the encoder may deliver its output in one piece or several; context is the vector
// given by EncodePNGBytes.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}
}  // namespace

// Sizes divide downward: 10 pixels at factor 4 give 2 texels, and the last two columns are not
// read. A side shorter than the factor still gives one texel, averaged over the pixels present.
CCanvas CCanvas::Shrunk(int factor) const {
    factor = std::max(factor, 1);
    CCanvas out(std::max(m_w / factor, 1), std::max(m_h / factor, 1));
    for (int y = 0; y < out.m_h; ++y)
        for (int x = 0; x < out.m_w; ++x) {
            SRGBA sum{};
            int n = 0;
            for (int sy = y * factor; sy < std::min((y + 1) * factor, m_h); ++sy)
                for (int sx = x * factor; sx < std::min((x + 1) * factor, m_w); ++sx, ++n) {
                    const SRGBA& p = At(sx, sy);
                    sum.r += p.r * p.a, sum.g += p.g * p.a, sum.b += p.b * p.a, sum.a += p.a;
                }
            SRGBA& d = out.At(x, y);
            // Alpha averages over all pixels but colour only over visible ones: one opaque red
            // pixel among four gives full red at alpha 0.25.
            d.a = n ? sum.a / float(n) : 0.0f;
            if (sum.a > 0) d.r = sum.r / sum.a, d.g = sum.g / sum.a, d.b = sum.b / sum.a;
        }
    return out;
}

void WritePicture(const CRecipe& r, COutput& out, const CCanvas& picture, bool opaque) {
    out.Write(r.output, picture.EncodePNG(opaque));
    if (!r.Has("Reduced")) return;
    int factor = r.Int("Reduced", 4);
    if (factor < 2) r.Error("Reduced must be 2 or more");
    std::string reduced = r.output;
    if (reduced.size() < 4) r.Error("a reduced companion needs a name ending in .ext");
    // Counts on a dot and three letters at the end: "Tile.png" becomes "TileReduced.png".
    reduced.insert(reduced.size() - 4, "Reduced");
    out.Write(reduced, picture.Shrunk(factor).EncodePNG(opaque));
}

std::vector<uint8_t> EncodePNGBytes(const uint8_t* pixels, int w, int h, int channels) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(AppendBytes, &out, w, h, channels, pixels, w * channels);
    return out;
}

std::vector<uint8_t> CCanvas::EncodePNG(bool opaque) const {
    // Fully transparent texels take the colour of their visible neighbours, so
    // bilinear filtering at a shape's edge fades the edge colour out instead
    // of blending toward black (the textures are not premultiplied).
    std::vector<SRGBA> px = m_px;
    std::vector<uint8_t> known(px.size());
    // An opaque picture has every texel known, so the first pass changes nothing and the loop
    // ends.
    for (size_t i = 0; i < px.size(); ++i) known[i] = opaque || px[i].a > 0;
    // Each pass carries colour one texel further out, so it reaches up to 8 texels from the
    // visible shape.
    for (int pass = 0; pass < 8; ++pass) {
        // Texels filled in this pass become sources only in the next, which keeps the result
        // independent of the scan order.
        std::vector<uint8_t> nextKnown = known;
        bool changed = false;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                size_t i = size_t(y) * m_w + x;
                if (known[i]) continue;
                float r = 0, g = 0, b = 0, n = 0;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int xx = x + dx[k], yy = y + dy[k];
                    if (xx < 0 || yy < 0 || xx >= m_w || yy >= m_h) continue;
                    size_t j = size_t(yy) * m_w + xx;
                    if (!known[j]) continue;
                    r += px[j].r, g += px[j].g, b += px[j].b, n += 1;
                }
                if (n > 0) {
                    px[i] = {r / n, g / n, b / n, 0.0f};
                    nextKnown[i] = 1;
                    changed = true;
                }
            }
        known.swap(nextKnown);
        if (!changed) break;
    }
    int ch = opaque ? 3 : 4;
    std::vector<uint8_t> bytes(px.size() * ch);
    for (size_t i = 0; i < px.size(); ++i) {
        const SRGBA& p = px[i];
        bytes[i * ch + 0] = ToByte(p.r);
        bytes[i * ch + 1] = ToByte(p.g);
        bytes[i * ch + 2] = ToByte(p.b);
        if (!opaque) bytes[i * ch + 3] = ToByte(p.a);
    }
    return EncodePNGBytes(bytes.data(), m_w, m_h, ch);
}

}  // namespace assetgen

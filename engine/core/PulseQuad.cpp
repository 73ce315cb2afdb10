#include "engine/core/PulseQuad.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/TextureContainer.h"

namespace {

// The least or greatest of each texel's window of 2 x margin + 1 texels along
// rows (step 1) or columns (step = width), taken around the edges.
void Window(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t width, uint32_t height,
            uint32_t margin, bool rows, bool greatest) {
    out.resize(in.size());
    const uint32_t length = rows ? width : height, lines = rows ? height : width;
    const int64_t reach = std::min<int64_t>(margin, length / 2);
    for (uint32_t line = 0; line < lines; ++line)
        for (uint32_t i = 0; i < length; ++i) {
            uint8_t v = greatest ? 0 : 255;
            for (int64_t k = -reach; k <= reach; ++k) {
                const uint32_t j = uint32_t((((int64_t)i + k) % length + length) % length);
                const uint8_t x = rows ? in[(size_t)line * width + j] : in[(size_t)j * width + line];
                v = greatest ? std::max(v, x) : std::min(v, x);
            }
            (rows ? out[(size_t)line * width + i] : out[(size_t)i * width + line]) = v;
        }
}

}  // namespace

bool CPulseMask::Update(IGfxTexture* mask, uint32_t margin) {
    if (!mask) return false;
    if (mask->GetContentId() == m_contentId && margin == m_margin && !m_cells.empty()) return true;
    D3DSURFACE_DESC d{};
    uint32_t pitch = 0;
    const uint8_t* pixels = nullptr;
    if (SUCCEEDED(mask->GetLevelDesc(0, &d)) && d.Format == D3DFMT_A8R8G8B8 && d.Width && d.Height)
        pixels = mask->PeekLevel(0, &pitch);
    m_cells.clear();
    m_peaks.clear();
    m_contentId = 0;
    if (!pixels) return false;
    m_width = d.Width;
    m_height = d.Height;
    m_margin = margin;
    m_columns = (m_width + kCell - 1) / kCell;
    m_rows = (m_height + kCell - 1) / kCell;
    // Each texel's window of reads: the least and greatest distance and the most
    // alpha within the margin (filtering may wrap round the edges).
    const size_t count = (size_t)m_width * m_height;
    std::vector<uint8_t> distance(count), alpha(count), least, greatest, most, scratch;
    for (uint32_t y = 0; y < m_height; ++y)
        for (uint32_t x = 0; x < m_width; ++x) {
            const uint8_t* p = pixels + (size_t)y * pitch + (size_t)x * 4;  // B, G, R, A
            distance[(size_t)y * m_width + x] = p[2];
            alpha[(size_t)y * m_width + x] = p[3];
        }
    for (auto [in, out, greatestOf] : {std::tuple{&distance, &least, false}, std::tuple{&distance, &greatest, true},
                                       std::tuple{&alpha, &most, true}}) {
        Window(*in, scratch, m_width, m_height, margin, true, greatestOf);
        Window(scratch, *out, m_width, m_height, margin, false, greatestOf);
    }
    m_cells.resize((size_t)m_columns * m_rows);
    std::vector<uint8_t> peaks(256);
    for (uint32_t row = 0; row < m_rows; ++row)
        for (uint32_t column = 0; column < m_columns; ++column) {
            SCell& c = m_cells[(size_t)row * m_columns + column];
            std::fill(peaks.begin(), peaks.end(), 0);
            for (uint32_t y = row * kCell; y < std::min((row + 1) * kCell, m_height); ++y)
                for (uint32_t x = column * kCell; x < std::min((column + 1) * kCell, m_width); ++x) {
                    const size_t i = (size_t)y * m_width + x;
                    if (!most[i]) continue;
                    c.least = std::min(c.least, least[i]);
                    c.greatest = std::max(c.greatest, greatest[i]);
                    for (uint32_t v = least[i]; v <= greatest[i]; ++v) peaks[v] = std::max(peaks[v], most[i]);
                }
            if (c.least > c.greatest) continue;  // nothing to light
            c.peaks = (uint32_t)m_peaks.size();
            m_peaks.insert(m_peaks.end(), peaks.begin() + c.least, peaks.begin() + c.greatest + 1);
        }
    m_contentId = mask->GetContentId();
    return true;
}

bool CPulseMask::Lights(const SCell& cell, const std::vector<SFront>& fronts, const SPulse& pulse,
                        float visible) const {
    if (cell.least > cell.greatest) return false;
    const float threshold = std::max(pulse.threshold, 0.001f), power = std::max(pulse.power, 0.001f);
    // The shader's own rounding of the distance and the alpha, a level each.
    constexpr float level = 1.0f / 255.0f;
    for (const SFront& f : fronts) {
        const int from = std::max<int>(cell.least, (int)std::floor((f.front - threshold - level) * 255.0f));
        const int to = std::min<int>(cell.greatest, (int)std::ceil((f.front + threshold + level) * 255.0f));
        for (int v = from; v <= to; ++v) {
            const float away = std::max(0.0f, std::fabs(v * level - f.front) - level);
            const float ring = std::max(0.0f, 1.0f - away / threshold);
            const float alpha = std::min(1.0f, (m_peaks[cell.peaks + v - cell.least] + 1) * level);
            if (ring > 0 && std::pow(ring, power) * f.life * alpha >= visible) return true;
        }
    }
    return false;
}

std::vector<FRECT> CPulseMask::RingCells(const SPulse& pulse, float light) const {
    std::vector<FRECT> out;
    // No period: the ring's life is 0 and it lights nothing.
    if (!(pulse.period > 0.0f) || !(light > 0.0f) || m_cells.empty()) return out;
    // The least glow that changes a pixel: a quarter of a level's light.
    const float visible = 0.25f / 255.0f / light;
    const float t = pulse.time - pulse.period * std::floor(pulse.time / pulse.period);
    // The shader's time within the period may round to the other side of its end.
    const float slack = pulse.period * 1e-3f;
    const float frontSlack = std::fabs(slack * pulse.velocity);
    auto life = [&](float at) { return std::clamp(1.0f - (at - slack) / pulse.period, 0.0f, 1.0f); };
    std::vector<SFront> fronts;
    for (float at : {t, t < slack ? pulse.period : -1.0f, t > pulse.period - slack ? 0.0f : -1.0f}) {
        if (at < 0 || life(at) < visible) continue;
        for (float s : {-frontSlack, 0.0f, frontSlack}) fronts.push_back({at * pulse.velocity + s, life(at)});
    }
    auto lit = [&](uint32_t row, uint32_t column) {
        return Lights(m_cells[(size_t)row * m_columns + column], fronts, pulse, visible);
    };
    for (uint32_t row = 0; row < m_rows; ++row) {
        const float top = float(row * kCell) / float(m_height);
        const float bottom = float(std::min((row + 1) * kCell, m_height)) / float(m_height);
        for (uint32_t column = 0; column < m_columns;) {
            if (!lit(row, column)) {
                ++column;
                continue;
            }
            const uint32_t first = column;
            while (column < m_columns && lit(row, column)) ++column;
            out.push_back({float(first * kCell) / float(m_width), top,
                           float(std::min(column * kCell, m_width)) / float(m_width), bottom});
        }
    }
    return out;
}

bool PulseQuadsSplit = true;

void SetPulseParameters(const SPulse& pulse) {
    if (!RHWEffect) return;
    RHWEffect->SetFloat("fTime", pulse.time);
    RHWEffect->SetFloat("fPulsePeriod", pulse.period);
    RHWEffect->SetFloat("fPulseVelocity", pulse.velocity);
    RHWEffect->SetFloat("fPulseThreshold", pulse.threshold);
    RHWEffect->SetFloat("fPulsePower", pulse.power);
}

namespace {

CPulseMask g_mask;

// The texels of the mask a filtered read at a pixel may take, around the texel
// under it: one for bilinear filtering, more where the quad shrinks the mask and
// coarser levels are read.
uint32_t FilterMargin(const FRECT& screen, IGfxTexture* mask) {
    D3DSURFACE_DESC d{};
    if (FAILED(mask->GetLevelDesc(0, &d)) || !(screen.Width() > 0) || !(screen.Height() > 0)) return 0;
    const float shrink = std::max(float(d.Width) / screen.Width(), float(d.Height) / screen.Height());
    return 2 + 2 * (uint32_t)std::ceil(std::max(shrink, 1.0f));
}

}  // namespace

void DrawPulseQuad(const FRECT& screen, CTextureContainer* image, CTextureContainer* mask, const SColor& color,
                   const SPulse& pulse) {
    SetPulseParameters(pulse);
    const FRECT whole{0, 0, 1, 1};
    IGfxTexture* maskTexture = mask ? mask->m_Texture : nullptr;
    if (!PulseQuadsSplit || !maskTexture || !g_mask.Update(maskTexture, FilterMargin(screen, maskTexture))) {
        SetTextureCached(1, maskTexture);
        DrawQuad(screen, whole, image, color, TECHNIQUE_PULSE);
        SetTextureCached(1, nullptr);
        return;
    }
    DrawQuad(screen, whole, image, color, TECHNIQUE_DEFAULT_WITH_FADE);
    // The most light a glow of 1 adds to a channel: the picture's channel (at most
    // the colour's) by 1.5 and a quarter, by its alpha and the screen's fade.
    const float brightest = std::max({color.r, color.g, color.b, 0.0f});
    const float light = (1.5f * brightest + 0.25f) * std::max(color.a, 0.0f) *
                        std::max(RHWEffectFloat("fColorFactor", 1), 0.0f);
    const std::vector<FRECT> cells = g_mask.RingCells(pulse, light);
    if (cells.empty()) return;
    SetTextureCached(1, maskTexture);
    const float w = screen.Width(), h = screen.Height();
    for (const FRECT& c : cells)
        DrawQuad({screen.left + c.left * w, screen.top + c.top * h, screen.left + c.right * w, screen.top + c.bottom * h},
                 c, image, color, TECHNIQUE_PULSE_GLOW);
    SetTextureCached(1, nullptr);
}

#include "engine/core/PulseQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/TextureContainer.h"

bool CPulseMask::Update(IGfxTexture* mask, uint32_t margin) {
    if (!mask) return false;
    if (mask->GetContentId() == m_contentId && margin == m_margin && !m_cells.empty()) return true;
    D3DSURFACE_DESC d{};
    uint32_t pitch = 0;
    const uint8_t* pixels = nullptr;
    if (SUCCEEDED(mask->GetLevelDesc(0, &d)) && d.Format == D3DFMT_A8R8G8B8 && d.Width && d.Height)
        pixels = mask->PeekLevel(0, &pitch);
    m_cells.clear();
    m_contentId = 0;
    if (!pixels) return false;
    m_width = d.Width;
    m_height = d.Height;
    m_margin = margin;
    m_columns = (m_width + kCell - 1) / kCell;
    m_rows = (m_height + kCell - 1) / kCell;
    // Each row's and column's span of texels with the margin, taken around the
    // texture's edges: filtering may wrap there.
    auto span = [&](uint32_t cell, uint32_t size, std::vector<uint32_t>& out) {
        out.clear();
        const int64_t from = (int64_t)cell * kCell - margin, to = std::min<int64_t>((int64_t)(cell + 1) * kCell, size) + margin;
        for (int64_t i = from; i < to && out.size() < size; ++i) out.push_back((uint32_t)(((i % size) + size) % size));
    };
    m_cells.resize((size_t)m_columns * m_rows);
    std::vector<uint32_t> xs, ys;
    for (uint32_t row = 0; row < m_rows; ++row) {
        span(row, m_height, ys);
        for (uint32_t column = 0; column < m_columns; ++column) {
            span(column, m_width, xs);
            SCell& c = m_cells[(size_t)row * m_columns + column];
            uint8_t least = 255, greatest = 0;
            for (uint32_t y : ys) {
                const uint8_t* line = pixels + (size_t)y * pitch;
                for (uint32_t x : xs) {
                    const uint8_t* p = line + (size_t)x * 4;  // B, G, R, A
                    least = std::min(least, p[2]);
                    greatest = std::max(greatest, p[2]);
                    c.lit = c.lit || p[3] != 0;
                }
            }
            c.least = least / 255.0f;
            c.greatest = greatest / 255.0f;
        }
    }
    m_contentId = mask->GetContentId();
    return true;
}

bool CPulseMask::Reaches(const SCell& cell, float front, float threshold) const {
    // The ring lights where |distance - front| < threshold (the shader's own
    // bound on the threshold); a level of slack for the shader's rounding.
    const float reach = std::max(threshold, 0.001f) + 1.0f / 255.0f;
    return cell.lit && cell.least - reach < front && front < cell.greatest + reach;
}

std::vector<FRECT> CPulseMask::RingCells(const SPulse& pulse) const {
    std::vector<FRECT> out;
    // No period: the ring's life is 0 and it lights nothing.
    if (!(pulse.period > 0.0f) || m_cells.empty()) return out;
    const float t = pulse.time - pulse.period * std::floor(pulse.time / pulse.period);
    // The shader's time within the period may round to the other side of its end.
    const float slack = pulse.period * 1e-3f;
    std::vector<float> fronts = {t * pulse.velocity};
    if (t < slack) fronts.push_back(pulse.period * pulse.velocity);
    if (t > pulse.period - slack) fronts.push_back(0.0f);
    const float frontSlack = std::fabs(slack * pulse.velocity);
    auto reached = [&](const SCell& c) {
        for (float f : fronts)
            if (Reaches(c, f - frontSlack, pulse.threshold) || Reaches(c, f + frontSlack, pulse.threshold))
                return true;
        return false;
    };
    for (uint32_t row = 0; row < m_rows; ++row) {
        const float top = float(row * kCell) / float(m_height);
        const float bottom = float(std::min((row + 1) * kCell, m_height)) / float(m_height);
        for (uint32_t column = 0; column < m_columns;) {
            if (!reached(m_cells[(size_t)row * m_columns + column])) {
                ++column;
                continue;
            }
            const uint32_t first = column;
            while (column < m_columns && reached(m_cells[(size_t)row * m_columns + column])) ++column;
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
    const std::vector<FRECT> cells = g_mask.RingCells(pulse);
    if (cells.empty()) return;
    SetTextureCached(1, maskTexture);
    const float w = screen.Width(), h = screen.Height();
    for (const FRECT& c : cells)
        DrawQuad({screen.left + c.left * w, screen.top + c.top * h, screen.left + c.right * w, screen.top + c.bottom * h},
                 c, image, color, TECHNIQUE_PULSE_GLOW);
    SetTextureCached(1, nullptr);
}

#pragma once
// A screen quad under a pulse (the RHW effect's Pulse technique): a ring running
// outwards once per period, lighting the picture where its mask allows. The mask
// (texture stage 1, read at the picture's texture coordinates) holds in red the
// distance from the ring's centre as a share of its radius, and in alpha how much
// the ring may light there.
//
// Where the ring is not, the Pulse technique shows the plain picture; so the quad
// is drawn plainly (DefaultWithFade, which a quad cache keeps while it stays the
// same) and the ring's light is added over it (PulseGlow) only in the cells of the
// mask that the ring can reach this frame. Where the picture is opaque the pixels
// are the Pulse technique's, within one level of rounding. Main thread.

#include <cstdint>
#include <vector>

#include "engine/core/CoreTypes.h"

class CTextureContainer;
class IGfxTexture;

struct SPulse {
    float time = 0;  // fTime
    float period = 0, velocity = 0, threshold = 0, power = 1;
};

// The mask in cells of kCell x kCell texels. Each texel's filtered reads take
// the texels within a margin of it, so its distance is somewhere between the least
// and greatest of those and its alpha at most their greatest: each cell keeps, for
// each distance, the most alpha a read of the cell may have at it.
class CPulseMask {
public:
    static constexpr uint32_t kCell = 16;

    // Reads the mask's pixels again when its content changed; `margin` texels
    // around each texel count as its own. False when they cannot be read (a render
    // target, the default pool, another format).
    bool Update(IGfxTexture* mask, uint32_t margin);
    // The rectangles of the mask (0..1, rows of cells joined along each row) where
    // the ring of this pulse may change some pixel; empty when it changes none.
    // `light`: the most a glow of 1 adds to a channel (1 a whole channel).
    std::vector<FRECT> RingCells(const SPulse& pulse, float light) const;

    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }

private:
    struct SCell {
        uint8_t least = 255, greatest = 0;  // the distances its reads may have
        uint32_t peaks = 0;  // m_peaks[peaks + d - least]: the most alpha at distance d
    };
    struct SFront {
        float front, life;
    };
    bool Lights(const SCell& cell, const std::vector<SFront>& fronts, const SPulse& pulse, float visible) const;

    uint64_t m_contentId = 0;
    uint32_t m_margin = 0;
    uint32_t m_width = 0, m_height = 0, m_columns = 0, m_rows = 0;
    std::vector<SCell> m_cells;
    std::vector<uint8_t> m_peaks;
};

// The RHW effect's pulse parameters (fTime, fPulsePeriod, ...).
void SetPulseParameters(const SPulse& pulse);
// The Pulse technique's look on `screen` (the whole picture, mask alike), with the
// effect's pulse parameters set from `pulse`. Where the mask cannot be read, or
// PulseQuadsSplit is off, the quad is drawn through the Pulse technique whole.
// Stage 1 is left unbound.
void DrawPulseQuad(const FRECT& screen, CTextureContainer* image, CTextureContainer* mask, const SColor& color,
                   const SPulse& pulse);
// On at first; off, every pulse quad is drawn whole (tests compare).
extern bool PulseQuadsSplit;

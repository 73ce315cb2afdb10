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

// The mask in cells of kCell x kCell texels: the least and greatest distance of
// each cell, over the texels its filtered reads may take, and whether any of those
// lets the ring light.
class CPulseMask {
public:
    static constexpr uint32_t kCell = 16;

    // Reads the mask's pixels again when its content changed; `margin` texels
    // around each cell count as its own. False when they cannot be read (a render
    // target, the default pool, another format).
    bool Update(IGfxTexture* mask, uint32_t margin);
    // The rectangles of the mask (0..1, rows of cells joined along each row) where
    // the ring of this pulse may light some pixel; empty when it lights none.
    std::vector<FRECT> RingCells(const SPulse& pulse) const;

    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }

private:
    struct SCell {
        float least = 1, greatest = 0;
        bool lit = false;
    };
    bool Reaches(const SCell& cell, float front, float threshold) const;

    uint64_t m_contentId = 0;
    uint32_t m_margin = 0;
    uint32_t m_width = 0, m_height = 0, m_columns = 0, m_rows = 0;
    std::vector<SCell> m_cells;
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

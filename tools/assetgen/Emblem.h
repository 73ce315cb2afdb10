#pragma once
// The game's emblem and name as pictures, shared by the main menu's logo and
// the movies: the vortex of the game's eye, and lines of text inked through
// FreeType into coverage maps.

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class CRecipe;

// The vortex of the game's eye: blue arms turning into a dark centre, for a
// point (x, y) in units of its radius (the rim at 1); `turn` spins the arms.
SRGBA Vortex(float x, float y, float turn);

// A coverage map (0..1 a pixel), read between pixels bilinearly, 0 outside.
struct SInk {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(float x, float y) const;
};

// The ink of `text` in the face at pixelSize, letters `spacing` pixels further
// apart than the face sets them, cut tight to the letters' cap height and
// width. A face that cannot be read, or no glyph, fails the recipe.
SInk RenderInk(const CRecipe& r, const std::string& facePath, const std::string& text, int pixelSize, int spacing);
// The largest value of the ink within `radius` pixels: an outline's coverage.
SInk Dilate(const SInk& in, int radius);

}  // namespace assetgen

#pragma once
// What the pictures that show the game share: text rendered with FreeType onto a
// canvas (a face at a pixel size, word wrapping), and a painter of the board as
// the manual and the loading tips draw it (the dark board with its grid, danger
// ring and eye, shaded spheres in the seven colours, the ship on its orbit).

#include <ft2build.h>

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include FT_FREETYPE_H

namespace assetgen {

class CRecipe;

// A font face at a pixel size; a face that does not open fails the recipe.
class CFace {
public:
    CFace(const CRecipe& r, const std::string& path, int pixels);
    ~CFace();
    CFace(const CFace&) = delete;
    CFace& operator=(const CFace&) = delete;

    float Advance(char c);
    float Width(const std::string& s);
    float LineHeight() const { return m_Face->size->metrics.height / 64.0f; }
    float Ascender() const { return m_Face->size->metrics.ascender / 64.0f; }
    // Draws s with its baseline at y, starting at x.
    void Draw(CCanvas& img, const std::string& s, float x, float y, SRGBA colour);

private:
    FT_Library m_Lib = nullptr;
    FT_Face m_Face = nullptr;
};

// Paragraphs of a text, apart by blank lines; the lines of one are joined by spaces.
std::vector<std::string> Paragraphs(const std::string& text);
// The words of a paragraph laid into lines no wider than width.
std::vector<std::string> Wrap(CFace& face, const std::string& paragraph, float width);

// The seven sphere colours of the board.
extern const uint32_t kSphereColours[7];

struct SSphere {
    float q, r;  // axial tile coordinates
    int colour;
};

// The board on a w x h picture, centred, its tiles sized by the height.
class CBoardPainter {
public:
    CBoardPainter(int w, int h);
    float Tile() const { return m_S; }
    float CentreX() const { return m_Cx; }
    float CentreY() const { return m_Cy; }
    // The danger ring's radius, about the centre.
    float DangerRadius() const { return m_H * 0.46f * 0.86f; }
    void Centre(float q, float r, float& x, float& y) const;
    // The board: a dark disc with the hexagon grid, the danger ring and the eye.
    CCanvas Board(float t) const;
    void Eye(CCanvas& img, float open) const;
    void Ball(CCanvas& img, float x, float y, float rad, int colour, float alpha = 1, float glow = 0) const;
    void Sphere(CCanvas& img, const SSphere& s, float alpha = 1, float glow = 0, float scale = 1) const;
    // The ship at angle a on the orbit, nose toward the centre.
    void Ship(CCanvas& img, float a, float flash) const;
    float ShipX(float a) const;
    float ShipY(float a) const;

private:
    int m_W, m_H;
    float m_Cx, m_Cy, m_S;
};

}  // namespace assetgen

#pragma once
// The four bitmap fonts: "Fonts\NAME.png" (glyphs in the alpha) and
// "Fonts\NAME.gph", whose root holds one <Glyph UVs="l,t,r,b"/> per character
// code from 32 on (96 at most; other children are skipped). A glyph is as wide
// as its rectangle's shape at the text's height; glyphs sit edge to edge.
// Main thread.

#include <cstdint>
#include <string>

#include "engine/core/CoreTypes.h"

class CTextureContainer;

enum : int { FONT_COUNT = 4, GLYPH_COUNT = 96 };
// 0 "Courier", 1 "HYKHeadLineStd-Bold", 2 "Agency", 3 "HelveticaNeueLTStd-Bd".
extern const char* const FontNames[FONT_COUNT];
// Texture rectangles of each font's glyphs, zero until read.
extern FRECT GlyphTable[FONT_COUNT][GLYPH_COUNT];
extern CTextureContainer* FontTextures[FONT_COUNT];

// Codes 32..126 -> code - 32, 127 -> 95, anything else (control characters and,
// char being signed, every byte from 128 up) -> 0, the space.
int GlyphIndex(char c);
// A font index outside 0..3 is read as font 0.
int ValidFont(int font);

// Reads one glyph file into a font's rectangles: false (rectangles unchanged)
// when the file does not load. A glyph without height is logged and left with
// no size (zero rectangle).
bool ReadGlyphFile(int font, const char* path);
// Each font in turn; a file that does not load shows "Can't open font file file
// %s" captioned "Font Error", and the font keeps its rectangles.
void ReadGlyphFiles();
// Device restore: the glyph files, then each missing font texture (flags 0).
// Device delete: the four textures released.
void LoadFontTextures();
void ReleaseFontTextures();

// Width in pixels of one glyph drawn height pixels high; 0 for a glyph with no
// usable height.
float GlyphWidth(const FRECT& glyph, float height);
// Sum of the glyph widths; 0 for null or "".
float GetTextWidth(int font, const char* string, float height);

// One vertex of a text's quads (28 bytes, declaration 0): position in pixels from
// the text's top-left corner, the vertex's index in the buffer, 1, white, u, v.
struct STextVertex {
    float x, y, index, one;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(STextVertex) == 28);
// Four vertices per character (lower-left, upper-left, lower-right, upper-right)
// into out, which holds 4 x string length; the pen starts at 0.
void BuildTextVertices(int font, const std::string& string, float height, STextVertex* out);

/*
 * Turns the glyph files and font images into tables, and strings into pixel widths and textured
 * quads. LoadFontTextures fills GlyphTable first and then FontTextures; measuring and vertex
 * building read only GlyphTable, so they need no texture, but give zero-width text until the glyph
 * files are read. GetTextWidth and BuildTextVertices both advance by GlyphWidth, so a text
 * measures as wide as its quads are.
 */
#include "engine/core/Font.h"


#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XMLDocument.h"
#include "platform/Strings.h"

const char* const FontNames[FONT_COUNT] = {"Courier", "HYKHeadLineStd-Bold", "Agency",
                                           "HelveticaNeueLTStd-Bd"};
FRECT GlyphTable[FONT_COUNT][GLYPH_COUNT] = {};
CTextureContainer* FontTextures[FONT_COUNT] = {};

namespace {
std::string FontPath(int font, const char* extension) {
    return std::string("Fonts\\") + FontNames[font] + extension;
}
}  // namespace

// The result stays within 0..95, so callers index GlyphTable without a check of their own. 'A'
// (65) gives 33.
int GlyphIndex(char c) {
    if (c >= 32 && c <= 126) return c - 32;
    if (c == 127) return 95;
    return 0;
}

int ValidFont(int font) {
    return font >= 0 && font < FONT_COUNT ? font : 0;
}

bool ReadGlyphFile(int font, const char* path) {
    font = ValidFont(font);
    CXMLDocument doc;
    if (doc.Load(path) != XML_OK) return false;
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    // Counts accepted Glyph elements only: the character code comes from the order in the file, so
    // the third Glyph is code 34 whatever other elements stand between.
    int n = 0;
    for (XMLNode child = root.FirstChild(); child && n < GLYPH_COUNT; child = child.NextSibling()) {
        if (!child.IsElement() || CompareNoCase(child.GetName(), "Glyph") != 0) continue;
        FRECT r = CXMLDocument::GetFRECT(child, "UVs");
        // Mend: a rectangle without height would divide by zero wherever the
        // glyph is measured; it is reported and the glyph gets no size.
        if (!(r.bottom - r.top > 0) || !std::isfinite(r.right - r.left)) {
            char text[400];
            std::snprintf(text, sizeof text, "Glyph %d of %s has no height; it is skipped", 32 + n, path);
            LogMessage(text, LOG_ERROR);
            r = FRECT{};
        }
        // A rejected glyph still takes its slot; otherwise every later character would show its
        // neighbour's picture.
        GlyphTable[font][n++] = r;
    }
    // Fewer than 96 glyphs is still a success; the slots after the last one keep what they held.
    return true;
}

void ReadGlyphFiles() {
    for (int f = 0; f < FONT_COUNT; ++f) {
        std::string path = FontPath(f, ".gph");
        if (ReadGlyphFile(f, path.c_str())) continue;
        char text[400];
        std::snprintf(text, sizeof text, "Can't open font file file %s", path.c_str());
        ShowMessageBox(MB_OK, text, nullptr, "Font Error");
    }
}

void LoadFontTextures() {
    ReadGlyphFiles();
    for (int f = 0; f < FONT_COUNT; ++f)
        if (!FontTextures[f]) FontTextures[f] = CTextureContainer::Load(FontPath(f, ".png").c_str(), 0);
}

void ReleaseFontTextures() {
    for (CTextureContainer*& t : FontTextures) {
        if (t) CTextureContainer::Release(t);
        // Null marks the texture as missing, which is what makes the next LoadFontTextures load it
        // again.
        t = nullptr;
    }
}

float GlyphWidth(const FRECT& g, float height) {
    float h = g.bottom - g.top;
    // Written as a negation so that a NaN height also ends here, before the division.
    if (!(h > 0)) return 0;
    // A rectangle 0.05 wide and 0.1 high, drawn 20 pixels high, is 10 pixels wide.
    return (g.right - g.left) * height / h;
}

float GetTextWidth(int font, const char* string, float height) {
    if (!string) return 0;
    font = ValidFont(font);
    float width = 0;
    for (const char* c = string; *c; ++c) width += GlyphWidth(GlyphTable[font][GlyphIndex(*c)], height);
    return width;
}

void BuildTextVertices(int font, const std::string& string, float height, STextVertex* out) {
    font = ValidFont(font);
    float pen = 0;
    uint32_t i = 0;
    for (char c : string) {
        const FRECT& g = GlyphTable[font][GlyphIndex(c)];
        float w = GlyphWidth(g, height);
        out[i] = {pen, height, float(i), 1, 0xFFFFFFFFu, g.left, g.bottom};
        ++i;
        out[i] = {pen, 0, float(i), 1, 0xFFFFFFFFu, g.left, g.top};
        ++i;
        out[i] = {pen + w, height, float(i), 1, 0xFFFFFFFFu, g.right, g.bottom};
        ++i;
        out[i] = {pen + w, 0, float(i), 1, 0xFFFFFFFFu, g.right, g.top};
        ++i;
        // With widths 10 and 6, the first quad spans x 0 to 10 and the second 10 to 16.
        pen += w;
    }
}

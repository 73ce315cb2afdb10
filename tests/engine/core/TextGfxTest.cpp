// Text on the real device: a word in a font of the data set lands where its
// glyphs say, in its colour, and an empty text draws nothing.
#include "engine/core/Text.h"
#include "engine/core/VertexBuffer.h"

#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/TextureContainer.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"

namespace {

class TextDraw : public DeviceWorld {
protected:
    TextDraw() : DeviceWorld(240, 120, {"Textures"}) {}

    // Lit pixels (red or green channel above 160) per column and row.
    struct SInk {
        int count = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
        std::vector<int> columns;
    };
    SInk Ink(bool redOnly) {
        std::vector<uint32_t> px = Pixels();
        SInk ink;
        ink.columns.assign(size_t(width), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t c = px[size_t(y) * width + x];
                bool lit = redOnly ? (Red(c) > 160 && Green(c) < 60 && Blue(c) < 60)
                                   : (Red(c) > 160 && Green(c) > 160);
                if (!lit) continue;
                ++ink.count;
                ++ink.columns[size_t(x)];
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    }
};

TEST_F(TextDraw, AWordLandsInsideItsBoxInItsColour) {
    ASSERT_NE(FontTextures[2], nullptr);  // loaded by the device's restore pass
    ASSERT_NE(FontTextures[2]->m_Texture, nullptr);
    SColor white{1, 1, 1, 1};
    CText text(nullptr, 20, 30, &white, "HI", 60, 2, 0);
    text.Draw(TECHNIQUE_TEXT);
    float wordWidth = GetTextWidth(2, "HI", 60);
    SInk ink = Ink(false);
    EXPECT_GT(ink.count, 300);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, int(20 + wordWidth));
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 90);
    // "I" is one upright stroke: its column of ink runs most of a capital's height.
    int tallest = 0;
    for (int x = int(20 + GetTextWidth(2, "H", 60)); x < int(20 + wordWidth); ++x)
        tallest = std::max(tallest, ink.columns[size_t(x)]);
    EXPECT_GT(tallest, 30);
    // Between the H's two uprights the middle bar is the only ink.
    int hMiddle = int(20 + GetTextWidth(2, "H", 60) / 2);
    EXPECT_GT(ink.columns[size_t(hMiddle)], 0);
    EXPECT_LT(ink.columns[size_t(hMiddle)], tallest / 2);
    EXPECT_TRUE(GetBoxRecord().empty());

    // Moved and recoloured, the same buffer draws there in red.
    Clear();
    SColor red{1, 0, 0, 1};
    text.Set(&red, "HI", 120, 10, 60);
    text.Draw(TECHNIQUE_TEXT);
    SInk redInk = Ink(true);
    EXPECT_GT(redInk.count, 300);
    EXPECT_GE(redInk.left, 120);
    EXPECT_LE(redInk.bottom, 70);
    EXPECT_EQ(Ink(false).count, 0);
}

TEST_F(TextDraw, FittedTextShrinksIntoItsRectangle) {
    SColor white{1, 1, 1, 1};
    CText text(nullptr, 0, 0, nullptr, "", 10, 2, 0);
    FRECT box{40, 40, 100, 100};  // too narrow for the word at 60 high
    CText::FitToRect(2, "VORTIZEN", &text, 1, &white, box, TECHNIQUE_TEXT);
    EXPECT_LT(text.m_Height, 60);
    SInk ink = Ink(false);
    EXPECT_GT(ink.count, 50);
    EXPECT_GE(ink.left, 40);
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.bottom, 100);
}

// Fitted in another font at the same height, the text's vertices are the new
// font's glyphs.
TEST_F(TextDraw, FittingInAnotherFontRebuildsTheGlyphs) {
    SColor white{1, 1, 1, 1};
    CText text(nullptr, 0, 0, nullptr, "", 10, 2, 0);
    const FRECT wide{0, 40, 240, 60};  // the height decides, for every font alike
    CText::FitToRect(2, "Vo", &text, 0, &white, wide, TECHNIQUE_TEXT);
    const float h = text.m_Height;
    CText::FitToRect(0, "Vo", &text, 0, &white, wide, TECHNIQUE_TEXT);
    ASSERT_FLOAT_EQ(text.m_Height, h);
    std::vector<STextVertex> want(8), old(8);
    BuildTextVertices(0, "Vo", h, want.data());
    BuildTextVertices(2, "Vo", h, old.data());
    ASSERT_NE(std::memcmp(want.data(), old.data(), 8 * sizeof(STextVertex)), 0) << "fonts 0 and 2 differ";
    void* data = nullptr;
    ASSERT_TRUE(LockVertexBuffer(text.m_VB, &data));
    EXPECT_EQ(std::memcmp(data, want.data(), 8 * sizeof(STextVertex)), 0);
    UnlockVertexBuffer(text.m_VB);
}

TEST_F(TextDraw, AnEmptyTextDrawsNothingAndLeavesTheStates) {
    uint32_t before[256];
    std::memcpy(before, RenderStateCache, sizeof before);
    uint32_t draws = RenderStats.drawCalls;
    CText text(nullptr, 10, 10, nullptr, "", 40, 2, 0);
    text.Draw(TECHNIQUE_TEXT);
    EXPECT_EQ(std::memcmp(before, RenderStateCache, sizeof before), 0);
    EXPECT_EQ(RenderStats.drawCalls, draws);
    EXPECT_EQ(Ink(false).count, 0);
}

}  // namespace

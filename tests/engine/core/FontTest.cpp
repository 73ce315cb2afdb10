#include "engine/core/Font.h"

#include <cmath>
#include <vector>
#include <filesystem>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Text.h"
#include "engine/core/VertexBuffer.h"
#include "support/AssetWorld.h"

namespace {

// A small font 2: every glyph 0.05 wide and 0.1 high, except "W" twice as wide.
class Fonts : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        saved = GlyphTable[2][0];
        std::string gph = "<Glyphs>";
        for (int i = 0; i < 96; ++i) {
            float w = (32 + i == 'W') ? 0.1f : 0.05f;
            gph += "<Glyph UVs=\"" + std::to_string(i * 0.01f) + ",0.2," + std::to_string(i * 0.01f + w) +
                   ",0.3\"/>";
        }
        WriteFile("Fonts/Small.gph", gph + "</Glyphs>");
        ASSERT_TRUE(ReadGlyphFile(2, "Fonts\\Small.gph"));
        Device = device;  // text buffers are made on the recording device
    }
    void TearDown() override {
        Device = nullptr;
        for (auto& g : GlyphTable[2]) g = FRECT{};
        AssetWorld::TearDown();
    }
    FRECT saved;
};

TEST_F(Fonts, CharactersMapToGlyphs) {
    struct Case {
        char c;
        int glyph;
    } cases[] = {{' ', 0},  {'A', 33}, {'~', 94},       {char(127), 95},
                 {'\n', 0}, {'\0', 0}, {char(0xE9), 0}, {char(0x80), 0}};
    for (auto c : cases) EXPECT_EQ(GlyphIndex(c.c), c.glyph) << int(c.c);
}

TEST_F(Fonts, WidthsFollowTheGlyphShapes) {
    EXPECT_NEAR(GetTextWidth(2, "ab", 20.0f), 2 * 0.5f * 20.0f, 1e-4);
    EXPECT_NEAR(GetTextWidth(2, "W", 20.0f), 20.0f, 1e-4);
    EXPECT_FLOAT_EQ(GetTextWidth(2, "", 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetTextWidth(2, nullptr, 20.0f), 0.0f);
    // A character beyond 127 measures as the space.
    EXPECT_FLOAT_EQ(GetTextWidth(2, "\xE9", 20.0f), GetTextWidth(2, " ", 20.0f));
    EXPECT_FLOAT_EQ(GetTextWidth(7, "ab", 20.0f), GetTextWidth(0, "ab", 20.0f));  // bad font index: font 0
}

TEST_F(Fonts, GlyphFilesSkipOtherChildrenAndReportGlyphsWithoutHeight) {
    WriteFile("Fonts/Odd.gph",
              "<Glyphs><Note/><GLYPH UVs=\"0,0,0.5,0.5\"/>text<glyph UVs=\"0.1,0.4,0.2,0.4\"/>"
              "<Glyph UVs=\"0,0.5,0.25,1\"/></Glyphs>");
    ASSERT_TRUE(ReadGlyphFile(2, "Fonts\\Odd.gph"));
    EXPECT_FLOAT_EQ(GlyphTable[2][0].right, 0.5f);
    EXPECT_FLOAT_EQ(GlyphTable[2][2].bottom, 1.0f);
    // The glyph of zero height ('!') has no size: no division by zero.
    EXPECT_FLOAT_EQ(GlyphTable[2][1].right, 0.0f);
    EXPECT_TRUE(Logged("Glyph 33 of Fonts\\Odd.gph has no height; it is skipped", LOG_ERROR));
    float w = GetTextWidth(2, " ! ", 10.0f);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_FLOAT_EQ(w, 20.0f);
    // The rest of the table keeps what it had.
    EXPECT_FLOAT_EQ(GlyphTable[2][40].left, 0.4f);
}

TEST_F(Fonts, MissingGlyphFilesShowTheFontBoxAndKeepTheRectangles) {
    EXPECT_FALSE(ReadGlyphFile(2, "Fonts\\Nothing.gph"));
    ReadGlyphFiles();  // no Fonts\*.gph of the four names in this folder
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Can't open font file file Fonts\\Courier.gph");
    EXPECT_EQ(boxes[0].caption, "Font Error");
    EXPECT_EQ(boxes[3].text, "Can't open font file file Fonts\\HelveticaNeueLTStd-Bd.gph");
    EXPECT_FLOAT_EQ(GlyphTable[2][33].left, 0.33f);
}

TEST_F(Fonts, QuadsRunEdgeToEdge) {
    std::vector<STextVertex> v(8);
    BuildTextVertices(2, "AW", 10.0f, v.data());
    // Lower-left, upper-left, lower-right, upper-right; A is 5 pixels, W 10.
    const float want[8][4] = {{0, 10, 0.33f, 0.3f},  {0, 0, 0.33f, 0.2f},  {5, 10, 0.38f, 0.3f},
                              {5, 0, 0.38f, 0.2f},   {5, 10, 0.55f, 0.3f}, {5, 0, 0.55f, 0.2f},
                              {15, 10, 0.65f, 0.3f}, {15, 0, 0.65f, 0.2f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(v[size_t(i)].x, want[i][0], 1e-4) << i;
        EXPECT_NEAR(v[size_t(i)].y, want[i][1], 1e-4) << i;
        EXPECT_NEAR(v[size_t(i)].u, want[i][2], 1e-4) << i;
        EXPECT_NEAR(v[size_t(i)].v, want[i][3], 1e-4) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].index, float(i));
        EXPECT_FLOAT_EQ(v[size_t(i)].one, 1.0f);
        EXPECT_EQ(v[size_t(i)].color, 0xFFFFFFFFu);
    }
}

TEST_F(Fonts, FittingShrinksToTheWidthAndCentres) {
    struct Case {
        const char* text;
        int centred;
        FRECT rect;
        float height, x, y;
    } cases[] = {
        // "abcd" at 20 high is 40 wide: fits a 100-wide box, centred.
        {"abcd", 1, {10, 10, 110, 30}, 20, 40, 10},
        {"abcd", 0, {10, 10, 110, 30}, 20, 10, 10},
        // Twice as wide as the box: half the height, and centred it starts at the left edge.
        {"abcd", 1, {10, 10, 30, 30}, 10, 10, 15},
        {"abcd", 0, {10, 10, 30, 30}, 10, 10, 15},
        {"", 1, {0, 0, 50, 10}, 10, 25, 0},
    };
    for (const Case& c : cases) {
        float h, x, y;
        FitTextToRect(2, c.text, c.centred, c.rect, &h, &x, &y);
        EXPECT_FLOAT_EQ(h, c.height) << c.text << c.centred;
        EXPECT_FLOAT_EQ(x, c.x) << c.text << c.centred;
        EXPECT_FLOAT_EQ(y, c.y) << c.text << c.centred;
    }
}

TEST_F(Fonts, TextsRebuildOnlyWhenTheStringOrHeightChanges) {
    SColor red{1, 0, 0, 1};
    auto* owner = new CGameObject(0);
    auto* t = new CText(owner, 5, 6, &red, "ab", 20, 2, 3);
    EXPECT_EQ(CGameObject::FindChild(owner, 3, TEXT), t);
    ASSERT_NE(t->m_VB, nullptr);
    EXPECT_EQ(t->m_VB->m_Name, "Text");
    EXPECT_EQ(t->m_VB->m_Buffer->GetSize(), 2u * 4u * 28u);
    SVertexBuffer* vb = t->m_VB;

    t->Set(nullptr, "ab", 50, 60, 20);  // moved only
    EXPECT_EQ(t->m_VB, vb);
    EXPECT_FLOAT_EQ(t->m_X, 50);
    EXPECT_EQ(t->m_Color, red);
    t->Set(nullptr, "abc", 50, 60, 20);
    EXPECT_EQ(t->m_VB->m_Buffer->GetSize(), 3u * 4u * 28u);
    t->SetNumber(-42);
    EXPECT_EQ(t->m_String, "-42");
    t->SetString(nullptr);
    EXPECT_EQ(t->m_String, "");
    EXPECT_EQ(t->m_VB, nullptr);  // an empty string has no buffer
    t->SetString("xy");
    t->DeleteDeviceObjects();
    EXPECT_EQ(t->m_VB, nullptr);
    t->RestoreDeviceObjects();
    EXPECT_NE(t->m_VB, nullptr);
    delete owner;  // the text goes with its owner
    EXPECT_EQ(SVertexBuffer::s_First, nullptr);
}

TEST_F(Fonts, AnAnchoredTitleIsCentredOnItsPointOnScreen) {
    for (int i = 0; i < 96; ++i)
        GlyphTable[0][i] = {0, 0, 0.1f, 0.1f};  // font 0 measures: 10 px per glyph at 10
    BackBufferDesc.Width = 200;
    BackBufferDesc.Height = 100;
    Matrix look;
    look.m[2][2] = -1;
    auto* camera = new CCamera(look, 1, 1, {0, 0, 1, 1});
    Matrix where;
    where.m[3][2] = 10;  // straight ahead: the middle of the screen
    Vector3 centre;
    CCamera::ProjectToScreen(camera, &centre, {0, 0, 10}, Matrix::Identity());
    EXPECT_NEAR(centre.x, 100, 0.01);
    EXPECT_NEAR(centre.y, 50, 0.01);
    CText* t = CText::CTextAnchored(camera, where, nullptr, "abcd", 10, nullptr);
    EXPECT_NEAR(t->m_X, centre.x - 20, 1e-3);
    EXPECT_NEAR(t->m_Y, centre.y, 1e-3);
    EXPECT_EQ(t->m_Font, 1);
    EXPECT_EQ(t->m_Id, 0u);
    EXPECT_EQ(t->m_Color, (SColor{1, 1, 1, 1}));
    for (auto& g : GlyphTable[0]) g = FRECT{};
    BackBufferDesc = D3DSURFACE_DESC{};
}

// The data set's fonts: every glyph inside its atlas with a height.
TEST(DataFonts, FourGlyphFilesOfNinetySixGlyphsInFourFaces) {
    std::filesystem::path data(VORTIZEN_DATA_DIR);
    std::vector<float> widths;
    for (const char* name : FontNames) {
        std::string gph = (data / "Fonts" / (std::string(name) + ".gph")).string();
        ASSERT_TRUE(std::filesystem::exists(data / "Fonts" / (std::string(name) + ".png"))) << name;
        for (auto& g : GlyphTable[1]) g = FRECT{};
        ASSERT_TRUE(ReadGlyphFile(1, gph.c_str())) << name;
        for (int i = 0; i < GLYPH_COUNT; ++i) {
            const FRECT& g = GlyphTable[1][i];
            EXPECT_GT(g.bottom - g.top, 0) << name << " glyph " << i;
            EXPECT_GT(g.right - g.left, 0) << name << " glyph " << i;
            EXPECT_GE(g.left, 0) << name;
            EXPECT_LE(g.right, 1) << name;
            EXPECT_LE(g.bottom, 1) << name;
        }
        // Proportional faces: "i" is narrower than "W"; monospaced: equal.
        float i = GetTextWidth(1, "i", 10), w = GetTextWidth(1, "W", 10);
        if (std::string(name) == "Courier")
            EXPECT_NEAR(i, w, 1e-4);
        else
            EXPECT_LT(i, w) << name;
        widths.push_back(GetTextWidth(1, "Vortizen HIGH SCORES 0123", 10));
    }
    for (auto& g : GlyphTable[1]) g = FRECT{};
    // Four faces a player tells apart: no two set the same line alike.
    for (size_t a = 0; a < widths.size(); ++a)
        for (size_t b = a + 1; b < widths.size(); ++b)
            EXPECT_GT(std::fabs(widths[a] - widths[b]), 0.02f * widths[a]) << FontNames[a] << " and " << FontNames[b];
}

}  // namespace

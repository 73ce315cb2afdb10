// The rollover window: placement against the anchor and the screen's edges, the
// hovered object's lines copied each frame, and a window that never takes the
// hover from the object under it.
#include "engine/gui/GUIRollover.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/Font.h"
#include "engine/gui/GUIRoot.h"
#include "support/ObjectWorld.h"

namespace {

// The text is centred on the anchor and kept 6 pixels from it and from the left, right and bottom
// edges. For an anchor at (400, 300) and a 100 x 50 text, below gives top 306, from above 294 and
// wholly above 294 - 50 = 244. At x = 1020 the right side would be 1070, so it is pulled back to
// 1018 and the left becomes 918. A text 2000 wide cannot meet both side limits: its right stays at
// 1018 and its left ends at -982.
TEST(RolloverPlacement, AgainstAnchorAndEdges) {
    struct Case {
        const char* name;
        Vector2 anchor;
        uint32_t placement;
        float width, height;
        FRECT expected;
    };
    // A 1024 x 768 back buffer throughout.
    const Case cases[] = {
        {"below, in the open", {400, 300}, ROLLOVER_BELOW, 100, 50, {350, 306, 450, 356}},
        {"from above", {400, 300}, ROLLOVER_FROM_ABOVE, 100, 50, {350, 294, 450, 344}},
        {"wholly above", {400, 300}, ROLLOVER_ABOVE, 100, 50, {350, 244, 450, 294}},
        {"unknown placement: top 0", {400, 300}, 7, 100, 50, {350, 0, 450, 50}},
        {"right edge: moved left", {1020, 300}, ROLLOVER_BELOW, 100, 25, {918, 306, 1018, 331}},
        {"left edge: moved right", {10, 300}, ROLLOVER_BELOW, 100, 25, {6, 306, 106, 331}},
        {"bottom edge: moved up", {500, 760}, ROLLOVER_BELOW, 100, 50, {450, 712, 550, 762}},
        {"top edge is not held", {500, 20}, ROLLOVER_ABOVE, 100, 50, {450, -36, 550, 14}},
        {"corner: left and up", {1000, 750}, ROLLOVER_BELOW, 200, 75, {818, 687, 1018, 762}},
        {"wider than the screen: the right edge wins",
         {512, 100},
         ROLLOVER_BELOW,
         2000,
         25,
         {-982, 106, 1018, 131}},
    };
    for (const Case& c : cases) {
        FRECT r = PlaceRolloverText(c.anchor, c.placement, c.width, c.height, 1024, 768);
        EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_FLOAT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

class RolloverWindow : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // The expected rectangles assume this back buffer size, which is large enough that no edge
        // moves the window in these tests.
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        // The glyphs give GetTextWidth real widths to measure; the window's width is checked
        // against them.
        ASSERT_TRUE(ReadGlyphFile(ROLLOVER_FONT, VORTIZEN_DATA_DIR "/Fonts/Agency.gph"));
        CreateGUIRoot();
        CreateRolloverWindow(SColor{0, 0, 0, 0.75f}, SColor{1, 1, 1, 1});
        window = FindRolloverWindow();
        ASSERT_NE(window, nullptr);
        button = new CGUIBase(0, GUIRoot);
        // The rectangle is 100 x 50 with its bottom centre at (400, 300), the point some tests use
        // as the anchor.
        button->rect = FRECT{350, 250, 450, 300};
    }
    void TearDown() override {
        HoverObject = nullptr;
        ObjectWorld::TearDown();
    }
    CGUIRollover* window = nullptr;
    CGUIBase* button = nullptr;
};

TEST_F(RolloverWindow, ShowsTheHoveredObjectsLinesBelowItsAnchor) {
    EXPECT_EQ(window->layer, 2);
    EXPECT_EQ(window->m_Parent, GUIRoot);
    SetRolloverText(button, {"Red line", "A longer green line"}, SColor{1, 0, 0, 1}, ROLLOVER_BELOW);
    // SetRolloverText gives all lines one colour, so the second is recoloured by hand to show that
    // the window copies colours line by line.
    button->rolloverLines[1].color = SColor{0, 1, 0, 1};
    button->rolloverAnchor = Vector2{400, 300};
    HoverObject = button;
    // The window picks up the hovered object's lines and places itself only when its FrameMove
    // runs, so hover, lines and anchor are set before it.
    window->FrameMove();

    ASSERT_EQ(window->rolloverLines.size(), 2u);
    EXPECT_EQ(window->rolloverLines[0].text, "Red line");
    EXPECT_FLOAT_EQ(window->rolloverLines[1].color.g, 1.0f);
    const float w = GetTextWidth(ROLLOVER_FONT, "A longer green line", ROLLOVER_LINE_HEIGHT);
    // Confirms that the second line is the widest, because the window is as wide as its widest
    // line and w stands for that below.
    ASSERT_GT(w, GetTextWidth(ROLLOVER_FONT, "Red line", ROLLOVER_LINE_HEIGHT));
    EXPECT_FLOAT_EQ(window->textRect.top, 306);
    // Two lines of 25 pixels each.
    EXPECT_FLOAT_EQ(window->textRect.bottom - window->textRect.top, 50);
    EXPECT_FLOAT_EQ(window->textRect.left, 400 - w / 2);
    // The inner rectangle lies 3 pixels outside the text and the outer one 3 more: tops of 306,
    // 303 and 300, and on the right 6 beyond the text.
    EXPECT_FLOAT_EQ(window->innerRect.top, 303);
    EXPECT_FLOAT_EQ(window->rect.top, 300);
    EXPECT_FLOAT_EQ(window->rect.right, 400 + w / 2 + 6);
}

TEST_F(RolloverWindow, EmptiesWithoutHoverOrLines) {
    SetRolloverText(button, {"Line"}, SColor{1, 1, 1, 1}, ROLLOVER_ABOVE);
    button->rolloverAnchor = Vector2{400, 300};
    HoverObject = button;
    window->FrameMove();
    ASSERT_EQ(window->rolloverLines.size(), 1u);

    HoverObject = nullptr;
    window->FrameMove();
    EXPECT_TRUE(window->rolloverLines.empty());
    // Without lines the rectangle collapses as well, so no area of the old window remains.
    EXPECT_FLOAT_EQ(window->rect.right, 0);

    HoverObject = GUIRoot;  // hovered, but without lines
    window->FrameMove();
    EXPECT_TRUE(window->rolloverLines.empty());
}

TEST_F(RolloverWindow, NeverTakesTheHoverFromTheObjectUnderIt) {
    SetRolloverText(button, {"Over the button itself"}, SColor{1, 1, 1, 1}, ROLLOVER_FROM_ABOVE);
    button->rolloverAnchor = Vector2{400, 280};
    HoverObject = button;
    window->FrameMove();
    // The text starts at 280 - 6 = 274 and the window covers y = 285, which is also inside the
    // button. Without this overlap the hover check would prove nothing, as the window's layer 2
    // would otherwise win over the button.
    ASSERT_TRUE(PointInRect(Vector2{400, 285}, window->rect));
    UpdateMouseOverAt(POINT{400, 285});
    EXPECT_EQ(HoverObject, button);
}

TEST_F(RolloverWindow, SetRolloverTextReplacesTheLines) {
    SetRolloverText(button, {"one", "two", "three"}, SColor{1, 1, 1, 1}, ROLLOVER_BELOW);
    SetRolloverText(button, {"Shader 3 is required", "For Post Processing"}, SColor{0, 0, 1, 1},
                    ROLLOVER_ABOVE);
    // Three lines followed by two leave two: the second call replaces the list and does not append
    // to it.
    ASSERT_EQ(button->rolloverLines.size(), 2u);
    EXPECT_EQ(button->rolloverLines[0].text, "Shader 3 is required");
    EXPECT_FLOAT_EQ(button->rolloverLines[1].color.b, 1.0f);
    EXPECT_EQ(button->rolloverPlacement, uint32_t(ROLLOVER_ABOVE));
}

}  // namespace

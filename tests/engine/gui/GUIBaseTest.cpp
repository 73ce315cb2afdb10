/*
 * Checks the base GUI object: its starting fields, how it stores rectangles and reports inverted
 * ones, how layer and clip spread down the child chain, and when the mouse counts as over it. The
 * fixture builds the timers and a GUI root for each test and deletes all objects afterwards. No
 * real mouse is needed, as the tests write GUIMousePoint and read the returned value or
 * HoverObject. Reports are read back from the box record and the log.
 */
#include "engine/gui/GUIBase.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"

namespace {

class GUIBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        // The timers come before the GUI objects, which hold the GUI timer in m_Timer from
        // construction on.
        CreateLevelTimers();
        CreateGUIRoot();
    }
    void TearDown() override {
        DeleteAllObjects();
        SetBoxPolicy({});
    }
};

TEST_F(GUIBaseTest, StartsWithTheDocumentedFields) {
    // A stack object is destroyed when the test body ends, before TearDown calls DeleteAllObjects.
    CGUIBase object(0, GUIRoot);
    EXPECT_EQ(object.m_Parent, GUIRoot);
    EXPECT_EQ(GUIRoot->m_LastChild, &object);
    EXPECT_EQ(object.guiFlags, GUI_FLAG_ENABLED);
    EXPECT_EQ(object.uvRect.right, 1);
    EXPECT_EQ(object.uvRect2.bottom, 1);
    EXPECT_EQ(object.rolloverPlacement, 1u);
    EXPECT_EQ(object.m_Timer, FindTimer(GUI_TIMER));
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(GUIBaseTest, SetRectWarnsAboutInvertedRectanglesAndStoresThemAnyway) {
    struct Case {
        FRECT r;
        bool warns;
    } cases[] = {
        {{10, 20, 30, 40}, false},
        {{10, 20, 10, 20}, false},  // empty, not inverted
        {{30, 20, 10, 40}, true},   // right < left
        {{10, 40, 30, 20}, true},   // bottom < top
    };
    CGUIBase object(0, GUIRoot);
    for (const Case& c : cases) {
        // Emptied for each case, so the count below, 0 or 1, belongs to this rectangle alone.
        ClearBoxRecord();
        object.SetRect(c.r);
        EXPECT_EQ(object.GetRect().left, c.r.left);
        EXPECT_EQ(object.GetRect().bottom, c.r.bottom);
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(boxes[0].text, "FRECT is backfacing.");
            EXPECT_EQ(boxes[0].caption, "Illegal FRECT");
            EXPECT_EQ(boxes[0].type, MB_OK);
        }
    }
}

// Layer and clip rectangle reach every GUI descendant, but nothing below a
// non-GUI child.
TEST_F(GUIBaseTest, LayerAndClipSpreadThroughGUIDescendantsOnly) {
    auto* top = new CGUIBase(0, GUIRoot);
    auto* child = new CGUIBase(0, top);
    auto* grandchild = new CGUIBase(0, child);
    // A plain object is made without a parent here, so it has to be hung under top by hand.
    auto* plain = new CGameObject(0);
    CGameObject::AddToChildChain(plain, top);
    auto* belowPlain = new CGUIBase(0, plain);
    top->SetLayer(2);
    top->SetClipRect({1, 2, 3, 4});
    for (CGUIBase* o : {top, child, grandchild}) {
        EXPECT_EQ(o->layer, 2);
        EXPECT_EQ(o->clipRect.bottom, 4);
    }
    // belowPlain is a GUI object itself, but the spreading stops at plain above it, so it keeps
    // its starting zeros.
    EXPECT_EQ(belowPlain->layer, 0);
    EXPECT_EQ(belowPlain->clipRect.bottom, 0);
    EXPECT_EQ(GUIRoot->layer, 0);
}

TEST_F(GUIBaseTest, MouseTestsAreInclusiveAndRectDiffersComparesAllSides) {
    CGUIBase object(0, GUIRoot);
    object.rect = {10, 10, 20, 20};
    struct Case {
        int x, y;
        int inside;
    } cases[] = {{10, 10, 1}, {20, 20, 1}, {15, 20, 1}, {21, 15, 0}, {9, 15, 0}, {15, 21, 0}};
    for (const Case& c : cases) {
        GUIMousePoint = POINT{c.x, c.y};
        EXPECT_EQ(object.IsMouseInRect(object.rect), c.inside) << c.x << "," << c.y;
    }
    // Four equal sides answer 0; a single side off by one, such as bottom 21 against 20, is enough
    // for 1.
    EXPECT_EQ(object.RectDiffers(10, 10, 20, 20), 0);
    EXPECT_EQ(object.RectDiffers(10, 10, 20, 21), 1);
    EXPECT_EQ(object.RectDiffers(11, 10, 20, 20), 1);
}

// A per-frame layout stores what it is given, and an inverted result is an
// error in the log, once, never a box.
TEST_F(GUIBaseTest, LayoutRectLogsAnInvertedRectangleOnceWithoutABox) {
    // Emptied here so that errors from earlier tests are not counted, and again at the end so that
    // this one is not left behind.
    ClearLog();
    CGUIBase object(0, GUIRoot);
    // Right 10 is less than left 30 in all three frames, yet one entry is expected, so a layout
    // repeated each frame does not fill the log.
    for (int frame = 0; frame < 3; ++frame) object.SetLayoutRect({30, 20, 10, 40});
    EXPECT_EQ(object.GetRect().left, 30);
    EXPECT_TRUE(GetBoxRecord().empty());
    int logged = 0;
    for (const SLogEntry& e : GetLogEntries())
        if (e.category == LOG_ERROR && e.text.find("FRECT is backfacing") != std::string::npos) ++logged;
    EXPECT_EQ(logged, 1);
    object.SetLayoutRect({1, 2, 3, 4});
    EXPECT_EQ(object.GetRect().bottom, 4);
    ClearLog();
}

// Edges count, but a rectangle without area is never hit: a widget not laid
// out (all zero) is not hovered by a mouse at (0, 0).
TEST_F(GUIBaseTest, HitTestSkipsRectanglesWithoutArea) {
    CGUIBase object(0, GUIRoot);
    struct Case {
        FRECT r;
        int x, y;
        bool hit;
    } cases[] = {
        {{0, 0, 0, 0}, 0, 0, false},
        {{0, 0, 10, 0}, 5, 0, false},
        {{5, 0, 5, 10}, 5, 5, false},
        {{0, 0, 10, 10}, 0, 0, true},
        {{0, 0, 10, 10}, 10, 10, true},
    };
    for (const Case& c : cases) {
        object.rect = c.r;
        // Reset for each case, so a hit from the case before cannot pass for one here.
        HoverObject = nullptr;
        GUIMousePoint = POINT{c.x, c.y};
        object.HitTest();
        EXPECT_EQ(HoverObject == &object, c.hit) << c.r.right << "x" << c.r.bottom << " at " << c.x << "," << c.y;
    }
    // The last case leaves the global pointing at the stack object, which is about to go.
    HoverObject = nullptr;
}

TEST(RolloverLine, NullTextBecomesEmpty) {
    SRolloverLine line(nullptr, SColor{1, 0, 0, 1});
    EXPECT_EQ(line.text, "");
    SRolloverLine copy = line;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(copy.color, (SColor{1, 0, 0, 1}));
}

}  // namespace

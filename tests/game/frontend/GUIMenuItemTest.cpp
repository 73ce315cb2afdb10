/*
 * Drives one menu item inside a recording parent panel and checks its swelling, its drawn text and
 * the clicks it passes on. The panel keeps each report as a string, so a test reads a click from
 * the panel's list. HoverObject is the shared state: most tests set it by hand to select or
 * deselect the item, then Frame advances the timers and lets the item react. Button messages go
 * straight to the item, or through the GUI's dispatch once the pointer has been placed over it.
 */
#include "game/frontend/GUIMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIRoot.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"
#include "support/RecordingPanel.h"

namespace {

class MenuItemTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        // Set before the item is built, because the first test expects the item to have this
        // colour from construction on.
        GUITextColor = SColor{0.8f, 0.6f, 1.0f, 1};
        menu = new CRecordingPanel(GUIRoot);
        item = new CGUIMenuItem(menu, "Arcade", 3, TECHNIQUE_TEXT_WITH_FADE);
        // 200 wide and 40 high with its centre at (200, 120); the expected text positions and the
        // click point below derive from these numbers.
        item->SetRect(FRECT{100, 100, 300, 140});
        HoverObject = nullptr;
    }
    void TearDown() override {
        // The colour is a global that outlives the fixture, so white is put back for the tests
        // that follow.
        GUITextColor = SColor{1, 1, 1, 1};
        AssetWorld::TearDown();
    }
    void Frame(double seconds) {
        Advance(seconds);
        item->FrameMove();
    }
    CText* Label() { return static_cast<CText*>(CGameObject::FindChild(item, GUI_CHILD_LABEL, TEXT)); }

    CRecordingPanel* menu = nullptr;
    CGUIMenuItem* item = nullptr;
};

TEST_F(MenuItemTest, SwellsWhileSelectedAndShrinksBackOnTheMenuItemTimer) {
    EXPECT_EQ(item->m_Timer, FindTimer(MENU_ITEM_TIMER));
    EXPECT_EQ(item->color, GUITextColor);
    ASSERT_NE(Label(), nullptr);
    EXPECT_EQ(Label()->m_String, "Arcade");
    FindTimer(GUI_TIMER)->Stop();  // a paused game does not stop the menus
    // Each step starts from the scale the one before left, so their order matters. Growing adds
    // 0.12 in 0.03 s, which is 4 per second, and the third step stops at the 1.25 limit. Shrinking
    // takes 0.15 in 0.1 s, and the last step stops at 1.0 instead of reaching 0.95.
    struct Step {
        bool selected;
        double seconds;
        float scale;
        int layer;
    } steps[] = {
        {true, 0.03, 1.12f, 2}, {true, 0.03, 1.24f, 2}, {true, 0.03, 1.25f, 2},
        {false, 0.1, 1.1f, 1},  {false, 0.1, 1.0f, 1},
    };
    for (const Step& s : steps) {
        HoverObject = s.selected ? item : nullptr;
        Frame(s.seconds);
        EXPECT_NEAR(item->scale, s.scale, 1e-4f);
        EXPECT_EQ(item->layer, s.layer);
    }
}

TEST_F(MenuItemTest, DrawsTheTextCentredAtItsScaledHeight) {
    item->scale = 1.25f;
    item->Draw();
    CText* text = Label();
    // 40 high times 1.25 gives 50, and half of that above the centre at 120 gives the top, 95. The
    // left edge depends on the font's widths, so it is only held to be no further right than the
    // centre.
    EXPECT_FLOAT_EQ(text->m_Height, 50);
    EXPECT_FLOAT_EQ(text->m_Y, 95);
    EXPECT_LE(text->m_X, 200);
    EXPECT_EQ(text->m_Color, GUITextColor);
    item->guiFlags &= ~GUI_FLAG_ENABLED;
    item->Draw();
    // Disabled halves red, green and blue and keeps alpha: 0.8, 0.6, 1 become 0.4, 0.3, 0.5.
    EXPECT_EQ(text->m_Color, (SColor{0.4f, 0.3f, 0.5f, 1}));
}

TEST_F(MenuItemTest, ReportsAReleaseToItsMenuUnlessDisabled) {
    item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN), 3);
    // The secondary button's release neither reports nor uses up the press above, so the next
    // release still counts.
    item->OnMessage(GUI_MSG_SECONDARY, LeftButton(INPUT_KIND_UP), 3);
    EXPECT_TRUE(menu->heard.empty());
    EXPECT_EQ(item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), 3), 1);
    EXPECT_EQ(menu->heard, std::vector<std::string>{"16#3"});

    menu->heard.clear();
    item->guiFlags &= ~GUI_FLAG_ENABLED;
    item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), 3);
    EXPECT_TRUE(menu->heard.empty());
    // A tenth of a second under the pointer would take an enabled item to its full size, so an
    // unchanged scale shows that the selection is ignored.
    HoverObject = item;
    Frame(0.1);
    EXPECT_EQ(item->scale, 1.0f);  // a disabled item neither grows
    EXPECT_EQ(item->layer, 0);     // nor changes layer
}

// Through the GUI's dispatch, as a click reaches it.
TEST_F(MenuItemTest, AClickOnItsRectangleReachesTheMenu) {
    UpdateMouseOverAt(POINT{200, 120});
    ASSERT_EQ(HoverObject, item);
    DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN));
    EXPECT_TRUE(menu->heard.empty());
    DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP));
    EXPECT_EQ(menu->heard, std::vector<std::string>{"16#3"});
}

// A mouse release counts only after a press on the item: a press made on the
// screen before (the credits) or on another item, or one the pointer left the
// item after, whose release comes over it is no click. A key's or the pad's
// release counts alone.
TEST_F(MenuItemTest, AMouseReleaseCountsOnlyAfterAPressOnTheItem) {
    SInputEvent padFire;
    padFire.code = 0x10000;
    padFire.kind = INPUT_KIND_UP;
    padFire.flags = INPUT_FLAG_RELEASE;
    ASSERT_FALSE(IsMouseInputEvent(padFire));
    struct Case {
        const char* what;
        bool pressHere, pointerLeaves;
        SInputEvent release;
        bool heard;
    } cases[] = {
        {"press and release on it", true, false, LeftButton(INPUT_KIND_UP), true},
        {"the release alone", false, false, LeftButton(INPUT_KIND_UP), false},
        {"pressed, the pointer left and came back", true, true, LeftButton(INPUT_KIND_UP), false},
        {"the pad's release alone", false, false, padFire, true},
    };
    for (const Case& c : cases) {
        // The cases share one item, so a press left over from one would spoil the next: the second
        // case is silent only because the first one's release used up its press.
        menu->heard.clear();
        HoverObject = item;
        if (c.pressHere) item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN), 3);
        if (c.pointerLeaves) {
            HoverObject = nullptr;
            // The item gets a frame while nothing is hovered. Without it the pointer would leave
            // and return between two frames, and the item would have no call in which to notice.
            Frame(0.02);
            HoverObject = item;
        }
        Frame(0.02);
        item->OnMessage(GUI_MSG_BUTTON, c.release, 3);
        EXPECT_EQ(menu->heard.size(), c.heard ? 1u : 0u) << c.what;
    }
    // A press counts for one release only.
    menu->heard.clear();
    item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN), 3);
    item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), 3);
    item->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), 3);
    EXPECT_EQ(menu->heard.size(), 1u);
}

}  // namespace

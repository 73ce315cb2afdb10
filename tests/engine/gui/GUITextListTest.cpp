#include "engine/gui/GUITextList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "support/AssetWorld.h"
#include "support/MouseEvents.h"
#include "support/RecordingPanel.h"

namespace {

constexpr uint32_t LIST_ID = 10;

// A list "Low", "Medium", "High" under a recording screen, its closed box at
// (100, 100)-(300, 140): items then hang from y 140 in steps of 28 - 8 / 3.
class TextListTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        CreateGUIRoot();
        JoystickInUse = 0;
        NavigationSelectionHeld = false;
        HoverObject = FocusObject = nullptr;
        screen = new CRecordingPanel(GUIRoot);
        list = new CGUITextList({"Low", "Medium", "High"}, screen, LIST_ID);
        list->SetRect(FRECT{100, 100, 300, 140});
        Frame();
    }
    void TearDown() override {
        JoystickInUse = 0;
        NavigationSelectionHeld = false;
        AssetWorld::TearDown();
    }
    // One frame as the main loop runs it: hover from the mouse, frame moves.
    void Frame() {
        UpdateMouseOverAt(mouse);
        FrameMoveAllObjects();
    }
    // A primary click at a point, press and release in two frames.
    void Click(int x, int y) {
        mouse = POINT{x, y};
        Frame();
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN));
        Frame();
        DispatchGUIMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP));
        Frame();
    }
    CGUIText* Item(int index) {
        return static_cast<CGUIText*>(CGameObject::FindChild(list, uint32_t(index), GUI_TEXT));
    }
    std::string ButtonLabel() {
        auto* label = static_cast<CText*>(CGameObject::FindChild(list->Button(), GUI_CHILD_LABEL, TEXT));
        return label ? label->m_String : "(none)";
    }

    CRecordingPanel* screen = nullptr;
    CGUITextList* list = nullptr;
    POINT mouse{500, 500};
};

TEST_F(TextListTest, ClickOpensAChoiceClosesAndTheOwnerHearsBoth) {
    EXPECT_EQ(ButtonLabel(), "Low");
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(list->GetSelectedText(), "Low");
    ASSERT_NE(list->Button(), nullptr);
    EXPECT_EQ(list->Button()->rect.bottom, 140);

    Click(200, 120);  // the box's button
    EXPECT_EQ(list->open, 1);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"16#10"});
    // Open: the list hangs below the box, the items share its inner area.
    EXPECT_FLOAT_EQ(list->rect.top, 140);
    EXPECT_FLOAT_EQ(list->rect.bottom, 140 + 3 * 28 + 8);
    EXPECT_FLOAT_EQ(Item(0)->rect.top, 148);
    EXPECT_FLOAT_EQ(Item(2)->rect.bottom, 140 + 3 * 28 + 8 - 8);
    EXPECT_FLOAT_EQ(Item(1)->height, 28);
    EXPECT_TRUE(IsGUITextListOpen(list));

    screen->heard.clear();
    const FRECT& high = Item(2)->rect;
    Click(200, int((high.top + high.bottom) / 2));
    EXPECT_EQ(screen->heard, std::vector<std::string>{"100#10"});
    EXPECT_EQ(list->open, 0);
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->GetSelectedText(), "High");
    EXPECT_EQ(ButtonLabel(), "High");
    // Closed, nothing of the list but its button has a rectangle.
    for (CGUIBase* o :
         {static_cast<CGUIBase*>(list), static_cast<CGUIBase*>(Item(0)), static_cast<CGUIBase*>(Item(2))})
        EXPECT_EQ(o->rect.right, 0);
}

TEST_F(TextListTest, ClickingElsewhereClosesItSilently) {
    auto* other = new CGUIButton(nullptr, nullptr, screen, nullptr, 3, nullptr, 0, nullptr, 1);
    other->SetRect(FRECT{500, 500, 600, 540});
    Click(200, 120);
    ASSERT_EQ(list->open, 1);
    screen->heard.clear();
    Click(550, 520);
    EXPECT_EQ(list->open, 0);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"16#3"});  // the other button only
    EXPECT_EQ(list->selectedIndex, 0);
}

// A closed list's zero rectangles are not hit, also by a mouse at the origin.
TEST_F(TextListTest, NothingOfAClosedListIsHoveredAtTheOrigin) {
    mouse = POINT{0, 0};
    Frame();
    EXPECT_EQ(HoverObject, nullptr);
}

TEST_F(TextListTest, EveryMessageFlipsTheListAndGoesToTheOwner) {
    HoverObject = list;  // the open list's margin, outside every item
    list->open = 1;
    list->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_DOWN), uint16_t(LIST_ID));
    list->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), uint16_t(LIST_ID));
    EXPECT_EQ(list->open, 1);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"16#10", "16#10"}));
    EXPECT_EQ(list->selectedIndex, 0);
    list->SelectItem(7);  // no such item
    list->SelectItem(-1);
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_EQ(ButtonLabel(), "Low");
}

// A list whose parent is no GUI object flips all the same and sends nothing.
TEST_F(TextListTest, APlainParentHearsNothing) {
    auto* plain = new CText(nullptr, 0, 0, nullptr, "", 0, 0, 0);
    auto* orphan = new CGUITextList({"A", "B"}, plain, 4);
    orphan->OnMessage(GUI_MSG_BUTTON, LeftButton(INPUT_KIND_UP), 0);
    EXPECT_EQ(orphan->open, 1);
    delete plain;
}

// Pad: confirming on the box opens it on the first item, Down wraps, confirming
// an item chooses it and gives the selection back to the box. The arrow keys
// (a held navigation selection, no pad) do the same.
TEST_F(TextListTest, PadAndKeysKeepTheSelectionInsideTheList) {
    for (bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        list->SelectItem(0);
        JoystickInUse = pad ? 1 : 0;
        HoverObject = list->Button();
        NavigationSelectionHeld = !pad;
        PressFocusedControl();
        EXPECT_EQ(list->open, 1);
        EXPECT_EQ(HoverObject, Item(0));
        Frame();  // a resting mouse leaves the selection alone
        EXPECT_EQ(list->open, 1);
        MoveJoystickSelection(HoverObject, NAV_UP);
        EXPECT_EQ(HoverObject, Item(2));
        MoveJoystickSelection(HoverObject, NAV_DOWN);
        EXPECT_EQ(HoverObject, Item(0));
        MoveJoystickSelection(HoverObject, NAV_DOWN);
        PressFocusedControl();
        EXPECT_EQ(list->open, 0);
        EXPECT_EQ(list->selectedIndex, 1);
        EXPECT_EQ(HoverObject, list->Button());
        Frame();
        EXPECT_EQ(list->open, 0);
    }
}

TEST_F(TextListTest, DrawModeReachesTheButtonAndTheItems) {
    list->SetDrawMode(TECHNIQUE_DEFAULT_RHW);
    EXPECT_EQ(list->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(list->Button()->technique, uint32_t(TECHNIQUE_DEFAULT_RHW));
    EXPECT_EQ(Item(1)->technique, uint32_t(TECHNIQUE_TEXT));
    list->SetDrawMode(TECHNIQUE_DEFAULT_WITH_FADE);
    EXPECT_EQ(Item(1)->technique, uint32_t(TECHNIQUE_TEXT_WITH_FADE));
}

}  // namespace

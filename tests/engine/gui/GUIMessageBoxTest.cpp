/*
 * Checks which button of a CGUIMessageBox is selected, what its parent hears and where the buttons
 * lie. The selection is the global HoverObject: left, right and hat actions sent to the
 * TOOL_MESSAGE_BOX tool move it, and the confirm action clicks the box's selected button. Escape
 * goes through DispatchInput instead and picks the last button. A CRecordingPanel parent keeps
 * each answer as text, such as "16#101" for the button message from No, while a box directly under
 * the root closes itself. Boxes the tests leave behind are deleted in TearDown.
 */
#include "engine/gui/GUIMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Boxes.h"
#include "tests/support/RecordingPanel.h"
#include "platform/VirtualKeys.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        // The timers come before the root because GUI objects run on the GUI timer.
        CreateLevelTimers();
        StartMasterTimer();
        CreateGUIRoot();
        // This global outlives a test, so it is reset on both sides to keep one test's navigation
        // out of the next.
        NavigationSelectionHeld = false;
    }
    void TearDown() override {
        // The objects go while the box policy is still set, so a box raised during their deletion
        // would still get its default answer.
        DeleteAllObjects();
        SetBoxPolicy({});
        NavigationSelectionHeld = false;
    }
    // Returns 0 when nothing is hovered, so an id of 0 cannot be told from no selection.
    static uint16_t HoverId() { return HoverObject ? static_cast<uint16_t>(HoverObject->m_Id) : 0; }
    static SInputEvent Key(uint32_t code, uint32_t kind, uint32_t flags) {
        SInputEvent e;
        e.code = code;
        e.kind = kind;
        e.flags = flags;
        return e;
    }
};

TEST_F(MessageBoxTest, ButtonsLabelsAndWrappingNavigation) {
    auto* screen = new CRecordingPanel(GUIRoot);
    auto* box = new CGUIMessageBox(screen, "Play again?", nullptr, MSGBOX_YES | MSGBOX_NO);
    ASSERT_NE(FindTool(TOOL_MESSAGE_BOX), nullptr);
    EXPECT_EQ(HoverId(), MSGBOX_ID_YES);
    // A null second line still produces the text child with id 1, holding an empty string.
    auto* second = static_cast<CText*>(CGameObject::FindChild(box, 1, TEXT));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_String, "");
    CTool* tool = FindTool(TOOL_MESSAGE_BOX);
    struct Step {
        int32_t action;
        uint16_t expected;
    };
    // The selection starts on Yes. Left wraps to No and then steps back to Yes, up and down leave
    // it there, and right goes to No and wraps to Yes.
    const Step steps[] = {{MSGBOX_ACTION_LEFT, MSGBOX_ID_NO},  {MSGBOX_ACTION_LEFT, MSGBOX_ID_YES},
                          {MSGBOX_ACTION_UP, MSGBOX_ID_YES},   {MSGBOX_ACTION_DOWN, MSGBOX_ID_YES},
                          {MSGBOX_ACTION_RIGHT, MSGBOX_ID_NO}, {MSGBOX_ACTION_RIGHT, MSGBOX_ID_YES}};
    for (const Step& s : steps) {
        // The answer is 1 for up and down too: the action counts as handled even when the
        // selection does not move.
        EXPECT_EQ(tool->HandleAction(s.action, Key(0, INPUT_KIND_DOWN, 0)), 1);
        EXPECT_EQ(HoverId(), s.expected);
    }
    SInputEvent hat = Key(0x90000, INPUT_KIND_HAT, 0);
    // A hat value of 4500 leaves Yes selected, while 9000 moves the selection to No.
    hat.hatValue = 4500;
    tool->HandleAction(MSGBOX_ACTION_HAT, hat);
    EXPECT_EQ(HoverId(), MSGBOX_ID_YES);
    hat.hatValue = 9000;
    tool->HandleAction(MSGBOX_ACTION_HAT, hat);
    EXPECT_EQ(HoverId(), MSGBOX_ID_NO);
    // Escape's release answers the last button, whatever is selected; the screen
    // decides, the box stays.
    tool->HandleAction(MSGBOX_ACTION_LEFT, Key(0, INPUT_KIND_DOWN, 0));
    // Yes must be selected here, or the No answer below could have come from the selection instead
    // of from Escape.
    ASSERT_EQ(HoverId(), MSGBOX_ID_YES);
    EXPECT_EQ(DispatchInput(Key(VK_ESCAPE, INPUT_KIND_UP, INPUT_FLAG_RELEASE)), 1);
    EXPECT_EQ(screen->heard, std::vector<std::string>{"16#101"});
    EXPECT_FALSE(box->m_DeletePending);
}

TEST_F(MessageBoxTest, EscapeAnswersTheLastButtonAndConfirmTheBoxsOwn) {
    // The last button follows the order Yes, No, Cancel: Escape answers No (101) for two buttons,
    // Cancel (102) for three and OK (103) when it stands alone.
    struct Case {
        uint32_t flags;
        std::vector<std::string> escape;
    } cases[] = {
        {MSGBOX_YES | MSGBOX_NO, {"16#101"}},
        {MSGBOX_YES | MSGBOX_NO | MSGBOX_CANCEL, {"16#102"}},
        {MSGBOX_OK, {"16#103"}},
    };
    for (const Case& c : cases) {
        auto* screen = new CRecordingPanel(GUIRoot);
        auto* box = new CGUIMessageBox(screen, "?", nullptr, c.flags);
        DispatchInput(Key(VK_ESCAPE, INPUT_KIND_UP, INPUT_FLAG_RELEASE));
        EXPECT_EQ(screen->heard, c.escape) << c.flags;
        // The box goes first because it is a child of the screen. Deleting the screen first would
        // take the box with it, and this pointer would then be deleted twice.
        delete box;
        delete screen;
    }

    // The mouse over a control behind the box: the confirm still clicks the box's
    // selected button, and nothing behind it.
    auto* screen = new CRecordingPanel(GUIRoot);
    // It shares the box's parent, so a click that reached it would show up in the same list with
    // id 55.
    auto* behind = new CGUIButton(nullptr, nullptr, screen, nullptr, 55, "Behind", 0, nullptr, 1);
    new CGUIMessageBox(screen, "?", nullptr, MSGBOX_YES | MSGBOX_NO | MSGBOX_CANCEL);
    CTool* tool = FindTool(TOOL_MESSAGE_BOX);
    tool->HandleAction(MSGBOX_ACTION_RIGHT, Key(0, INPUT_KIND_DOWN, 0));  // Yes -> No
    // Overwriting the hover stands in for the mouse, so the confirm has to use the selection the
    // box remembers, not HoverObject.
    HoverObject = behind;
    tool->HandleAction(MSGBOX_ACTION_CONFIRM, SInputEvent{});
    EXPECT_EQ(screen->heard, std::vector<std::string>{"16#101"});
}

TEST_F(MessageBoxTest, ThreeButtonsWrapLeftToTheLastAndRightToTheNext) {
    new CGUIMessageBox(GUIRoot, "?", nullptr, MSGBOX_YES | MSGBOX_NO | MSGBOX_CANCEL);
    CTool* tool = FindTool(TOOL_MESSAGE_BOX);
    // Starting from Yes, left wraps to Cancel. Three buttons are needed to tell the directions
    // apart, since with two both lead to the same button.
    const std::pair<int32_t, uint16_t> steps[] = {{MSGBOX_ACTION_LEFT, MSGBOX_ID_CANCEL},
                                                   {MSGBOX_ACTION_LEFT, MSGBOX_ID_NO},
                                                   {MSGBOX_ACTION_RIGHT, MSGBOX_ID_CANCEL},
                                                   {MSGBOX_ACTION_RIGHT, MSGBOX_ID_YES},
                                                   {MSGBOX_ACTION_RIGHT, MSGBOX_ID_NO}};
    for (auto [action, expected] : steps) {
        tool->HandleAction(action, Key(0, INPUT_KIND_DOWN, 0));
        EXPECT_EQ(HoverId(), expected) << action;
    }
}

TEST_F(MessageBoxTest, OkUnderTheRootClosesTheBox) {
    auto* box = new CGUIMessageBox(GUIRoot, "Connection lost", "Try again later", MSGBOX_OK);
    EXPECT_EQ(HoverId(), MSGBOX_ID_OK);
    FindTool(TOOL_MESSAGE_BOX)->HandleAction(MSGBOX_ACTION_CONFIRM, SInputEvent{});
    // The box is only marked for deletion, so the pointer can still be used for the next call.
    EXPECT_TRUE(box->m_DeletePending);
    EXPECT_EQ(box->OnMessage(GUI_MSG_BUTTON, SInputEvent{}, 7), 1);  // other ids are ignored
}

TEST_F(MessageBoxTest, ThreeButtonLayout) {
    auto* box = new CGUIMessageBox(GUIRoot, "a", "b", MSGBOX_YES | MSGBOX_NO | MSGBOX_CANCEL);
    // The row is 96 % of the box width (1 % in on each side, twice).
    float w = 600.0f / 0.96f;
    box->SetRect(FRECT{0, 0, w, 400});
    box->FrameMove();
    ASSERT_NEAR(box->buttonRow.right - box->buttonRow.left, 600.0f, 0.01f);
    float centre = (box->buttonRow.left + box->buttonRow.right) / 2;
    std::vector<FRECT> rects;
    for (CGameObject* c = box->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BUTTON) rects.push_back(static_cast<CGUIBase*>(c)->rect);
    ASSERT_EQ(rects.size(), 3u);
    // Three buttons of 180 with two gaps of 10 take 560 pixels, so the centred group starts 280
    // left of the row's centre.
    EXPECT_NEAR(rects[0].left, centre - 280, 0.01f);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(rects[i].right - rects[i].left, 180, 0.01f);
        EXPECT_FLOAT_EQ(rects[i].top, box->buttonRow.top);
    }
    EXPECT_NEAR(rects[1].left - rects[0].right, 10, 0.01f);
}

TEST_F(MessageBoxTest, FourButtonsStayInTheRowAndAFlatBoxShowsNoError) {
    // At the usual sizes four buttons would need 4 x 180 + 3 x 10 = 750 pixels, more than the 600
    // of the row, so they have to be narrower here.
    auto* box = new CGUIMessageBox(GUIRoot, "a", "b", MSGBOX_YES | MSGBOX_NO | MSGBOX_CANCEL | MSGBOX_OK);
    box->SetRect(FRECT{0, 0, 625, 400});
    box->FrameMove();
    std::vector<FRECT> rects;
    for (CGameObject* c = box->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BUTTON) rects.push_back(static_cast<CGUIBase*>(c)->rect);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_GE(rects.front().left, box->buttonRow.left - 0.01f);
    EXPECT_LE(rects.back().right, box->buttonRow.right + 0.01f);
    for (size_t i = 1; i < 4; ++i) EXPECT_GT(rects[i].left, rects[i - 1].right);

    ClearBoxRecord();
    box->SetRect(FRECT{0, 0, 625, 8});  // margins of 6.25 each side leave no height
    // Several frames are run because the layout is redone in each, and none of them may raise a
    // box.
    for (int frame = 0; frame < 3; ++frame) box->FrameMove();
    EXPECT_TRUE(GetBoxRecord().empty()) << GetBoxRecord()[0].caption;
}

TEST_F(MessageBoxTest, NoButtonsReportsTheWiringErrorAndSelectsNothing) {
    new CGUIMessageBox(GUIRoot, "x", "y", 0);
    EXPECT_EQ(HoverObject, nullptr);
    // This must be an assertion that stops the test, since the next check reads the first record.
    ASSERT_FALSE(GetBoxRecord().empty());
    EXPECT_EQ(GetBoxRecord()[0].caption, "SetJoystickTable() Error");
}

}  // namespace

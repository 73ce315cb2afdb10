/*
 * Feeds hand-made input events to buttons and text items, moves the joystick selection between
 * widgets, and checks what comes of it. A press followed by a release makes a click, which the
 * widget reports to its parent panel; the panel keeps it in heard as message#id, such as 16#7.
 * Some tests call OnMessage directly, others go through the mouse-over update and the dispatcher.
 * HoverObject and NavigationSelectionHeld are globals shared by widgets and tests, so their values
 * carry over from one step to the next.
 */
#include "engine/gui/GUIButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Boxes.h"
#include "support/InputStart.h"
#include "tests/support/RecordingPanel.h"

namespace {

// Counts the navigations away from it.
class CNavWidget : public CGUIBase {
public:
    explicit CNavWidget(CGameObject* parent) : CGUIBase(0, parent) {}
    void OnNavigate() override { ++navigated; }
    int navigated = 0;
};

// The code stays the left mouse button even for wheel events; the tests here vary only the kind.
SInputEvent Event(uint32_t kind) {
    SInputEvent e;
    e.code = INPUT_CODE_MOUSE_LEFT;
    e.kind = kind;
    return e;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        CreateLevelTimers();
        StartMasterTimer();
        CreateGUIRoot();
        StartInputState();
        // The panel hangs under GUIRoot and goes with DeleteAllObjects, so no test deletes it.
        panel = new CRecordingPanel(GUIRoot);
    }
    void TearDown() override {
        DeleteAllObjects();
        SetBoxPolicy({});
        // These globals are not objects, so DeleteAllObjects does not cover them; a selection
        // still held would reach into the next test.
        JoystickInUse = 0;
        NavigationSelectionHeld = false;
    }
    // The id is the number the panel hears after the #. The rectangle is written directly and
    // spans x 10 to 110 and y 10 to 40, which the dispatch test relies on for its mouse point.
    CGUIButton* Button(CGameObject* parent, uint32_t id, const char* label = nullptr) {
        auto* b = new CGUIButton(nullptr, nullptr, parent, nullptr, id, label, 0, nullptr, 1);
        b->rect = FRECT{10, 10, 110, 40};
        return b;
    }
    CRecordingPanel* panel = nullptr;
};

// Steps: p press, r release, s shift release (message 81), o frame off the button,
// w wheel. Expected: what the panel heard, and the final checked bit.
struct ClickCase {
    const char* name;
    const char* steps;
    bool toggles;
    bool enabled;
    int reports;
    bool checked;
};

// The checked bit flips on a completed click, not on the press: "prpr" turns it on and off again
// and reports twice. A release with no press before it, as in "r" or the last step of "prr",
// reports nothing.
TEST_F(WidgetTest, ButtonPressReleaseToggleTable) {
    const ClickCase cases[] = {
        {"click", "pr", false, true, 1, false},
        {"release alone", "r", false, true, 0, false},
        {"press, move off, release", "por", false, true, 0, false},
        {"wheel between keeps the press", "pwr", false, true, 1, false},
        {"shift release is no click", "ps", false, true, 0, false},
        {"toggle once", "pr", true, true, 1, true},
        {"toggle twice", "prpr", true, true, 2, false},
        {"disabled", "pr", true, false, 0, false},
        {"second release after a click", "prr", false, true, 1, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        panel->heard.clear();
        CGUIButton* b = Button(panel, 7);
        if (c.toggles) b->buttonState |= BUTTON_TOGGLES;
        if (!c.enabled) b->guiFlags &= ~GUI_FLAG_ENABLED;
        for (const char* s = c.steps; *s; ++s) {
            // The hover is put back before each step, so in "por" the release happens over the
            // button again. That it still reports nothing shows that the press itself was lost in
            // step o.
            HoverObject = b;
            switch (*s) {
                // The disabled button answers 1 as well: it takes the press and the release but
                // neither reports nor toggles.
                case 'p': EXPECT_EQ(b->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_DOWN), 7), 1); break;
                case 'r': EXPECT_EQ(b->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_UP), 7), 1); break;
                case 's': b->OnMessage(GUI_MSG_SHIFT_SELECT, Event(INPUT_KIND_UP), 7); break;
                case 'w': b->OnMessage(GUI_MSG_WHEEL, Event(INPUT_KIND_WHEEL_FORWARD), 7); break;
                case 'o':
                    HoverObject = nullptr;
                    // The press is dropped by FrameMove when it finds the hover elsewhere;
                    // clearing HoverObject alone sends the button nothing.
                    b->FrameMove();
                    break;
            }
        }
        EXPECT_EQ(static_cast<int>(panel->heard.size()), c.reports);
        for (const std::string& h : panel->heard) EXPECT_EQ(h, "16#7");
        EXPECT_EQ((b->buttonState & BUTTON_CHECKED) != 0, c.checked);
        // Holds for "ps" too, so a shift release ends the press even though it reports no click.
        EXPECT_EQ(b->buttonState & BUTTON_PRESSED, 0u);
        delete b;
    }
}

TEST_F(WidgetTest, ClickThroughDispatchReachesTheParentOnRelease) {
    CGUIButton* b = Button(panel, 3);
    // The point lies inside the button's rectangle, so the button becomes the hover object, and
    // that is where the dispatched messages go.
    UpdateMouseOverAt(POINT{50, 20});
    ASSERT_EQ(HoverObject, b);
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_DOWN));
    EXPECT_TRUE(panel->heard.empty());
    EXPECT_TRUE(b->buttonState & BUTTON_PRESSED);
    DispatchGUIMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_UP));
    EXPECT_EQ(panel->heard, std::vector<std::string>{"16#3"});
}

TEST_F(WidgetTest, ReleaseWithoutGUIParentSendsNothing) {
    // A text is a game object but not a GUI one, so the button's release finds no parent to report
    // to.
    CGameObject* plain = new CText(panel, 0, 0, nullptr, "", 0, 0, 9);
    auto* b = new CGUIButton(nullptr, nullptr, plain, nullptr, 1, nullptr, 0, nullptr, 1);
    b->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_DOWN), 1);
    b->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_UP), 1);
    // The whole state is back to 0, so the press is ended even when nobody hears of the click.
    EXPECT_EQ(b->buttonState, 0u);
    delete b;
}

TEST_F(WidgetTest, SetTextCreatesReplacesAndDeletesTheLabel) {
    SColor gold{1, 0.8f, 0.2f, 1};
    auto* b = new CGUIButton(nullptr, &gold, panel, nullptr, 1, nullptr, 2, nullptr, 1);
    CGUIButton::SetText(b, nullptr);  // no label: nothing
    EXPECT_EQ(CGameObject::FindChild(b, GUI_CHILD_LABEL, TEXT), nullptr);
    CGUIButton::SetText(b, "Play");
    auto* label = static_cast<CText*>(CGameObject::FindChild(b, GUI_CHILD_LABEL, TEXT));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_String, "Play");
    EXPECT_EQ(label->m_Color, gold);
    EXPECT_EQ(label->m_Font, 2);
    CGUIButton::SetText(b, "Quit");
    // The same pointer shows that a second text is written into the existing label and no new one
    // is made.
    EXPECT_EQ(static_cast<CText*>(CGameObject::FindChild(b, GUI_CHILD_LABEL, TEXT)), label);
    EXPECT_EQ(label->m_String, "Quit");
    CGUIButton::SetText(b, nullptr);
    // A null text only marks the label and queues its delete, so the object can still be read
    // below.
    EXPECT_TRUE(label->m_DeletePending);
    // A new text before the queued delete has run gets a label of its own.
    CGUIButton::SetText(b, "Again");
    // The marked label is not reused, as a text put into it would vanish when the queued delete
    // runs.
    EXPECT_EQ(label->m_String, "Quit");
    std::vector<std::string> live;
    // Walks the child chain directly and skips marked labels, to prove that exactly one live label
    // is left.
    for (CGameObject* c = b->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == TEXT && !c->m_DeletePending) live.push_back(static_cast<CText*>(c)->m_String);
    EXPECT_EQ(live, std::vector<std::string>{"Again"});
}

TEST_F(WidgetTest, PressedRectIsInsetOnEachSide) {
    // The rectangle is 200 wide and 100 high, so the insets of 3.5 and 1.75 are each 1.75 percent
    // of the size in their direction.
    FRECT r = PressedButtonRect(FRECT{100, 200, 300, 300});
    EXPECT_FLOAT_EQ(r.left, 103.5f);
    EXPECT_FLOAT_EQ(r.right, 296.5f);
    EXPECT_FLOAT_EQ(r.top, 201.75f);
    EXPECT_FLOAT_EQ(r.bottom, 298.25f);
}

TEST_F(WidgetTest, TextItemReportsItsIndexOnRelease) {
    auto* item = new CGUIText(panel, "Easy", 20);
    item->m_Id = 4;
    item->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_DOWN), 4);
    EXPECT_TRUE(panel->heard.empty());
    // The secondary button's release is answered with 1 but not reported; the item reports only on
    // the release of GUI_MSG_BUTTON.
    EXPECT_EQ(item->OnMessage(GUI_MSG_SECONDARY, Event(INPUT_KIND_UP), 4), 1);
    EXPECT_TRUE(panel->heard.empty());
    item->OnMessage(GUI_MSG_BUTTON, Event(INPUT_KIND_UP), 4);
    EXPECT_EQ(panel->heard, std::vector<std::string>{"100#4"});
    auto* label = static_cast<CText*>(CGameObject::FindChild(item, GUI_CHILD_LABEL, TEXT));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->m_String, "Easy");
    EXPECT_EQ(label->m_Font, 2);
}

TEST_F(WidgetTest, SetJoystickTableKeepsNullDirectionsAndWarnsOnce) {
    auto* a = new CNavWidget(panel);
    auto* b = new CNavWidget(panel);
    auto* c = new CNavWidget(panel);
    // Fills all four directions with c first, so that a direction the next call leaves alone can
    // be recognised.
    SetJoystickTable(a, c, c, c, c);
    ClearBoxRecord();
    // The neighbours are given as up, down, left, right. The null for down keeps the earlier c and
    // raises the single box counted below.
    SetJoystickTable(a, b, nullptr, a, a);
    EXPECT_EQ(GetGUIReferenceTarget(a->joystickTable[NAV_UP]), b);
    EXPECT_EQ(GetGUIReferenceTarget(a->joystickTable[NAV_DOWN]), c);
    EXPECT_EQ(GetGUIReferenceTarget(a->joystickTable[NAV_LEFT]), a);
    EXPECT_EQ(GetGUIReferenceTarget(a->joystickTable[NAV_RIGHT]), a);
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].caption, "SetJoystickTable() Error");
}

TEST_F(WidgetTest, NavigationMovesBetweenNeighbours) {
    auto* a = new CNavWidget(panel);
    auto* b = new CNavWidget(panel);
    auto* gone = new CNavWidget(panel);
    SetJoystickTable(a, a, b, gone, a);
    SetJoystickTable(b, a, b, b, b);
    // Deleted while it is still a's left neighbour. The table holds references that are resolved
    // at the move, so the dead one leads nowhere instead of to freed memory.
    delete gone;
    struct Move {
        CGUIBase* from;
        int direction;
        CGUIBase* hover;  // afterwards
        int aNavigated, bNavigated;
    };
    // The rows run in order on the same two widgets, so hover and counts build on the rows before:
    // a has navigated once after the first row and twice after the third.
    const Move moves[] = {
        {a, NAV_DOWN, b, 1, 0},   // to the neighbour
        {b, NAV_UP, a, 1, 1},     // and back
        {a, NAV_UP, a, 2, 1},     // to itself: stays, still hears it
        {a, NAV_LEFT, a, 2, 1},   // dead neighbour: nothing
        {a, 4, a, 2, 1},          // no such direction
        {a, -1, a, 2, 1},
        {b, NAV_RIGHT, b, 2, 2},  // from a non-hover object
    };
    HoverObject = a;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.direction);
        NavigationSelectionHeld = false;
        // Directions 4 and -1 have no entry in the table and must be turned away before it is
        // indexed. In the last row the move starts from b while a has the hover, and b is still
        // the one that navigates.
        MoveJoystickSelection(m.from, m.direction);
        EXPECT_EQ(HoverObject, m.hover);
        EXPECT_EQ(a->navigated, m.aNavigated);
        EXPECT_EQ(b->navigated, m.bNavigated);
    }
}

TEST_F(WidgetTest, DefaultSelectionStartsNavigationAndHoldsAgainstTheMouse) {
    auto* a = new CNavWidget(panel);
    auto* b = new CNavWidget(panel);
    // Placed well away from (500, 500), so only a held selection can keep b as the hover object
    // there.
    b->rect = FRECT{0, 100, 50, 150};
    SetJoystickTable(a, a, b, a, a);
    HoverObject = nullptr;
    EXPECT_EQ(GetJoystickSelection(), nullptr);  // neither hover nor default
    SetDefaultJoystickSelection(a);
    EXPECT_EQ(GetJoystickSelection(), a);
    EXPECT_TRUE(NavigationSelectionHeld);
    UpdateMouseOverAt(POINT{500, 500});  // the mouse moved: a leaves the hover
    EXPECT_EQ(HoverObject, nullptr);
    MoveJoystickSelection(GetJoystickSelection(), NAV_DOWN);
    EXPECT_EQ(HoverObject, b);
    // The point is the same as in the call before, so the mouse counts as resting and the
    // navigated pick stays.
    UpdateMouseOverAt(POINT{500, 500});  // resting mouse keeps the navigated pick
    EXPECT_EQ(HoverObject, b);
    RefreshMouseOver();  // back to the mouse
    EXPECT_EQ(HoverObject, nullptr);
    delete a;
    // With the hover cleared, only the default selection could still give an answer.
    HoverObject = nullptr;
    EXPECT_EQ(GetJoystickSelection(), nullptr);  // the default died with its target
}

TEST_F(WidgetTest, HatsMapToDirections) {
    // Hat positions are angles in hundredths of a degree, clockwise from up, so 9000 is 90
    // degrees, to the right. A centred hat (-1) and a diagonal such as 4500 give no direction.
    EXPECT_EQ(HatDirection(0), NAV_UP);
    EXPECT_EQ(HatDirection(9000), NAV_RIGHT);
    EXPECT_EQ(HatDirection(18000), NAV_DOWN);
    EXPECT_EQ(HatDirection(27000), NAV_LEFT);
    EXPECT_EQ(HatDirection(-1), -1);
    EXPECT_EQ(HatDirection(4500), -1);
}

}  // namespace

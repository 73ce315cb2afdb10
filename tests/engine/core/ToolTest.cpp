/*
 * Checks how input events reach the tools. DispatchInput runs a hook, then walks the tool list
 * from the newest end, and an active tool with a matching binding gets its action called. An
 * answer of 1 ends the walk and becomes the result, while 0 passes the event on. The recording
 * tools note what they heard, so the tests can tell who was asked. List, hook, hover and focus are
 * globals shared by the tests.
 */
#include "engine/core/Tool.h"

#include <gtest/gtest.h>

#include "engine/core/ObjectTypes.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTool.h"

namespace {

SInputEvent Event(uint32_t code, uint32_t kind, uint32_t flags) {
    SInputEvent e;
    e.code = code;
    e.kind = kind;
    e.flags = flags;
    return e;
}

const SInputEvent ESC_PRESS = Event(0x1B, INPUT_KIND_DOWN, INPUT_FLAG_PRESS);
const SInputEvent ESC_RELEASE = Event(0x1B, INPUT_KIND_UP, INPUT_FLAG_RELEASE);

// The hook takes no arguments, so its count has to be a global, and a test that uses it sets it to
// zero first.
int g_hookCalls = 0;
void CountingHook() {
    ++g_hookCalls;
}

class ToolTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Message boxes are answered with OK at once and still recorded. Clearing the record after
        // the base's set-up leaves only the boxes of the test itself.
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
    }
    void TearDown() override {
        // The hook table outlives the test, so a hook left in it would run in later ones.
        EngineHooks[HOOK_INPUT_DISPATCH] = nullptr;
        SetBoxPolicy({});
        ObjectWorld::TearDown();
    }
};

TEST_F(ToolTest, NewestActiveToolFirstAndUnconsumedEventsGoOn) {
    auto* older = new CRecordingTool({0x1B});
    auto* newer = new CRecordingTool({0x1B}, 0, 0);  // hears it, does not consume
    EXPECT_EQ(DispatchInput(ESC_PRESS), 1);
    ASSERT_EQ(newer->m_Heard.size(), 1u);
    ASSERT_EQ(older->m_Heard.size(), 1u);

    newer->m_Answer = 1;  // a consumed event stops the walk
    EXPECT_EQ(DispatchInput(ESC_PRESS), 1);
    EXPECT_EQ(newer->m_Heard.size(), 2u);
    EXPECT_EQ(older->m_Heard.size(), 1u);

    newer->SetActive(false);  // out of dispatch, still on the list
    EXPECT_EQ(DispatchInput(ESC_PRESS), 1);
    EXPECT_EQ(newer->m_Heard.size(), 2u);
    EXPECT_EQ(older->m_Heard.size(), 2u);
    EXPECT_EQ(CTool::s_Last, newer);

    older->m_Answer = 0;
    // The older tool heard it but did not consume it, and the newer is inactive, so the result is
    // 0 as if no tool had been there.
    EXPECT_EQ(DispatchInput(ESC_PRESS), 0);
    EXPECT_EQ(DispatchInput(Event(0x0D, INPUT_KIND_DOWN, INPUT_FLAG_PRESS)), 0);  // bound nowhere
}

// Hears Esc and deletes another tool from inside its action.
class CDeletingTool : public CRecordingTool {
public:
    // Answers 0, so the walk has to go on after the deletion.
    CDeletingTool() : CRecordingTool({0x1B}, 0, 0) {}
    int HandleAction(int32_t action, const SInputEvent& event) override {
        CRecordingTool::HandleAction(action, event);
        delete victim;
        // Keeps a second Esc from deleting the same tool twice. Deleting null does nothing.
        victim = nullptr;
        return 0;
    }
    CTool* victim = nullptr;
};

TEST_F(ToolTest, AnActionMayDeleteTheNextToolOfTheWalk) {
    auto* oldest = new CRecordingTool({0x1B});
    auto* middle = new CRecordingTool({0x1B});
    auto* newest = new CDeletingTool();
    // The walk runs newest, middle, oldest, so the tool deleted is the very next one. A next
    // pointer saved before the action would point at freed memory.
    newest->victim = middle;
    EXPECT_EQ(DispatchInput(ESC_PRESS), 1);
    EXPECT_EQ(newest->m_Heard.size(), 1u);
    EXPECT_EQ(oldest->m_Heard.size(), 1u);  // the walk went on past the deleted tool
    EXPECT_EQ(CTool::s_First, oldest);
    // The list has closed over the gap: oldest is now followed directly by newest.
    EXPECT_EQ(oldest->m_NextTool, newest);
}

TEST_F(ToolTest, FirstMatchingBindingWinsAndFlagsMustAllBePresent) {
    // A binding matches if the code is equal and its required flags are all set in the event. 0x81
    // against an event with 0x80 fails, since bit 0x01 is missing, while 0x80 against 0x81
    // matches. Extra flags do no harm, and a requirement of 0 takes any event of that code.
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> bindings;  // code, required flags
        SInputEvent event;
        int action;  // -1: none heard
    } cases[] = {
        {"press reaches the press binding", {{0x0D, 0x80}, {0x0D, 0x100}}, Event(0x0D, 1, 0x80), 0},
        {"release reaches the release binding", {{0x0D, 0x80}, {0x0D, 0x100}}, Event(0x0D, 0, 0x100), 1},
        {"a binding of any event hides later ones", {{0x0D, 0}, {0x0D, 0x100}}, Event(0x0D, 0, 0x100), 0},
        {"ctrl+press needs ctrl", {{'S', 0x81}}, Event('S', 1, 0x80), -1},
        {"ctrl+press with ctrl", {{'S', 0x81}}, Event('S', 1, 0x81), 0},
        {"press alone also with ctrl", {{'S', 0x80}}, Event('S', 1, 0x81), 0},
        {"axis with modifiers of a subset", {{1 << 16, 0x2}}, Event(1 << 16, 4, 0x3), 0},
        {"axis without the modifier", {{1 << 16, 0x2}}, Event(1 << 16, 4, 0x1), -1},
        {"other code", {{0x0D, 0}}, Event(0x1B, 1, 0x80), -1},
    };
    for (const Case& c : cases) {
        auto* tool = new CRecordingTool();
        for (auto [code, flags] : c.bindings)
            tool->AddBinding(static_cast<int32_t>(tool->m_Bindings.size()), code, flags);
        int answer = DispatchInput(c.event);
        if (c.action < 0) {
            EXPECT_EQ(answer, 0) << c.what;
            EXPECT_TRUE(tool->m_Heard.empty()) << c.what;
        } else {
            EXPECT_EQ(answer, 1) << c.what;
            ASSERT_EQ(tool->m_Heard.size(), 1u) << c.what;
            EXPECT_EQ(tool->m_Heard[0].action, c.action) << c.what;
        }
        // A tool left over would still be on the list and could answer the next case.
        delete tool;
    }
}

TEST_F(ToolTest, PressedFieldFollowsTheLastMatchingEvent) {
    auto* tool = new CRecordingTool({0x1B, 1 << 16});
    DispatchInput(ESC_PRESS);
    EXPECT_EQ(tool->m_Bindings[0].pressed, 1);
    DispatchInput(ESC_RELEASE);
    EXPECT_EQ(tool->m_Bindings[0].pressed, 0);
    // Set by hand to show that an axis event does not just leave the field alone but writes 0.
    tool->m_Bindings[1].pressed = 1;
    DispatchInput(Event(1 << 16, INPUT_KIND_AXIS, 0));
    EXPECT_EQ(tool->m_Bindings[1].pressed, 0);
}

TEST_F(ToolTest, KeepAliveHookRunsBeforeEveryEvent) {
    g_hookCalls = 0;
    EngineHooks[HOOK_INPUT_DISPATCH] = CountingHook;
    DispatchInput(ESC_PRESS);  // no tool at all
    new CRecordingTool({0x1B});
    DispatchInput(ESC_PRESS);
    DispatchInput(ESC_RELEASE);
    // One event without any tool and two with one: the hook does not depend on anyone listening.
    EXPECT_EQ(g_hookCalls, 3);
}

TEST_F(ToolTest, ListOrderBringToFrontAndFind) {
    auto* a = new CRecordingTool();
    auto* b = new CRecordingTool();
    auto* c = new CRecordingTool();
    // Two tools share a type, so the search below has to choose between them.
    a->m_Type = b->m_Type = TOOL_GUI;
    c->m_Type = TOOL_SELECT;
    auto order = [] {
        std::vector<CTool*> tools;
        for (CTool* t = CTool::s_First; t; t = t->m_NextTool) tools.push_back(t);
        return tools;
    };
    // It is already at the tail, the end that hears input first, so nothing may change.
    CTool::BringToFront(c);
    EXPECT_EQ(order(), (std::vector<CTool*>{a, b, c}));
    CTool::BringToFront(a);
    EXPECT_EQ(order(), (std::vector<CTool*>{b, c, a}));
    EXPECT_EQ(FindTool(TOOL_GUI), b);  // the oldest of the type
    EXPECT_EQ(FindTool(TOOL_SHIP), nullptr);
    // Removes the tool from the middle of the list. The deletions below then cover the head and
    // the last tool left.
    delete c;
    EXPECT_EQ(order(), (std::vector<CTool*>{b, a}));
    delete b;
    delete a;
    EXPECT_EQ(CTool::s_First, nullptr);
    EXPECT_EQ(CTool::s_Last, nullptr);
}

TEST_F(ToolTest, ToolsRunOnTheToolTimer) {
    auto* tool = new CRecordingTool();
    ASSERT_NE(tool->m_Timer, nullptr);
    EXPECT_EQ(tool->m_Timer->GetId(), TOOL_TIMER);
    EXPECT_EQ(tool->m_OnFrameMoveList, 1);
}

TEST_F(ToolTest, UnknownToolTypeShowsTheBoxAndBuildsNothing) {
    // Comparing the last object before and after shows that no half-built tool stays behind.
    CGameObject* before = CGameObject::s_Last;
    CreateTool(SToolRequest{9999, nullptr});
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown Tool");
    EXPECT_EQ(boxes[0].caption, "Tool Error");
    EXPECT_EQ(CGameObject::s_Last, before);
    EXPECT_EQ(CTool::s_First, nullptr);
}

class CHeardWidget : public CGUIBase {
public:
    explicit CHeardWidget(uint32_t id) : CGUIBase(0, nullptr) { m_Id = id; }
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override {
        // The focus is noted at the moment of the message, since it changes between the two
        // messages of a click.
        heard.push_back({message, event.kind, controlId, FocusObject == this});
        return 1;
    }
    struct SHeard {
        uint32_t message, kind;
        uint16_t id;
        bool focused;
        bool operator==(const SHeard&) const = default;
    };
    std::vector<SHeard> heard;
};

TEST_F(ToolTest, PressFocusedControlClicksTheHoverObject) {
    auto* widget = new CHeardWidget(7);
    HoverObject = widget;
    FocusObject = nullptr;
    PressFocusedControl();
    using H = CHeardWidget::SHeard;
    // Kind 1, the press, arrives before the widget has the focus, and kind 0, the release, once it
    // has it.
    EXPECT_EQ(widget->heard, (std::vector<H>{{GUI_MSG_BUTTON, 1, 7, false}, {GUI_MSG_BUTTON, 0, 7, true}}));
    HoverObject = nullptr;
    PressFocusedControl();  // nothing hovered: the focus is cleared
    EXPECT_EQ(FocusObject, nullptr);
    EXPECT_EQ(widget->heard.size(), 2u);
}

TEST_F(ToolTest, StickRepeatStepsAboutSixTimesASecondAndStartsAtTheDefaultSelection) {
    auto* tool = new CRecordingTool();
    HoverObject = nullptr;
    // Returns the time of the last repeat, which moves only when a step is taken.
    auto step = [&](double seconds) {
        Advance(seconds);
        tool->FrameMove();
        return tool->m_LastRepeatTime;
    };
    EXPECT_FLOAT_EQ(step(0.2), 0.0f);  // the stick at rest: no step
    tool->m_AnalogY = 0.95f;
    // The first push steps at once, as 0.2 seconds have passed since time zero. At 0.3 only 0.1
    // has passed, too little for a step, and at 0.4 the next one is due.
    EXPECT_FLOAT_EQ(step(0.0), 0.2f);  // no hover object, no default: only the time
    EXPECT_FLOAT_EQ(step(0.1), 0.2f);
    EXPECT_FLOAT_EQ(step(0.1), 0.4f);

    auto* widget = new CHeardWidget(3);
    SetXRef(&DefaultJoystickSelection, widget);
    NavigationSelectionHeld = false;
    tool->m_AnalogY = 0;
    tool->m_AnalogX = -0.95f;
    EXPECT_FLOAT_EQ(step(0.2), 0.6f);
    // With nothing hovered, the first step selects the default and does not move on from it.
    EXPECT_EQ(HoverObject, widget);
    EXPECT_TRUE(NavigationSelectionHeld);
    // The default selection and the held flag are globals, so they are cleared for the next test.
    SetXRef(&DefaultJoystickSelection, nullptr);
    NavigationSelectionHeld = false;
}

}  // namespace

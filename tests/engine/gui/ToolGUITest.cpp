/*
 * Sends input events through DispatchInput to the GUI tool and the loading screen tool, and checks
 * both the integer answer and what was heard. The listening widget and the replaced pause links
 * append to the same Heard list, so one comparison covers content and order. A test therefore
 * clears Heard between steps. Tools are asked newest first and an answer of 0 lets the event go
 * on, so the order in which a test creates its tools matters.
 */
#include "engine/gui/ToolGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/UserControls.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"
#include "game/play/GameLinks.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTool.h"

namespace {

// What the widget and the pause links heard, in order.
std::vector<std::string> Heard;
bool PauseShown = false;

// Stands in for a real control: it records each message it gets and returns a fixed answer, which
// a test may change between dispatches.
class CListeningWidget : public CGUIBase {
public:
    CListeningWidget(CGameObject* parent, int answer, uint32_t classFlags = 0)
        : CGUIBase(0, parent), m_Answer(answer), m_Flags(classFlags) {}
    // Extra class bits are added to the base's own, so a plain listener can pass as a loading
    // screen without building a real one.
    uint32_t GetClassFlags() override { return CGUIBase::GetClassFlags() | m_Flags; }
    // Writes message/kind#control id: message 16 with kind 1 for control 7 becomes "16/1#7". The
    // event's code and flags are not recorded.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override {
        Heard.push_back(std::to_string(message) + "/" + std::to_string(event.kind) + "#" +
                        std::to_string(controlId));
        return m_Answer;
    }
    int m_Answer;
    uint32_t m_Flags;
};

// Adds the press or release flag that belongs to the kind, so callers pass only modifiers. Wheel
// and double-click events get neither flag.
SInputEvent Event(uint32_t code, uint32_t kind, uint32_t flags = 0) {
    SInputEvent e;
    e.code = code;
    e.kind = kind;
    e.flags = flags;
    if (kind == INPUT_KIND_DOWN) e.flags |= INPUT_FLAG_PRESS;
    if (kind == INPUT_KIND_UP) e.flags |= INPUT_FLAG_RELEASE;
    return e;
}

class ToolGUITest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        CreateGUIRoot();
        Heard.clear();
        PauseShown = false;
        // GameLinks is global, so it is copied before the lambdas replace it and put back in
        // TearDown.
        saved = GameLinks;
        GameLinks.pauseMenu = [] { return pauseMenu; };
        // Besides recording the call, the stub sets the menu's active state, as resumeGame clears
        // it. Repeated toggles depend on this to alternate.
        GameLinks.pauseGame = [] {
            Heard.push_back("pause");
            pauseMenu->m_Active = true;
        };
        GameLinks.resumeGame = [] {
            Heard.push_back("resume");
            pauseMenu->m_Active = false;
        };
        pauseMenu = new CGUIBase(0, nullptr);
        pauseMenu->m_Active = false;
        NavigationSelectionHeld = false;
        JoystickInUse = 0;
    }
    void TearDown() override {
        GameLinks = saved;
        // Cleared so that no later test starts with a pointer to this test's widget.
        HoverObject = nullptr;
        ObjectWorld::TearDown();
    }
    SGameLinks saved;
    // Static because the link lambdas capture nothing; they read it when called, so SetUp can
    // install them before the menu exists.
    static inline CGUIBase* pauseMenu = nullptr;
};

// Which input event becomes which message for the hover object, with the
// hover object's answer passed on as the tool's.
TEST_F(ToolGUITest, InputEventsBecomeGUIMessages) {
    CreateTool(SToolRequest{TOOL_GUI, nullptr});
    CTool* tool = FindTool(TOOL_GUI);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_Parent, nullptr);
    auto* widget = new CListeningWidget(GUIRoot, 1);
    widget->m_Id = 7;

    struct SCase {
        SInputEvent event;
        const char* heard;
    };
    // The codes come from the key map, so the cases follow whatever is bound to primary and
    // secondary select.
    const uint32_t left = static_cast<uint32_t>(KeyMap[KEY_PRIMARY_SELECT_KM]);
    const uint32_t right = static_cast<uint32_t>(KeyMap[KEY_SECONDARY_SELECT_KM]);
    // Modifiers choose the message for the primary button: 16 plain, 81 with Shift, 82 with Ctrl.
    // A double click also gives 82, told apart by its kind 7.
    const SCase cases[] = {
        {Event(left, INPUT_KIND_DOWN), "16/1#7"},
        {Event(left, INPUT_KIND_UP), "16/0#7"},
        {Event(left, INPUT_KIND_DOWN, INPUT_FLAG_SHIFT), "81/1#7"},
        {Event(left, INPUT_KIND_UP, INPUT_FLAG_SHIFT | INPUT_FLAG_CTRL), "81/0#7"},  // Shift first
        {Event(left, INPUT_KIND_DOWN, INPUT_FLAG_CTRL), "82/1#7"},
        {Event(INPUT_CODE_LEFT_DOUBLE_CLICK, INPUT_KIND_DOUBLE_CLICK), "82/7#7"},
        {Event(right, INPUT_KIND_DOWN), "17/1#7"},
        {Event(right, INPUT_KIND_UP), "17/0#7"},
        {Event(INPUT_CODE_WHEEL, INPUT_KIND_WHEEL_FORWARD), "96/2#7"},
        {Event(INPUT_CODE_WHEEL, INPUT_KIND_WHEEL_BACK), "96/3#7"},
    };
    for (const SCase& c : cases) {
        Heard.clear();
        HoverObject = widget;
        EXPECT_EQ(DispatchInput(c.event), 1) << c.heard;
        EXPECT_EQ(Heard, std::vector<std::string>{c.heard});
    }

    // Unbound inputs reach nothing.
    Heard.clear();
    HoverObject = widget;
    EXPECT_EQ(DispatchInput(Event(INPUT_CODE_MOUSE_MIDDLE, INPUT_KIND_DOWN)), 0);
    EXPECT_EQ(DispatchInput(Event('A', INPUT_KIND_DOWN)), 0);
    EXPECT_TRUE(Heard.empty());

    // The widget's 0 goes on to older tools; no hover object answers 0 too.
    widget->m_Answer = 0;
    EXPECT_EQ(DispatchInput(Event(INPUT_CODE_WHEEL, INPUT_KIND_WHEEL_FORWARD)), 0);
    HoverObject = nullptr;
    // Asks the tool directly instead of dispatching, so the 0 is known to be its own answer.
    EXPECT_EQ(tool->MatchBinding(Event(left, INPUT_KIND_DOWN)), 0);
}

TEST_F(ToolGUITest, NewerToolsHearClicksFirstAndLeaveTheRestToIt) {
    auto* gui = new CToolGUI();
    (void)gui;
    const uint32_t left = static_cast<uint32_t>(KeyMap[KEY_PRIMARY_SELECT_KM]);
    // Created after the GUI tool, so it hears the click first. Its answer 1 stops the event there;
    // once that is 0, the same click reaches the widget.
    auto* screen = new CRecordingTool({static_cast<int32_t>(left)}, 0, 1);
    auto* widget = new CListeningWidget(GUIRoot, 1);
    HoverObject = widget;
    EXPECT_EQ(DispatchInput(Event(left, INPUT_KIND_DOWN)), 1);
    EXPECT_EQ(screen->m_Heard.size(), 1u);
    EXPECT_TRUE(Heard.empty());
    screen->m_Answer = 0;
    EXPECT_EQ(DispatchInput(Event(left, INPUT_KIND_DOWN)), 1);
    EXPECT_EQ(Heard, std::vector<std::string>{"16/1#0"});
}

// Escape's press does nothing; each release toggles the pause. The pad's start
// button does the same; a newer tool that consumes the release keeps it.
TEST_F(ToolGUITest, EscapeReleaseTogglesPause) {
    new CToolGUI();
    EXPECT_EQ(DispatchInput(Event(0x1B, INPUT_KIND_DOWN)), 0);
    EXPECT_TRUE(Heard.empty());
    // The menu starts inactive, so the two Escape releases pause and resume, and the later start
    // button release pauses again.
    EXPECT_EQ(DispatchInput(Event(0x1B, INPUT_KIND_UP)), 1);
    EXPECT_EQ(DispatchInput(Event(0x1B, INPUT_KIND_UP)), 1);
    const uint32_t start = static_cast<uint32_t>(KeyMap[KEY_FPS_START_PAD]);
    EXPECT_EQ(DispatchInput(Event(start, INPUT_KIND_DOWN)), 0);
    EXPECT_EQ(DispatchInput(Event(start, INPUT_KIND_UP)), 1);
    EXPECT_EQ(Heard, (std::vector<std::string>{"pause", "resume", "pause"}));

    Heard.clear();
    new CRecordingTool({0x1B}, INPUT_FLAG_RELEASE, 1);
    EXPECT_EQ(DispatchInput(Event(0x1B, INPUT_KIND_UP)), 1);
    EXPECT_TRUE(Heard.empty());
}

// The same tool is tried on two owners: a plain widget, for which it answers 0 and sends nothing,
// and one carrying the loading screen class flag.
TEST_F(ToolGUITest, LoadingScreenToolServesOnlyALoadingScreen) {
    auto* plain = new CListeningWidget(GUIRoot, 1);
    CreateTool(SToolRequest{TOOL_LOADING_SCREEN, plain});
    CTool* tool = FindTool(TOOL_LOADING_SCREEN);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->m_Parent, plain);
    EXPECT_EQ(DispatchInput(Event(INPUT_CODE_MOUSE_LEFT, INPUT_KIND_DOWN)), 0);
    EXPECT_EQ(DispatchInput(Event('Q', INPUT_KIND_DOWN)), 0);
    EXPECT_TRUE(Heard.empty());
    delete plain;  // the tool goes with its owner
    EXPECT_EQ(FindTool(TOOL_LOADING_SCREEN), nullptr);

    auto* screen = new CListeningWidget(GUIRoot, 0, CLASS_LOADING_SCREEN);
    auto* loading = new CToolLoadingScreen(screen);
    // The records below end in #5 although the screen's own id is not set: this tool sends its own
    // id, while the GUI tool sends the hovered widget's.
    loading->m_Id = 5;
    struct SCase {
        SInputEvent event;
        int answer;
        const char* heard;  // null: the screen hears nothing
    };
    SInputEvent character = Event(INPUT_CODE_CHARACTER, INPUT_KIND_DOWN);
    character.character = 'x';
    // The screen answers 0, yet the tool answers 1 for what it handles. Letters are consumed
    // without a message, while the digit is left alone. Pad codes 13 and 44 act as the left
    // button, and 45 lies outside.
    const SCase cases[] = {
        {Event(INPUT_CODE_MOUSE_LEFT, INPUT_KIND_DOWN), 1, "16/1#5"},
        {Event(INPUT_CODE_MOUSE_RIGHT, INPUT_KIND_UP), 1, "17/0#5"},
        {character, 1, "48/1#5"},
        {Event('A', INPUT_KIND_DOWN), 1, nullptr},
        {Event('Z', INPUT_KIND_UP), 1, nullptr},
        {Event(13u << INPUT_JOYSTICK_SHIFT, INPUT_KIND_DOWN), 1, "16/1#5"},
        {Event(44u << INPUT_JOYSTICK_SHIFT, INPUT_KIND_UP), 1, "16/0#5"},
        {Event(45u << INPUT_JOYSTICK_SHIFT, INPUT_KIND_DOWN), 0, nullptr},
        {Event('1', INPUT_KIND_DOWN), 0, nullptr},
    };
    for (const SCase& c : cases) {
        Heard.clear();
        EXPECT_EQ(DispatchInput(c.event), c.answer) << c.event.code;
        EXPECT_EQ(Heard, c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{}) << c.event.code;
    }
}

}  // namespace

/*
 * Checks how key names and a controls file fill the global KeyMap, and how CUserControls turns
 * keyboard state, window messages and a joystick into input events. The fixtures stack: BoxWorld
 * records message boxes and restores KeyMap, InputWorld adds a fake keyboard and a focus window,
 * and PadWorld plugs in an SDL virtual joystick. A typical input test changes that fake state,
 * calls Update() or OnWindowMessage(), then compares what a CRecordingTool heard, in order, with a
 * list of codes, kinds and flags. KeyMap, JoystickInUse, the focus override and the keyboard
 * source outlive a single test, so the fixtures set or reset them around each one.
 */
#include "engine/core/UserControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "game/play/ToolShip.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTool.h"
#include "support/TempHome.h"

namespace {

// Joystick codes sit above the low 16 bits, so they cannot collide with virtual-key codes such as
// 0x70. Axes start at J(1), hats at J(9), buttons at J(13) and D-pad directions at J(45); button 3
// is J(13 + 3) = J(16) = 0x100000.
constexpr int32_t J(int n) {
    return n << 16;
}

// Answers message boxes by policy instead of waiting for a user, and starts with an empty box
// record and log, so a test can compare the whole record with what it caused itself.
class BoxWorld : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        ClearLog();
    }
    void TearDown() override {
        SetBoxPolicy({});
        // KeyMap is global and the tests write to its slots directly; without this copy a changed
        // binding would leak into the next test.
        std::memcpy(KeyMap, KeyMapDefaults, sizeof KeyMap);
        ObjectWorld::TearDown();
    }
    // Keeps the order in which the boxes appeared, so a comparison also checks which problem was
    // reported first.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const SBoxRecord& b : GetBoxRecord()) texts.push_back(b.text);
        return texts;
    }
};

// ---- The key map -------------------------------------------------------------

using KeyMapTest = BoxWorld;

// Key names match without regard to case ("space" and "SPACE" both give 0x20), but a single
// character stands for its own code: "a" gives 0x61, not the 0x41 of the A key. D-pad codes run
// clockwise from up at J(45), so up-right is J(46), right J(47) and up-left J(52).
TEST_F(KeyMapTest, KeyNamesAndSingleCharacters) {
    struct Case {
        const char* key;
        int32_t code;
    } cases[] = {
        {"Not Assigned", 0},
        {"space", 0x20},
        {"SPACE", 0x20},
        {"F1", 0x70},
        {"F12", 0x7B},
        {"UP ARROW", 0x26},
        {"down arrow", 0x28},
        {"LEFT ARROW", 0x25},
        {"RIGHT ARROW", 0x27},
        {"ESC", 0x1B},
        {"ENTER", 0x0D},
        {"PAGE_DOWN", 0x22},
        {"PAGE UP", 0x21},
        {"SEMI", 0xBA},
        {"TILDE", 0xC0},
        {"NUM PAD 9", 0x69},
        {"LEFT MOUSE", 1},
        {"RIGHT MOUSE", 2},
        {"MIDDLE MOUSE", 4},
        {"X AXIS", J(1)},
        {"Z ROT", J(6)},
        {"BUTTON 0", J(13)},
        {"BUTTON 3", 0x100000},
        {"BUTTON 11", J(24)},
        {"D PAD UP", J(45)},
        {"D PAD UP RIGHT", J(46)},
        {"D PAD RIGHT", J(47)},
        {"D PAD UP LEFT", J(52)},
        {"D PAD DOWN LEFT", J(50)},
        {"Q", 0x51},
        {"1", 0x31},
        {"a", 0x61},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.key, "Controls.cfg"), c.code) << c.key;
    // "Not Assigned" is a valid name with code 0, so it must not raise the box an unknown name
    // does.
    EXPECT_TRUE(GetBoxRecord().empty());
}

// An unknown name gives -1, which stays distinct from the 0 of "Not Assigned". The near misses
// matter: the table knows "PAGE_DOWN" with an underscore but "PAGE UP" with a space, and the
// buttons end at "BUTTON 11".
TEST_F(KeyMapTest, UnknownKeyIsBoxedLoggedAndMatchesNothing) {
    for (const char* key : {"QQ", "", "PAGE DOWN", "BUTTON 12"}) {
        // Emptied for each key, so the size check below counts the boxes of one lookup.
        ClearBoxRecord();
        EXPECT_EQ(KeyCodeFromName(key, "Controls.cfg"), -1) << key;
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u) << key;
        EXPECT_EQ(boxes[0].text, std::string("in Controls.cfg, ") + key + " is an unrecognized key.");
        EXPECT_EQ(boxes[0].caption, "Controls File Error");
    }
    // The log is not cleared inside the loop, so the entry for "QQ", the first key, is still there
    // to be found.
    bool logged = false;
    for (const SLogEntry& e : GetLogEntries())
        logged |= e.category == LOG_ERROR && e.text == "in Controls.cfg, QQ is an unrecognized key.";
    EXPECT_TRUE(logged);
}

// One file covers the merge rules: event names ignore case, slots the file does not name take
// their defaults, a repeated element overrides the earlier one, and a bad entry is reported
// without stopping the rest of the load.
TEST_F(KeyMapTest, FileOverDefaults) {
    TempHome home;
    home.Write("work/Controls.cfg",
               "<?xml version=\"1.0\"?>\n<Controls>\n"
               "  <fpsprimaryfirekeyboardmouse Key=\"space\"/>\n"
               "  <FPSMoveLeftController Key=\"X AXIS\"/>\n"
               "  <FPSJumpController Key=\"BUTTON 3\"/>\n"
               "  <FPSStartKeyboardMouse Key=\"QQ\"/>\n"
               "  <FPSActionKeyboardMouse/>\n"
               "  <!-- a note -->\n"
               "  <FlyUp Key=\"F1\"/>\n"
               "  <RTSStrafeLeftKeyboardMouse Key=\"A\"/>\n"
               "  <RTSStrafeLeftKeyboardMouse Key=\"Z\"/>\n"
               "</Controls>\n");
    KeyMap[20] = 77;  // a value of an earlier load goes back to its default
    LoadControls();
    EXPECT_EQ(KeyMap[14], 0x20);
    EXPECT_EQ(KeyMap[19], J(1));
    EXPECT_EQ(KeyMap[33], 0x100000);
    // A bad key name ("QQ") and a missing Key attribute both store -1 rather than the default, and
    // both bring up a box; the missing attribute is read as an empty name, hence the double space
    // in its text.
    EXPECT_EQ(KeyMap[17], -1);
    EXPECT_EQ(KeyMap[18], -1);
    EXPECT_EQ(KeyMap[2], 'Z');  // the later element wins
    EXPECT_EQ(KeyMap[20], 0);
    EXPECT_EQ(KeyMap[0], 1);
    EXPECT_EQ(KeyMap[7], 0x24);
    // Boxes follow the order of the elements in the file. The XML comment is walked like an
    // element, so it is reported under its node name #comment. Key problems start with "in", event
    // problems with "In".
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "in Controls.cfg, QQ is an unrecognized key.",
                              "in Controls.cfg,  is an unrecognized key.",
                              "In Controls.cfg, #comment is an unrecognized event.",
                              "In Controls.cfg, FlyUp is an unrecognized event.",
                          }));
}

// A null entry means that no file is written; the second text is not well-formed, as
// FPSJumpController is never closed. Both give the same single box and a map made wholly of
// defaults, with no binding taken from the broken file.
TEST_F(KeyMapTest, MissingOrBrokenFileLeavesTheDefaults) {
    TempHome home;
    for (const char* bytes :
         {static_cast<const char*>(nullptr), "<Controls><FPSJumpController Key=\"F1\"></Controls>"}) {
        if (bytes) home.Write("work/Controls.cfg", bytes);
        ClearBoxRecord();
        // A stale value, to prove that the defaults are written even when the load fails.
        KeyMap[3] = 99;
        LoadControls();
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot locate Controls.cfg."}));
        EXPECT_EQ(GetBoxRecord()[0].caption, "Controls File Error");
        const int32_t first[] = {1, 2, 0x25, 0x27, 0x26, 0x28, 0x2D, 0x24};
        // Only the first eight slots have a default binding; the rest must be 0, that is,
        // unassigned.
        for (int slot = 0; slot < KEY_MAP_SLOTS; ++slot)
            EXPECT_EQ(KeyMap[slot], slot < 8 ? first[slot] : 0) << slot;
    }
}

// Loads the real data file, so renaming an event in the code or in that file shows up here as a
// box or as a slot that is not above 0.
TEST_F(KeyMapTest, TheGamesControlsFileBindsEverySlot) {
    LoadControlsFrom(VORTIZEN_DATA_DIR "/Controls.cfg");
    EXPECT_TRUE(GetBoxRecord().empty());
    for (int slot = 0; slot < KEY_MAP_SLOTS; ++slot) EXPECT_GT(KeyMap[slot], 0) << KeyMapSlotNames[slot];
    EXPECT_EQ(KeyMap[KEY_FPS_PRIMARY_FIRE_KM], VK_SPACE);
    EXPECT_EQ(KeyMap[KEY_FPS_SECONDARY_FIRE_KM], VK_LBUTTON);
    EXPECT_EQ(KeyMap[KEY_FPS_MOVE_LEFT_KM], VK_LEFT);
    EXPECT_EQ(KeyMap[KEY_ALT_FPS_MOVE_LEFT_KM], 'A');
    EXPECT_EQ(KeyMap[KEY_ALT_FPS_MOVE_RIGHT_KM], 'D');
    EXPECT_EQ(KeyMap[KEY_FPS_MOVE_LEFT_PAD], JOY_AXIS_X);  // the stick steers
    // The pad's fire binding may be any button: the codes from JOY_BUTTON_0 up to, but not
    // including, JOY_HAT_UP.
    EXPECT_GE(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], JOY_BUTTON_0);
    EXPECT_LT(KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], JOY_HAT_UP);
}

// IsKeyPressed takes a KeyMap slot, while IsButtonPressed and GetAxisValue take a code. A code of
// the wrong kind must read as not pressed or 0.0, without a box, because bindings come from a file
// the player can edit.
TEST_F(KeyMapTest, QueriesOfTheWrongKindAnswerWithoutABox) {
    KeyMap[0] = J(1);  // an axis asked as a key
    KeyMap[1] = -1;    // an unrecognized key
    EXPECT_EQ(IsKeyPressed(0), 0);
    EXPECT_EQ(IsKeyPressed(1), 0);
    EXPECT_FALSE(IsButtonPressed(-1));
    EXPECT_FALSE(IsButtonPressed(0x20));
    EXPECT_EQ(GetAxisValue(0), 0.0f);
    EXPECT_EQ(GetAxisValue(J(13)), 0.0f);
    EXPECT_TRUE(GetBoxRecord().empty());
}

// ---- The poll and the window messages ----------------------------------------

class InputWorld : public BoxWorld {
protected:
    // Cuts the test off from the real desktop: the focus is forced to the test window, and the
    // poll reads the keys array in place of the physical keyboard.
    void SetUp() override {
        BoxWorld::SetUp();
        ResetInputState();
        JoystickInUse = 0;
        OverrideFocusWindow(window);
        // The lambda holds this fixture's address, so TearDown has to remove the source before the
        // fixture is destroyed.
        SetKeyboardStateSource([this](uint8_t state[256]) { std::memcpy(state, keys, 256); });
    }
    void TearDown() override {
        SetKeyboardStateSource({});
        OverrideFocusWindow(nullptr);
        ResetInputState();
        BoxWorld::TearDown();
    }
    // Sets the high bit, which marks a held key in the Windows keyboard state. Nothing is heard
    // until the next Update() compares the states.
    void Down(uint32_t vk, bool down) { keys[vk] = down ? 0x80 : 0; }

    uint8_t keys[256] = {};
};

// The fields of an event that can be compared for every kind. In flags, 0x1 is Ctrl, 0x2 Shift and
// 0x20 the left button; 0x80 marks a press and 0x100 a release.
struct SWant {
    uint32_t code, kind, flags;
};
void ExpectHeard(const CRecordingTool& tool, const std::vector<SWant>& want) {
    // ASSERT in a helper returns from the helper only; the calling test carries on after a size
    // mismatch.
    ASSERT_EQ(tool.m_Heard.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const SInputEvent& e = tool.m_Heard[i].event;
        EXPECT_EQ(e.code, want[i].code) << i;
        EXPECT_EQ(e.kind, want[i].kind) << i;
        EXPECT_EQ(e.flags, want[i].flags) << i;
    }
}

// A release carries the modifier bits of its own press, not those of the moment, so a listener can
// pair the two even if the modifier was let go in between.
TEST_F(InputWorld, KeyStatePressesAndReleasesKeepTheirBits) {
    CUserControls controls;
    // Without a pad the poll yields keyboard events alone, whatever is plugged into the machine.
    controls.m_Joystick = nullptr;
    auto* tool = new CRecordingTool({VK_SHIFT, VK_LSHIFT, VK_CONTROL, 'X', VK_LBUTTON});
    JoystickInUse = 1;
    Down(VK_SHIFT, true);
    Down(VK_LSHIFT, true);
    controls.Update();
    EXPECT_EQ(JoystickInUse, 0);
    // Both events carry Shift (0x2), including the one for VK_SHIFT itself: the modifier bits are
    // worked out from the new state before the events go out.
    ExpectHeard(*tool, {{VK_SHIFT, 1, 0x2 | 0x80}, {VK_LSHIFT, 1, 0x2 | 0x80}});
    controls.Update();  // nothing changed
    EXPECT_EQ(tool->m_Heard.size(), 2u);

    tool->m_Heard.clear();
    Down(VK_SHIFT, false);
    Down(VK_LSHIFT, false);
    Down(VK_CONTROL, true);
    controls.Update();
    Down('X', true);
    controls.Update();
    Down(VK_CONTROL, false);
    controls.Update();
    Down('X', false);
    controls.Update();
    // Within one poll, events come in rising key code: VK_SHIFT 0x10, VK_CONTROL 0x11, VK_LSHIFT
    // 0xA0. The VK_LSHIFT release still says 0x2 although Ctrl is the modifier held by then, and X
    // is released with 0x1 after Ctrl has gone up.
    ExpectHeard(*tool, {{VK_SHIFT, 0, 0x2 | 0x100},
                        {VK_CONTROL, 1, 0x1 | 0x80},
                        {VK_LSHIFT, 0, 0x2 | 0x100},
                        {'X', 1, 0x1 | 0x80},
                        {VK_CONTROL, 0, 0x1 | 0x100},
                        {'X', 0, 0x1 | 0x100}});  // the bits of its press

    tool->m_Heard.clear();
    Down(VK_LBUTTON, true);
    controls.Update();
    Down(VK_LBUTTON, false);
    controls.Update();
    ExpectHeard(*tool, {{VK_LBUTTON, 1, 0x20 | 0x80}, {VK_LBUTTON, 0, 0x20 | 0x100}});
}

// The press made without focus is not lost: the key is still down when the focus returns, so the
// next poll reports it as new.
TEST_F(InputWorld, NoPollWithoutFocus) {
    CUserControls controls;
    auto* tool = new CRecordingTool({'A'});
    OverrideFocusWindow(nullptr);
    Down('A', true);
    controls.Update();
    EXPECT_TRUE(tool->m_Heard.empty());
    OverrideFocusWindow(window);
    controls.Update();
    EXPECT_EQ(tool->m_Heard.size(), 1u);
}

// Messages take their modifier bits from the last poll, not from the message itself, which is why
// Ctrl is polled first. Double clicks and the wheel also hand control back from the pad by
// clearing JoystickInUse.
TEST_F(InputWorld, WindowMessagesBecomeEvents) {
    CUserControls controls;
    auto* tool =
        new CRecordingTool({INPUT_CODE_LEFT_DOUBLE_CLICK, INPUT_CODE_RIGHT_DOUBLE_CLICK, INPUT_CODE_WHEEL,
                            INPUT_CODE_KEY_DOWN, INPUT_CODE_CHARACTER, VK_LBUTTON});
    Down(VK_CONTROL, true);
    controls.Update();  // the current bits: Ctrl
    JoystickInUse = 1;
    // The coordinates are signed 16-bit halves of the parameter: -5 is packed as 0xFFFB and has to
    // come back as -5, as happens when the cursor is above the window.
    controls.OnWindowMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, static_cast<uint16_t>(-5)));
    EXPECT_EQ(JoystickInUse, 0);
    JoystickInUse = 1;
    controls.OnWindowMessage(WM_RBUTTONDBLCLK, 0, MAKELPARAM(31, 41));
    controls.OnWindowMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, MAKELPARAM(500, 600));
    EXPECT_EQ(JoystickInUse, 0);
    // The wheel distance is the signed high word. A positive one gives kind 2, a negative one kind
    // 3, and a distance of zero also counts as kind 3.
    controls.OnWindowMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
    controls.OnWindowMessage(WM_MOUSEWHEEL, 0, 0);
    JoystickInUse = 1;
    controls.OnWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    controls.OnWindowMessage(WM_CHAR, 'q', 0);
    EXPECT_EQ(JoystickInUse, 1);  // key-down and character messages leave it
    // Sends no event, yet its position is remembered as the last one of the mouse; the poll event
    // at the end of the test reports it as 7, 8.
    controls.OnWindowMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(7, 8));  // buttons come from the poll
    ExpectHeard(*tool, {{INPUT_CODE_LEFT_DOUBLE_CLICK, 7, 0x1},
                        {INPUT_CODE_RIGHT_DOUBLE_CLICK, 7, 0x1},
                        {INPUT_CODE_WHEEL, 2, 0x1},
                        {INPUT_CODE_WHEEL, 3, 0x1},
                        {INPUT_CODE_WHEEL, 3, 0x1},
                        {INPUT_CODE_KEY_DOWN, 1, 0x81},
                        {INPUT_CODE_CHARACTER, 1, 0x81}});
    // A reference, not a copy, so the event added by the later poll is visible through h.back().
    const auto& h = tool->m_Heard;
    EXPECT_EQ(h[0].event.x, 30);
    EXPECT_EQ(h[0].event.y, -5);
    EXPECT_EQ(h[2].event.x, 500);
    EXPECT_EQ(h[5].event.character, static_cast<uint32_t>(VK_RETURN));
    EXPECT_EQ(h[6].event.character, static_cast<uint32_t>('q'));
    EXPECT_EQ(h[6].event.x, 0);
    // A poll event carries the last mouse position.
    Down(VK_LBUTTON, true);
    controls.Update();
    EXPECT_EQ(h.back().event.code, static_cast<uint32_t>(VK_LBUTTON));
    EXPECT_EQ(h.back().event.x, 7);
    EXPECT_EQ(h.back().event.y, 8);
}

// Motion is the screen cursor's change since m_LastCursor, while x and y come from the message.
// With the last position set to (+5, -3) from the real one, the motion is -5, 3; the second
// message finds no motion and is dropped, even though its coordinates differ.
TEST_F(InputWorld, MouseMovesReportTheCursorMotion) {
    CUserControls controls;
    auto* tool = new CRecordingTool({INPUT_CODE_MOUSE_MOVE});
    POINT cursor;
    ASSERT_TRUE(GetCursorPos(&cursor));
    controls.m_LastCursor = POINT{cursor.x + 5, cursor.y - 3};
    controls.OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(12, 34));
    controls.OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(13, 35));  // the cursor has not moved since
    ExpectHeard(*tool, {{INPUT_CODE_MOUSE_MOVE, INPUT_KIND_MOVE, 0}});
    EXPECT_EQ(tool->m_Heard[0].event.dx, -5);
    EXPECT_EQ(tool->m_Heard[0].event.dy, 3);
    EXPECT_EQ(tool->m_Heard[0].event.x, 12);
    EXPECT_EQ(tool->m_Heard[0].event.y, 34);
    EXPECT_EQ(controls.m_LastCursor.x, cursor.x);
}

// ---- Pads, through the display layer's virtual joystick ----------------------

class PadWorld : public InputWorld {
protected:
    void SetUp() override {
        InputWorld::SetUp();
        ASSERT_TRUE(InitJoysticks());
        // Six axes, sixteen buttons and one hat. The virtual device can only be attached after
        // InitJoysticks has started SDL's joystick support.
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 16, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        // The test opens its own handle, because the calls that set virtual axes, buttons and hats
        // need one.
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        instance = SDL_JoystickInstanceID(pad);
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        // Device indices shift as devices come and go, so the pad is looked up by its instance ID,
        // which stays the same for as long as it is attached.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
        ShutdownJoysticks();
        InputWorld::TearDown();
    }
    SDL_Joystick* pad = nullptr;
    SDL_JoystickID instance = -1;
};

// Follows a pad through four polls. Each poll reports axes first, then hats with their direction
// codes, then buttons.
TEST_F(PadWorld, AxesHatsAndButtons) {
    auto* controls = CreateUserControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(CreateUserControls(), nullptr);  // one only
    ASSERT_NE(controls->m_Joystick, nullptr);
    auto* tool = new CRecordingTool({J(1), J(2), J(9), J(10), J(11), J(12), J(16), J(45), J(47), J(49)});

    // First poll: axes at 0 say nothing; each centred hat gives a hat event and a
    // release of its own code.
    controls->Update();
    std::vector<SWant> want;
    // Four hats are polled although the pad has one; the absent ones read as centred, with the
    // value -1.
    for (int hat = 0; hat < 4; ++hat) {
        want.push_back({static_cast<uint32_t>(J(9 + hat)), INPUT_KIND_HAT, 0});
        want.push_back({static_cast<uint32_t>(J(9 + hat)), INPUT_KIND_UP, 0x100});
    }
    ExpectHeard(*tool, want);
    EXPECT_EQ(tool->m_Heard[0].event.hatValue, -1);
    EXPECT_EQ(JoystickInUse, 1);

    tool->m_Heard.clear();
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualAxis(pad, 1, 1000);  // inside the dead zone
    SDL_JoystickSetVirtualButton(pad, 3, 1);
    controls->Update();
    ExpectHeard(*tool,
                {{static_cast<uint32_t>(J(1)), INPUT_KIND_AXIS, 0}, {static_cast<uint32_t>(J(16)), 1, 0x80}});
    EXPECT_FLOAT_EQ(tool->m_Heard[0].event.axisValue, 1.0f);
    EXPECT_FLOAT_EQ(GetAxisValue(J(1)), 1.0f);
    EXPECT_FLOAT_EQ(GetAxisValue(J(2)), 0.0f);
    EXPECT_TRUE(IsButtonPressed(J(16)));
    // A plain button index is accepted as well as the full code, so 3 and J(16) ask about the same
    // button.
    EXPECT_TRUE(IsButtonPressed(3));

    // Up, then straight to right: only the new direction is pressed; centring
    // releases the direction last pressed.
    tool->m_Heard.clear();
    SDL_JoystickSetVirtualButton(pad, 3, 0);
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_UP);
    controls->Update();
    EXPECT_TRUE(IsButtonPressed(J(45)));
    EXPECT_TRUE(IsButtonPressed(0));  // hat 0 up, not button 0
    // Hat values are hundredths of a degree, clockwise from up: right is 9000. At 4500 per
    // direction that is two steps past J(45), giving J(47). J(45) gets no release of its own on
    // the way.
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    controls->Update();
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
    controls->Update();
    ExpectHeard(*tool, {{static_cast<uint32_t>(J(9)), INPUT_KIND_HAT, 0},
                        {static_cast<uint32_t>(J(45)), 1, 0x80},
                        {static_cast<uint32_t>(J(16)), 0, 0x100},
                        {static_cast<uint32_t>(J(9)), INPUT_KIND_HAT, 0},
                        {static_cast<uint32_t>(J(47)), 1, 0x80},
                        {static_cast<uint32_t>(J(9)), INPUT_KIND_HAT, 0},
                        {static_cast<uint32_t>(J(47)), 0, 0x100}});
    EXPECT_EQ(tool->m_Heard[0].event.hatValue, 0);
    EXPECT_EQ(tool->m_Heard[3].event.hatValue, 9000);
    EXPECT_EQ(tool->m_Heard[5].event.hatValue, -1);

    // A keyboard event gives the mouse and keys back.
    Down('A', true);
    controls->Update();
    EXPECT_EQ(JoystickInUse, 0);
    DestroyUserControls();
    EXPECT_FALSE(UserControlsExist());
}

// The ship's pad steering on the stick's real scale: beyond 0.2 the stick steers
// (inverted on request), at exactly 0.2 and below the D-pad buttons do.
TEST_F(PadWorld, ShipSteeringHasItsDeadZoneAtExactlyTwoTenths) {
    auto* controls = CreateUserControls();
    ASSERT_NE(controls, nullptr);
    const int32_t savedStick = KeyMap[KEY_FPS_MOVE_LEFT_PAD];
    const int32_t savedLeft = KeyMap[KEY_ALT_FPS_MOVE_LEFT_PAD], savedRight = KeyMap[KEY_ALT_FPS_MOVE_RIGHT_PAD];
    KeyMap[KEY_FPS_MOVE_LEFT_PAD] = J(1);         // X axis
    KeyMap[KEY_ALT_FPS_MOVE_LEFT_PAD] = J(13);    // button 0
    KeyMap[KEY_ALT_FPS_MOVE_RIGHT_PAD] = J(14);   // button 1
    // The stick steers fully once past the threshold: a reading of 0.201 gives 1, not 0.201. In
    // the second case it also overrides the held left button. Each invert setting affects only its
    // own source, as the pair with x at 0 and invertKeys set shows.
    struct Case {
        int16_t raw;  // 7864 reads 0.200, 7896 reads 0.201
        bool left, right;
        int32_t invertKeys, invertStick;
        float steering;
    } cases[] = {
        {7864, true, false, 0, 0, -1},  {7896, true, false, 0, 0, 1},   {-7896, false, true, 0, 0, -1},
        {-7864, false, true, 0, 0, 1},  {7896, false, false, 0, 1, -1}, {-7896, false, false, 0, 1, 1},
        {0, false, true, 1, 0, -1},     {0, true, false, 1, 1, 1},      {0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.raw);
        SDL_JoystickSetVirtualButton(pad, 0, c.left);
        SDL_JoystickSetVirtualButton(pad, 1, c.right);
        // The steering reads the polled state, so the new axis and button values count only after
        // this Update().
        controls->Update();
        EXPECT_FLOAT_EQ(ShipSteeringFromPad(c.invertKeys, c.invertStick), c.steering)
            << c.raw << " axis " << GetAxisValue(J(1)) << " buttons " << c.left << c.right;
    }
    KeyMap[KEY_FPS_MOVE_LEFT_PAD] = savedStick;
    KeyMap[KEY_ALT_FPS_MOVE_LEFT_PAD] = savedLeft;
    KeyMap[KEY_ALT_FPS_MOVE_RIGHT_PAD] = savedRight;
    DestroyUserControls();
}

// AcquireJoystick must drop a pad that has gone and pick up one that arrives later. In between,
// Update() has to run with a null m_Joystick and without a box.
TEST_F(PadWorld, UnplugLetsThePadGoAndPlugTakesItAgain) {
    CUserControls controls;
    ASSERT_NE(controls.m_Joystick, nullptr);
    SDL_JoystickClose(pad);
    // Cleared so that TearDown does not close the handle a second time.
    pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    controls.AcquireJoystick();  // the device change of the unplugging
    EXPECT_EQ(controls.m_Joystick, nullptr);
    controls.Update();
    EXPECT_TRUE(GetBoxRecord().empty());

    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(index, 0);
    pad = SDL_JoystickOpen(index);
    // The new device has a new instance ID; TearDown needs it to detach the right one.
    instance = SDL_JoystickInstanceID(pad);
    controls.AcquireJoystick();
    EXPECT_NE(controls.m_Joystick, nullptr);
    bool detected = false;
    for (const SLogEntry& e : GetLogEntries()) detected |= e.text == "Joystick detected";
    EXPECT_TRUE(detected);
}

// The last argument is the dead zone in ten-thousandths: 500 is 5%, about 1638 raw counts. What
// lies beyond it is stretched over the full range, so 16384 gives (16384 - 1638) / (32767 - 1638)
// * 1000 = 473.7, rounded to 474. With no dead zone the same reading gives 500.
TEST(PadAxisScale, DeadZoneAndRange) {
    struct Case {
        int32_t raw, want;
    } cases[] = {{0, 0}, {1000, 0}, {-1638, 0}, {32767, 1000}, {-32768, -1000}, {16384, 474}, {-16384, -474}};
    for (const Case& c : cases) EXPECT_EQ(ScaleJoystickAxis(c.raw, -1000, 1000, 500), c.want) << c.raw;
    EXPECT_EQ(ScaleJoystickAxis(16384, -1000, 1000, 0), 500);
}

}  // namespace

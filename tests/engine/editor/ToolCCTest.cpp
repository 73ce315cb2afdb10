// The camera-controller tools: their bindings from the key map, walking by time,
// the keys' release rule, looking, jumping, and the third-person tool's guard,
// ramps, sticks and the character's directions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ramp.h"
#include "engine/core/UserControls.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/ToolCCFirstPerson.h"
#include "engine/editor/ToolCCThirdPerson.h"
#include "platform/Boxes.h"
#include "platform/InputDevices.h"
#include "platform/VirtualKeys.h"
#include "support/KeyEvents.h"
#include "support/ObjectWorld.h"

namespace {

// Builds a relative mouse move: dx and dy are pixel steps since the last event, not a position.
// The fields not set here keep the defaults of SInputEvent.
SInputEvent Move(int dx, int dy) {
    SInputEvent e;
    e.code = INPUT_CODE_MOUSE_MOVE;
    e.kind = INPUT_KIND_MOVE;
    e.dx = dx, e.dy = dy;
    return e;
}

// What the third-person tool drives, counting what it is told.
class Walker : public CControllableCharacter {
public:
    Walker() : CControllableCharacter(0) {}
    void PrimaryAction() override { ++primary; }
    void Jump() override { ++jumps; }
    void Move(float speed) override { lastSpeed = speed; }
    void SecondaryAction() override { ++secondary; }
    int primary = 0, secondary = 0, jumps = 0;
    // Starts at -1, a speed the tests never expect, so a character told to stand (0) differs from
    // one that was told nothing.
    float lastSpeed = -1;
};

// Fixture that replaces the real keyboard with the array keys. The tools get input in two ways, by
// dispatched events and by asking for the keyboard state, and a test can drive either one alone:
// Press and Release change both, while writing to keys changes just the state.
class CameraTools : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        LoadControlsFrom(VORTIZEN_SOURCE_DIR "/assets/data/Controls.cfg");
        keys.fill(0);
        ResetInputState();
        // The source captures this and reads keys at call time, so later changes to the array are
        // seen at once. TearDown has to clear it before the fixture goes away, or it would read a
        // destroyed array.
        SetKeyboardStateSource([this](uint8_t state[256]) { std::memcpy(state, keys.data(), 256); });
        JoystickInUse = 0;
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    }
    void TearDown() override {
        SetKeyboardStateSource({});
        ObjectWorld::TearDown();
        SetBoxPolicy({});
        MouseInvertFlags = 0;
    }
    // Sets the state before sending the event, so a handler that asks for the keyboard state
    // already finds the key down. 0x80 is the bit that marks a held key. The result is that of the
    // dispatch: 1 if a tool consumed the event, 0 if not.
    int Press(uint32_t vk) {
        keys[vk] = 0x80;
        return DispatchInput(KeyEvent(vk, true));
    }
    // Clears the state first, for the same reason: when the release is handled, only the other
    // keys still count as held.
    int Release(uint32_t vk) {
        keys[vk] = 0;
        return DispatchInput(KeyEvent(vk, false));
    }
    // Splits the time into equal frames and, in each, moves the clock before the objects and the
    // objects before the views. Run(1000, 10) makes ten steps of 0.1 s. The cast to double
    // matters: in integers 20 / 1 / 1000 would be 0 and time would stand still.
    void Run(int milliseconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            Advance(double(milliseconds) / frames / 1000);
            FrameMoveAllObjects();
            UpdateCameraViews();
        }
    }
    // Returns (action, code) pairs in the tool's own order, so the comparisons also fail on a
    // changed order, a missing entry or a repeated one.
    static std::vector<std::pair<int32_t, int32_t>> Bindings(const CTool* tool) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const SKeyBinding& b : tool->m_Bindings) {
            EXPECT_EQ(b.requiredFlags, 0);
            out.emplace_back(b.action, b.code);
        }
        return out;
    }
    static int32_t Pad(const char* name) { return KeyCodeFromName(name, "test"); }

    std::array<uint8_t, 256> keys{};
    CCamera* camera = nullptr;
};

TEST_F(CameraTools, FirstPersonBindingsComeFromTheKeyMap) {
    CCamera::SetCameraMode(camera, nullptr, CC_FIRST_PERSON, nullptr, nullptr);
    CTool* tool = FindTool(TOOL_CC_FIRST_PERSON);
    ASSERT_NE(tool, nullptr);
    // The tool hangs under the same parent as the camera, which is the controller that the mode
    // change put there.
    EXPECT_EQ(tool->m_Parent, camera->m_Parent);
    using B = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Bindings(tool), (B{{8, VK_LEFT},
                                 {9, VK_RIGHT},
                                 {6, VK_UP},
                                 {7, VK_DOWN},
                                 {84, VK_SPACE},
                                 {85, VK_LBUTTON},
                                 {87, 'B'},
                                 {19, 0x200}}));
}

TEST_F(CameraTools, ThirdPersonBindingsTakeKeyboardThenPad) {
    CCamera::SetCameraMode(camera, new Walker, CC_THIRD_PERSON, nullptr, nullptr);
    CTool* tool = FindTool(TOOL_CC_THIRD_PERSON);
    ASSERT_NE(tool, nullptr);
    using B = std::vector<std::pair<int32_t, int32_t>>;
    // The repeated X ROT and Y ROT pairs are expected: a binding that resolves to the same code
    // twice is kept twice, not merged.
    EXPECT_EQ(Bindings(tool), (B{{87, 'B'},
                                 {87, Pad("BUTTON 2")},
                                 {84, VK_SPACE},
                                 {84, Pad("BUTTON 0")},
                                 {85, VK_LBUTTON},
                                 {85, Pad("BUTTON 5")},
                                 {19, 0x200},
                                 {27, Pad("X ROT")},
                                 {27, Pad("X ROT")},
                                 {28, Pad("Y ROT")},
                                 {28, Pad("Y ROT")},
                                 {91, 'P'},
                                 {91, Pad("BUTTON 7")},
                                 {99, VK_RETURN},
                                 {99, Pad("BUTTON 1")}}));
}

TEST_F(CameraTools, FirstPersonWalksByTimeWhateverTheFrameRate) {
    CCamera::SetCameraMode(camera, nullptr, CC_FIRST_PERSON, nullptr, nullptr);
    // Movement keys are heard but not consumed: older tools hear them too.
    EXPECT_EQ(Press(VK_UP), 0);
    Run(1000, 10);
    // Ahead is the controller's -z row's opposite: the view's +z.
    EXPECT_NEAR(camera->m_World.m[3][2], FIRST_PERSON_SPEED, 1e-3f);
    // The second run adds to the first, hence twice the speed in total: one second in 10 steps and
    // one in 100 must cover the same distance.
    Run(1000, 100);
    EXPECT_NEAR(camera->m_World.m[3][2], 2 * FIRST_PERSON_SPEED, 1e-3f);
    EXPECT_FLOAT_EQ(camera->m_World.m[3][1], 5);
    // Strafing right moves along the view's x axis.
    Release(VK_UP);
    Press(VK_RIGHT);
    Run(500, 25);
    EXPECT_NEAR(camera->m_World.m[3][0], FIRST_PERSON_SPEED / 2, 1e-3f);
    Release(VK_RIGHT);
    // No key is held now, so half a second more must leave x where it was.
    Run(500, 5);
    EXPECT_NEAR(camera->m_World.m[3][0], FIRST_PERSON_SPEED / 2, 1e-3f);
}

TEST_F(CameraTools, FirstPersonReleaseKeepsTheInputWhileTheOppositeKeyIsDown) {
    CCamera::SetCameraMode(camera, nullptr, CC_FIRST_PERSON, nullptr, nullptr);
    auto* tool = static_cast<CToolCCFirstPerson*>(FindTool(TOOL_CC_FIRST_PERSON));
    Press(VK_UP);
    Press(VK_DOWN);
    // The forward key was down first, and pressing the back key on top of it does not turn the
    // input round.
    EXPECT_EQ(tool->m_Forward, 1);
    Release(VK_UP);  // the back key is still down: the input stays
    EXPECT_EQ(tool->m_Forward, 1);
    Release(VK_DOWN);
    EXPECT_EQ(tool->m_Forward, 0);
    // Marks the back key as held without sending an event. The -1 below can therefore come only
    // from the tool asking for the keyboard state.
    keys[VK_DOWN] = 0x80;
    Press(VK_UP);
    Release(VK_UP);
    EXPECT_EQ(tool->m_Forward, -1);  // released while the back key is held
    keys[VK_DOWN] = 0;
    Release(VK_DOWN);
    EXPECT_EQ(tool->m_Forward, 0);
    // Fire buttons are held flags, consumed.
    EXPECT_EQ(Press(VK_SPACE), 1);
    EXPECT_EQ(tool->m_PrimaryHeld, 1);
    EXPECT_EQ(Release(VK_SPACE), 1);
    EXPECT_EQ(tool->m_PrimaryHeld, 0);
}

TEST_F(CameraTools, FirstPersonLooksWithTheMouse) {
    CCamera::SetCameraMode(camera, nullptr, CC_FIRST_PERSON, nullptr, nullptr);
    Matrix before = camera->GetControllerMatrix();
    EXPECT_EQ(DispatchInput(Move(100, 0)), 1);
    Matrix after = camera->GetControllerMatrix();
    // 0.0035 radians a pixel about the world's y axis.
    EXPECT_NEAR(MatrixHeading(after) - MatrixHeading(before), -0.35f, 1e-4f);
    DispatchInput(Move(0, -100));
    EXPECT_NEAR(MatrixPitch(camera->GetControllerMatrix()), -0.35f, 1e-4f);
    // A tool whose owner is no first-person controller handles nothing.
    CToolCCFirstPerson stray(nullptr);
    // The stray tool lives on the stack and is destroyed at the end of the test body, before
    // TearDown runs. Its handler is called directly, so no other tool can answer for it.
    CTool::BringToFront(&stray);
    EXPECT_EQ(stray.HandleAction(CC_ACTION_LOOK, Move(5, 5)), 0);
    EXPECT_EQ(stray.HandleAction(CC_ACTION_JUMP, KeyEvent('B', true)), 0);
}

TEST_F(CameraTools, ThirdPersonActsOnlyForAControllableCharacter) {
    auto* plain = new CGameObject(0);
    CCamera::SetCameraMode(camera, plain, CC_THIRD_PERSON, nullptr, nullptr);
    // A plain CGameObject is not a CControllableCharacter, so the tool is there but lets both the
    // key and the mouse move pass.
    EXPECT_EQ(Press('B'), 0);
    EXPECT_EQ(DispatchInput(Move(10, 10)), 0);
    CCamera::SetCameraMode(camera, nullptr, -1, nullptr, nullptr);
    // Deletions are carried out at the pump, so what the first mode left behind is gone before the
    // walker gets its own tool.
    Pump();

    auto* walker = new Walker;
    CCamera::SetCameraMode(camera, walker, CC_THIRD_PERSON, nullptr, nullptr);
    EXPECT_EQ(Press('B'), 1);
    // The release is consumed too but must not act again: the jump count below stays at 1.
    EXPECT_EQ(Release('B'), 1);
    EXPECT_EQ(Press(VK_SPACE), 1);
    EXPECT_EQ(Press(VK_LBUTTON), 1);
    EXPECT_EQ(Press(VK_RETURN), 1);  // consumed, no effect
    EXPECT_EQ(walker->jumps, 1);
    EXPECT_EQ(walker->primary, 1);
    EXPECT_EQ(walker->secondary, 1);
}

TEST_F(CameraTools, ThirdPersonRampsTurnTheViewWithinThePitchRange) {
    auto* walker = new Walker;
    CCamera::SetCameraMode(camera, walker, CC_THIRD_PERSON, nullptr, nullptr);
    auto* tool = static_cast<CToolCCThirdPerson*>(FindTool(TOOL_CC_THIRD_PERSON));
    CRamp* yaw = tool->YawRamp();
    CRamp* pitch = tool->PitchRamp();
    ASSERT_NE(yaw, nullptr);
    ASSERT_NE(pitch, nullptr);
    EXPECT_FLOAT_EQ(yaw->GetValue(), 3.14159265f);
    EXPECT_FLOAT_EQ(pitch->GetValue(), -0.19634955f);
    DispatchInput(Move(100, 0));
    // No frame has run yet, so the event itself moves the value by 100 x 0.0035 = 0.35 and sets
    // the target twice as far, 0.7. The ramp covers the rest over the next frames.
    EXPECT_NEAR(yaw->GetValue(), 3.14159265f + 0.35f, 1e-5f);
    EXPECT_NEAR(yaw->GetTarget(), 3.14159265f + 0.7f, 1e-5f);
    MouseInvertFlags = 1;
    DispatchInput(Move(100, 0));
    EXPECT_NEAR(yaw->GetValue(), 3.14159265f, 1e-5f);  // turned back
    // The huge moves push against both ends of the range, and the last starts from wherever they
    // left the pitch. The frames in between let the ramp travel, so a target beyond the limits
    // would show up as well.
    for (int dy : {100000, -100000, 300}) {
        DispatchInput(Move(0, dy));
        Run(200, 4);
        EXPECT_GE(pitch->GetValue(), THIRD_PERSON_PITCH_MIN);
        EXPECT_LE(pitch->GetValue(), THIRD_PERSON_PITCH_MAX);
    }
    // The controller's matrix follows the ramps: a view facing -z turned by yaw, then pitch.
    Matrix want = BuildLookAtMatrix(Vector3{}, Vector3{0, 0, -1});
    // Yaw has to come before pitch, since rotations do not commute. The ramp values are taken
    // before the last frame, so the match also relies on the ramps having settled by then.
    RotateMatrixAxes(&want, 0, yaw->GetValue(), 0);
    RotateMatrixAxes(&want, pitch->GetValue(), 0, 0);
    Run(20, 1);
    // Only the 3 x 3 rotation part is compared; the position is left out.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(static_cast<CCameraController*>(camera->m_Parent)->m_ControllerMatrix.m[i][j],
                        want.m[i][j], 1e-3f);
}

TEST_F(CameraTools, ThirdPersonSticksHaveADeadZone) {
    auto* walker = new Walker;
    CCamera::SetCameraMode(camera, walker, CC_THIRD_PERSON, nullptr, nullptr);
    auto* tool = static_cast<CToolCCThirdPerson*>(FindTool(TOOL_CC_THIRD_PERSON));
    struct {
        float axis;
        float rate;
    } const cases[] = {{0.15f, 0}, {-0.2f, 0}, {0.5f, 0.5f}, {-1, -1}};
    for (const auto& c : cases) {
        SInputEvent e;
        e.code = uint32_t(Pad("X ROT"));
        e.kind = INPUT_KIND_AXIS;
        e.axisValue = c.axis;
        EXPECT_EQ(DispatchInput(e), 1);
        EXPECT_EQ(tool->m_YawRate, c.rate) << c.axis;
    }
    // A held stick turns the yaw target by 3 radians a second at full deflection.
    float start = tool->YawRamp()->GetValue();
    // 0.1 s at 3 radians a second moves the target by 0.3. The value trails behind it, so the
    // check asks for just over 0.1.
    Run(100, 5);
    EXPECT_LT(tool->YawRamp()->GetValue(), start - 0.1f);
}

TEST_F(CameraTools, ThirdPersonWalksTheCharacterByTheMovementKeys) {
    auto* walker = new Walker;
    walker->m_Speed = 4;
    CCamera::SetCameraMode(camera, walker, CC_THIRD_PERSON, nullptr, nullptr);
    struct {
        std::vector<uint32_t> held;
        float direction;  // -1: stands
    } const cases[] = {
        {{VK_UP, VK_LEFT}, 1.75f},
        {{'W', 'D'}, 0.25f},
        {{VK_DOWN, 'A'}, 1.25f},
        {{'S', VK_RIGHT}, 0.75f},
        {{VK_LEFT}, 1.5f},
        {{'D'}, 0.5f},
        {{'W'}, 0},
        {{VK_DOWN}, 1},
        {{}, -1},
    };
    // Directions count in half turns, clockwise from ahead: right 0.5, back 1, left 1.5. Ahead
    // with left lies between 1.5 and a full turn of 2, so it is 1.75 and not the plain mean of 0
    // and 1.5.
    for (const auto& c : cases) {
        keys.fill(0);
        // No events are sent: the tool finds the movement keys by asking for the keyboard state
        // each frame.
        for (uint32_t k : c.held) keys[k] = 0x80;
        walker->m_Direction = 99;
        Run(20, 1);
        if (c.direction < 0) {
            // Standing is told as speed 0, replacing the 4 of the case before, while the direction
            // keeps its marker 99 because the tool must not touch it.
            EXPECT_EQ(walker->lastSpeed, 0);
            EXPECT_EQ(walker->m_Direction, 99);
        } else {
            EXPECT_EQ(walker->m_Direction, c.direction);
            EXPECT_EQ(walker->lastSpeed, 4);
        }
    }
    // With the pad in use the stick slots of the default map are no axes (they
    // read 0, without a box each frame) and the buttons decide: the hat's start
    // state reads as up, the forward button.
    JoystickInUse = 1;
    // The last case left no key held and the direction at 99, so the 0 and the speed 4 below come
    // from the pad. Emptying the record first makes it show just the boxes of this one frame.
    ClearBoxRecord();
    Run(20, 1);
    EXPECT_EQ(walker->m_Direction, 0);
    EXPECT_EQ(walker->lastSpeed, 4);
    EXPECT_TRUE(GetBoxRecord().empty());
}

}  // namespace

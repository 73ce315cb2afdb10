/*
 * Turns a camera about a character and drives that character from keyboard, mouse or pad. Yaw and
 * pitch live in two child ramps: mouse events push them directly, while stick events only store a
 * rate that FrameMove applies over time. FrameMove then builds the controller's matrix from the
 * ramps and, in the same pass, polls the movement keys or pad and tells the character to move or
 * stand. Character() guards both entry points, so without a character neither the camera nor the
 * ramps change.
 */
#include "engine/editor/ToolCCThirdPerson.h"

#include <cmath>

#include "engine/core/GameInterface.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/ToolCCFirstPerson.h"

uint32_t MouseInvertFlags = 0;

namespace {

constexpr float PI = 3.14159265f;
constexpr float PITCH_LOOK_RATE = 0.0025f;
constexpr float STICK_DEAD_ZONE = 0.2f;
constexpr float STICK_TURN_RATE = 3;  // radians per second at full deflection

// The axis value of a key-map code; 0 for a code that is no axis (the default
// map puts the D-pad on the forward slot), so no box is raised every frame.
float AxisOf(int32_t code) {
    int32_t n = code >> INPUT_JOYSTICK_SHIFT;
    return n >= 1 && n <= 6 ? GetAxisValue(code) : 0.0f;
}

// Takes a mask and not a bit number: callers pass 1 for yaw and 2 for pitch.
float Inverted(float value, uint32_t bit) {
    return (MouseInvertFlags & bit) ? -value : value;
}

}  // namespace

CToolCCThirdPerson::CToolCCThirdPerson(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    // The ramps are not kept in fields. YawRamp and PitchRamp look them up among the children by
    // these ids, so an id must stay the same in both places.
    auto* yaw = new CRampTarget(THIRD_PERSON_YAW_RAMP, this);
    // The bounds are the lowest and highest finite floats, so yaw can go on turning past a full
    // circle. Pitch is held to its range, about -80 to -5.6 degrees.
    yaw->Setup(-3.4028235e38f, 3.4028235e38f, 3, PI);
    auto* pitch = new CRampTarget(THIRD_PERSON_PITCH_RAMP, this);
    pitch->Setup(THIRD_PERSON_PITCH_MIN, THIRD_PERSON_PITCH_MAX, 3, -0.19634955f);
    AddKeyMapBindings({{CC_ACTION_JUMP, KEY_FPS_JUMP_KM},
                       {CC_ACTION_JUMP, KEY_FPS_JUMP_PAD},
                       {CC_ACTION_PRIMARY, KEY_FPS_PRIMARY_FIRE_KM},
                       {CC_ACTION_PRIMARY, KEY_FPS_PRIMARY_FIRE_PAD},
                       {CC_ACTION_SECONDARY, KEY_FPS_SECONDARY_FIRE_KM},
                       {CC_ACTION_SECONDARY, KEY_FPS_SECONDARY_FIRE_PAD}});
    AddBinding(CC_ACTION_LOOK, INPUT_CODE_MOUSE_MOVE, 0);
    AddKeyMapBindings({{CC_ACTION_YAW_STICK, KEY_FPS_ROTATE_LEFT_PAD},
                       {CC_ACTION_YAW_STICK, KEY_FPS_ROTATE_RIGHT_PAD},
                       {CC_ACTION_PITCH_STICK, KEY_FPS_ROTATE_UP_PAD},
                       {CC_ACTION_PITCH_STICK, KEY_FPS_ROTATE_DOWN_PAD},
                       {CC_ACTION_PAUSE, KEY_FPS_START_KM},
                       {CC_ACTION_PAUSE, KEY_FPS_START_PAD},
                       {CC_ACTION_ACTION, KEY_FPS_ACTION_KM},
                       {CC_ACTION_ACTION, KEY_FPS_ACTION_PAD}});
}

CCCThirdPerson* CToolCCThirdPerson::Controller() const {
    return AsObjectType<CCCThirdPerson>(m_Parent, CC_THIRD_PERSON);
}

// The class flag is what makes the cast valid, so a class that answers
// CLASS_CONTROLLABLE_CHARACTER must derive from CControllableCharacter.
CControllableCharacter* CToolCCThirdPerson::Character() const {
    CCCThirdPerson* controller = Controller();
    CGameObject* target = controller ? controller->Target() : nullptr;
    return target && (target->GetClassFlags() & CLASS_CONTROLLABLE_CHARACTER)
               ? static_cast<CControllableCharacter*>(target)
               : nullptr;
}

CRamp* CToolCCThirdPerson::YawRamp() const {
    return static_cast<CRamp*>(
        FindChild(const_cast<CToolCCThirdPerson*>(this), THIRD_PERSON_YAW_RAMP, RAMP_TARGET));
}

CRamp* CToolCCThirdPerson::PitchRamp() const {
    return static_cast<CRamp*>(
        FindChild(const_cast<CToolCCThirdPerson*>(this), THIRD_PERSON_PITCH_RAMP, RAMP_TARGET));
}

int CToolCCThirdPerson::HandleAction(int32_t action, const SInputEvent& event) {
    CControllableCharacter* character = Character();
    if (!character) return 0;
    const bool press = event.kind == INPUT_KIND_DOWN;
    auto look = [](CRamp* ramp, float d) {
        if (!ramp) return;
        // The value moves at once and the target is then set a further d ahead, because GetValue
        // is read again. Within the bounds, a value of 1.0 and a d of 0.1 give a value of 1.1 and
        // a target of 1.2.
        ramp->SetValue(ramp->GetValue() + d);
        ramp->SetTarget(ramp->GetValue() + d, 0);
    };
    auto stick = [](float v, uint32_t bit) {
        // Small deflections become exactly 0, which FrameMove takes as no turning; without this a
        // stick resting slightly off centre would keep the camera drifting. Beyond the zone the
        // value is not rescaled: 0.2 gives 0 and 0.5 gives 0.5.
        return std::fabs(v) <= STICK_DEAD_ZONE ? 0.0f : Inverted(v, bit);
    };
    switch (action) {
        case CC_ACTION_LOOK:
            look(YawRamp(), Inverted(float(event.dx) * CC_LOOK_RATE, 1));
            look(PitchRamp(), Inverted(float(event.dy) * PITCH_LOOK_RATE, 2));
            break;
        case CC_ACTION_YAW_STICK:
            // The rate is kept between events, so a stick held still goes on turning the camera
            // until an event inside the dead zone sets it to 0.
            m_YawRate = stick(event.axisValue, 1);
            break;
        case CC_ACTION_PITCH_STICK:
            m_PitchRate = stick(event.axisValue, 2);
            break;
        case CC_ACTION_PRIMARY:
            if (press) character->PrimaryAction();
            break;
        case CC_ACTION_SECONDARY:
            if (press) character->SecondaryAction();
            break;
        case CC_ACTION_JUMP:
            if (press) character->Jump();
            break;
        case CC_ACTION_PAUSE:
            if (press) TogglePause();
            break;
        default:
            break;
    }
    return 1;
}

float CToolCCThirdPerson::KeyboardDirection() {
    const bool forward = IsKeyPressed(KEY_FPS_MOVE_FORWARD_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_FORWARD_KM);
    const bool back = IsKeyPressed(KEY_FPS_MOVE_BACK_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_BACK_KM);
    const bool left = IsKeyPressed(KEY_FPS_MOVE_LEFT_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_LEFT_KM);
    const bool right = IsKeyPressed(KEY_FPS_MOVE_RIGHT_KM) || IsKeyPressed(KEY_ALT_FPS_MOVE_RIGHT_KM);
    // The first rule that holds wins, so the pairs must stand before the single keys: forward with
    // left has to give 1.75, not the 1.5 of left alone. With left and right both down left wins,
    // and with forward and back both down forward wins.
    const struct {
        bool holds;
        float direction;
    } rules[] = {{forward && left, 1.75f},
                 {forward && right, 0.25f},
                 {back && left, 1.25f},
                 {back && right, 0.75f},
                 {left, 1.5f},
                 {right, 0.5f},
                 {forward, 0},
                 {back, 1}};
    for (const auto& r : rules)
        if (r.holds) return r.direction;
    // Directions here run from 0 to 1.75, and 0 means ahead, so only a negative number can stand
    // for no key.
    return -1;
}

void CToolCCThirdPerson::FrameMove() {
    CControllableCharacter* character = Character();
    CRamp* yaw = YawRamp();
    CRamp* pitch = PitchRamp();
    if (!character || !yaw || !pitch) return;
    float dt = m_Timer ? m_Timer->GetFrameDelta() : 0.0f;
    // The turn starts from the ramp's current value and scales with time: full deflection over a
    // frame of 1/60 second asks for 3 / 60 = 0.05 radians.
    if (m_YawRate != 0) yaw->SetTarget(yaw->GetValue() + m_YawRate * dt * STICK_TURN_RATE, 0);
    if (m_PitchRate != 0) pitch->SetTarget(pitch->GetValue() + m_PitchRate * dt * STICK_TURN_RATE, 0);
    // The matrix is built anew from a fixed view along -z each frame, so rounding errors do not
    // pile up. Yaw goes in before pitch; rotations do not commute, so swapping them would change
    // the view.
    Matrix m = BuildLookAtMatrix(Vector3{}, Vector3{0, 0, -1});
    RotateMatrixAxes(&m, 0, yaw->GetValue(), 0);
    RotateMatrixAxes(&m, pitch->GetValue(), 0, 0);
    // Controller() needs no null test here, since Character() has already found its target through
    // it.
    Controller()->SetControllerMatrix(m);

    if (!JoystickInUse) {
        float direction = KeyboardDirection();
        if (direction < 0) {
            // Standing still leaves m_Direction alone, so the last heading is kept.
            character->Move(0);
        } else {
            character->m_Direction = direction;
            character->Move(character->m_Speed);
        }
        return;
    }
    float f = AxisOf(KeyMap[KEY_FPS_MOVE_FORWARD_PAD]), l = AxisOf(KeyMap[KEY_FPS_MOVE_LEFT_PAD]);
    // A diagonal push can have a length of up to about 1.41; the cap keeps it from moving the
    // character faster than its own speed.
    float magnitude = std::min(std::sqrt(f * f + l * l), 1.0f);
    if (magnitude > STICK_DEAD_ZONE) {
        // Maps the stick to half turns: f of -1 gives 0 (ahead), l of 1 gives 0.5 (right) and f of
        // 1 gives 1 (behind). Ahead and left comes out as -0.25, the same heading as 1.75 one full
        // turn on.
        character->m_Direction = (std::atan2(f, l) + PI / 2) / PI;
        character->Move(character->m_Speed * magnitude);
        return;
    }
    // Reached only when the stick is inside the dead zone, so the stick has priority over the
    // buttons. The first pressed button in table order decides, with the diagonal slots first.
    const struct {
        int slot;
        float direction;
    } buttons[] = {{KEY_FPS_MOVE_FORWARD_LEFT_PAD, 1.75f}, {KEY_FPS_MOVE_FORWARD_RIGHT_PAD, 0.25f},
                   {KEY_FPS_MOVE_BACK_LEFT_PAD, 1.25f},    {KEY_FPS_MOVE_BACK_RIGHT_PAD, 0.75f},
                   {KEY_ALT_FPS_MOVE_LEFT_PAD, 1.5f},      {KEY_ALT_FPS_MOVE_RIGHT_PAD, 0.5f},
                   {KEY_ALT_FPS_MOVE_FORWARD_PAD, 0},      {KEY_ALT_FPS_MOVE_BACK_PAD, 1}};
    for (const auto& b : buttons)
        if (IsButtonPressed(KeyMap[b.slot])) {
            character->m_Direction = b.direction;
            character->Move(character->m_Speed);
            return;
        }
    character->Move(0);
}

void CreateToolCCThirdPerson(const SToolRequest& request) {
    new CToolCCThirdPerson(request.owner);
}

#pragma once
// CToolCCThirdPerson: the input of the third-person camera controller: the mouse
// and the right stick turn the camera about a controllable character, and the
// movement keys or the left stick, jump and the two actions drive the character.
// Made by its controller and its child. No class of this program is a
// controllable character, so the tool finds nothing to drive. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Tool.h"

class CCCThirdPerson;
class CRamp;

// What the third-person tool drives: an object answering the class flag
// CLASS_CONTROLLABLE_CHARACTER.
class CControllableCharacter : public CGameObject {
public:
    explicit CControllableCharacter(uint32_t constructionFlags) : CGameObject(constructionFlags) {}
    uint32_t GetClassFlags() override { return CLASS_CONTROLLABLE_CHARACTER; }
    virtual void PrimaryAction() = 0;
    virtual void Jump() = 0;
    // Moves along the direction at the speed (0: stands).
    virtual void Move(float speed) = 0;
    virtual void SecondaryAction() = 0;

    float m_Direction = 0;  // a fraction of a half turn: 0 ahead, 0.5 right, 1 behind, 1.5 left
    float m_Speed = 1;      // its own speed
};

// Bit 0 inverts the look left and right, bit 1 up and down (mouse and stick).
// Nothing in this program sets either bit.
extern uint32_t MouseInvertFlags;

// The ramp ids of the tool's yaw and pitch, and the pitch's range (radians).
enum : uint32_t { THIRD_PERSON_YAW_RAMP = 1, THIRD_PERSON_PITCH_RAMP = 2 };
constexpr float THIRD_PERSON_PITCH_MIN = -1.3962634f, THIRD_PERSON_PITCH_MAX = -0.09817477f;

class CToolCCThirdPerson : public CTool {
public:
    // Child of the owner; the two ramps; the bindings, keyboard code then pad code
    // for each action that has both.
    explicit CToolCCThirdPerson(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_CC_THIRD_PERSON; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // Turns the controller's matrix by the ramps and moves the character.
    void FrameMove() override;
    // Only while the owner is a third-person controller following a controllable
    // character; then every action is consumed.
    int HandleAction(int32_t action, const SInputEvent& event) override;

    CCCThirdPerson* Controller() const;
    CControllableCharacter* Character() const;  // null unless the guard holds
    CRamp* YawRamp() const;
    CRamp* PitchRamp() const;
    // The character's direction from the movement keys down, or -1 for none.
    static float KeyboardDirection();

    float m_YawRate = 0, m_PitchRate = 0;  // stick values
};

// The tool factory's maker for TOOL_CC_THIRD_PERSON.
void CreateToolCCThirdPerson(const SToolRequest& request);

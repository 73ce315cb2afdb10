#pragma once
// CToolCCFirstPerson: the input of the first-person camera controller: walk and
// strafe with the key map's FPS movement keys, look with the mouse, jump. Made by
// its controller and its child. Main thread.

#include <cstdint>

#include "engine/core/Tool.h"

class CCCFirstPerson;

enum : int32_t {
    CC_ACTION_FORWARD = 6,
    CC_ACTION_BACK = 7,
    CC_ACTION_STRAFE_LEFT = 8,
    CC_ACTION_STRAFE_RIGHT = 9,
    CC_ACTION_LOOK = 19,
    CC_ACTION_YAW_STICK = 27,
    CC_ACTION_PITCH_STICK = 28,
    CC_ACTION_PRIMARY = 84,
    CC_ACTION_SECONDARY = 85,
    CC_ACTION_JUMP = 87,
    CC_ACTION_PAUSE = 91,
    CC_ACTION_ACTION = 99,
};

// Look speed of the mouse (radians per pixel) and the walking speed (world units
// per second of the tool timer).
constexpr float CC_LOOK_RATE = 0.0035f;
constexpr float FIRST_PERSON_SPEED = 60;

class CToolCCFirstPerson : public CTool {
public:
    // Child of the owner; its eight bindings from the key map.
    explicit CToolCCFirstPerson(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_CC_FIRST_PERSON; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // Walks the controller's matrix while a movement input is held.
    void FrameMove() override;
    // Only while the owner is a first-person controller; movement is not consumed.
    int HandleAction(int32_t action, const SInputEvent& event) override;

    CCCFirstPerson* Controller() const;

    float m_Strafe = 0;   // -1, 0 or 1
    float m_Forward = 0;  // -1 (along -z, ahead), 0 or 1
    int32_t m_PrimaryHeld = 0, m_SecondaryHeld = 0;
    float m_LastPrimaryFire = -0.05f, m_LastSecondaryFire = -0.5f;
};

// The tool factory's maker for TOOL_CC_FIRST_PERSON.
void CreateToolCCFirstPerson(const SToolRequest& request);

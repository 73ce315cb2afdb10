#pragma once
// The input devices: keyboard and mouse buttons by comparing the keyboard state
// from frame to frame, mouse motion, double-clicks, wheel, key-down and character
// messages from the window, and one pad polled each frame. Each input becomes an
// SInputEvent handed to DispatchInput (Tool.h). The key map "Controls.cfg" names
// the 42 slots whose codes the tools copy into their bindings. Main thread.

#include <cstdint>
#include <vector>

#include "engine/core/InputTypes.h"
#include "platform/InputDevices.h"
#include "platform/WinTypes.h"

// The key-map slots, in the order of "Controls.cfg"'s names (KeyMapSlotNames).
enum : int {
    KEY_PRIMARY_SELECT_KM = 0,
    KEY_SECONDARY_SELECT_KM,
    KEY_RTS_STRAFE_LEFT_KM,
    KEY_RTS_STRAFE_RIGHT_KM,
    KEY_RTS_STRAFE_FORWARD_KM,
    KEY_RTS_STRAFE_BACK_KM,
    KEY_FPS_MOVE_LEFT_KM,
    KEY_FPS_MOVE_RIGHT_KM,
    KEY_FPS_MOVE_FORWARD_KM,
    KEY_FPS_MOVE_BACK_KM,
    KEY_ALT_FPS_MOVE_LEFT_KM,
    KEY_ALT_FPS_MOVE_RIGHT_KM,
    KEY_ALT_FPS_MOVE_FORWARD_KM,
    KEY_ALT_FPS_MOVE_BACK_KM,
    KEY_FPS_PRIMARY_FIRE_KM,
    KEY_FPS_SECONDARY_FIRE_KM,
    KEY_FPS_JUMP_KM,
    KEY_FPS_START_KM,
    KEY_FPS_ACTION_KM,
    KEY_FPS_MOVE_LEFT_PAD,
    KEY_FPS_MOVE_RIGHT_PAD,
    KEY_FPS_MOVE_FORWARD_PAD,
    KEY_FPS_MOVE_BACK_PAD,
    KEY_ALT_FPS_MOVE_LEFT_PAD,
    KEY_ALT_FPS_MOVE_RIGHT_PAD,
    KEY_ALT_FPS_MOVE_FORWARD_PAD,
    KEY_ALT_FPS_MOVE_BACK_PAD,
    KEY_FPS_MOVE_FORWARD_LEFT_PAD,
    KEY_FPS_MOVE_FORWARD_RIGHT_PAD,
    KEY_FPS_MOVE_BACK_LEFT_PAD,
    KEY_FPS_MOVE_BACK_RIGHT_PAD,
    KEY_FPS_PRIMARY_FIRE_PAD,
    KEY_FPS_SECONDARY_FIRE_PAD,
    KEY_FPS_JUMP_PAD,
    KEY_FPS_ROTATE_LEFT_PAD,
    KEY_FPS_ROTATE_RIGHT_PAD,
    KEY_FPS_ROTATE_UP_PAD,
    KEY_FPS_ROTATE_DOWN_PAD,
    KEY_FPS_START_PAD,
    KEY_FPS_ACTION_PAD,
    KEY_ROTATE_LEFT_KM,
    KEY_ROTATE_RIGHT_KM,
    KEY_MAP_SLOTS,  // 42
};

// Joystick codes (n << 16): axes, hats, buttons, hat directions.
enum : int32_t {
    JOY_AXIS_X = 1 << 16,     // 1..6: X, Y, Z, X rotation, Y rotation, Z rotation
    JOY_AXIS_Y = 2 << 16,
    JOY_HAT_0 = 9 << 16,      // 9..12: hats 0..3
    JOY_BUTTON_0 = 13 << 16,  // 13..44: buttons 0..31
    JOY_HAT_UP = 45 << 16,    // 45..52: up, up-right, right, ..., up-left
};

// The codes of the slots; read once at start-up by LoadControls.
extern int32_t KeyMap[KEY_MAP_SLOTS];
extern const char* const KeyMapSlotNames[KEY_MAP_SLOTS];
extern const int32_t KeyMapDefaults[KEY_MAP_SLOTS];
// The modifier bits (INPUT_FLAG_CTRL .. INPUT_FLAG_RIGHT_BUTTON) of the last poll.
extern uint32_t CurrentModifierBits;

class CUserControls {
public:
    CUserControls();
    ~CUserControls();  // releases the pad and the pad service; clears UserControls
    CUserControls(const CUserControls&) = delete;
    CUserControls& operator=(const CUserControls&) = delete;

    // Keeps the pad in use; else enumerates the pads again and takes the first
    // that opens and accepts the axis settings. Logs whether one was found.
    void AcquireJoystick();
    // The frame's poll: keyboard state, then the pad. Nothing unless the main
    // window has the focus or the mouse capture.
    void Update();
    // Key-down, character, mouse and wheel messages of the window procedure.
    void OnWindowMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    POINT m_LastCursor{0, 0};   // screen pixels, as of the last move event
    bool m_PadService = false;  // false: keyboard and mouse only
    SJoystick* m_Joystick = nullptr;
    std::vector<int32_t> m_Controllers;  // instance ids, last enumerated first
    int m_InUse = -1;                    // index into m_Controllers, -1 none

private:
    void PollJoystick();
};

extern CUserControls* UserControls;

// Start-up and shut-down (the spine's calls). CreateUserControls makes the one
// object (a second call makes none and answers null).
CUserControls* CreateUserControls();
bool UserControlsExist();
void UpdateUserControls();
void AcquireJoystick();
void UserControlsOnWindowMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
void DestroyUserControls();

// Resets the key map to the defaults, then reads "Controls.cfg" from the working
// folder over them (boxes for a missing file, an unknown slot, an unknown key).
void LoadControls();
// The same from a given file (the file name also names it in the boxes).
void LoadControlsFrom(const char* fileName);
// The code of a key name of the key map; -1 (after the box naming the file and
// the key) for a text that is no name and not exactly one character.
int32_t KeyCodeFromName(const char* key, const char* fileName);

// 0x80 while the key of the slot's code (its low byte) is down, else 0.
int IsKeyPressed(int slot);
// From the pad state of the last poll: a hat-0 angle or hat direction code, a
// button index up to 31 or a button code. Other codes: a box and false.
bool IsButtonPressed(int32_t code);
// An axis of the last poll as -1..1; other codes: a box and 0.
float GetAxisValue(int32_t code);

// Tests: the process-wide input state back to its start (last keyboard and pad
// states, remembered bits, hat directions, mouse position, modifier bits).
void ResetInputState();

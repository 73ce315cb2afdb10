#pragma once
// Plain input types: the event record every keyboard, mouse and joystick input
// is told by, its codes, kinds and flag bits, and the flag that tells the pad
// from the mouse. Include freely: no input classes behind it.

#include <cstdint>

// One input, handed to the tools and on to the GUI.
struct SInputEvent {
    uint32_t code = 0;       // INPUT_CODE_* or a virtual key 1..255 (mouse buttons 1, 2, 4)
    uint32_t kind = 0;       // INPUT_KIND_*
    uint32_t flags = 0;      // INPUT_FLAG_* modifier bits, plus press or release
    int32_t x = 0, y = 0;    // last mouse position of a mouse message
    int32_t dx = 0, dy = 0;  // cursor motion since the last move event
    int32_t hatValue = 0;    // a hat event: hundredths of a degree clockwise from up, -1 centred
    float axisValue = 0;     // an axis event's value, -1 to 1
    uint32_t character = 0;  // a character message's character, a key-down message's key
};

enum : uint32_t {
    INPUT_CODE_MOUSE_LEFT = 1,  // virtual keys of the mouse buttons
    INPUT_CODE_MOUSE_RIGHT = 2,
    INPUT_CODE_MOUSE_MIDDLE = 4,
    INPUT_CODE_WHEEL = 0x100,
    INPUT_CODE_MOUSE_MOVE = 0x200,
    INPUT_CODE_LEFT_DOUBLE_CLICK = 0x400,
    INPUT_CODE_RIGHT_DOUBLE_CLICK = 0x800,
    INPUT_CODE_CHARACTER = 0x1000,
    INPUT_CODE_KEY_DOWN = 0x2000,
    // Joystick codes are n << 16: 1..6 axes, 9..12 hats, 13..44 buttons, 45..52 hat directions.
    INPUT_JOYSTICK_SHIFT = 16,
};

enum : uint32_t {
    INPUT_KIND_UP = 0,
    INPUT_KIND_DOWN = 1,
    INPUT_KIND_WHEEL_FORWARD = 2,
    INPUT_KIND_WHEEL_BACK = 3,
    INPUT_KIND_AXIS = 4,
    INPUT_KIND_HAT = 5,
    INPUT_KIND_MOVE = 6,
    INPUT_KIND_DOUBLE_CLICK = 7,
};

enum : uint32_t {
    INPUT_FLAG_CTRL = 0x1,
    INPUT_FLAG_SHIFT = 0x2,
    INPUT_FLAG_ALT = 0x4,
    INPUT_FLAG_CAPS_LOCK = 0x8,  // the key held down, not its toggle state
    INPUT_FLAG_MIDDLE_BUTTON = 0x10,
    INPUT_FLAG_LEFT_BUTTON = 0x20,
    INPUT_FLAG_RIGHT_BUTTON = 0x40,
    INPUT_FLAG_PRESS = 0x80,
    INPUT_FLAG_RELEASE = 0x100,
};

// 1 from a joystick event until the next keyboard-state, double-click or wheel
// event: GUI navigation and the screen tools tell the pad from the mouse by it.
inline int32_t JoystickInUse = 0;

// True for the events the mouse makes: its buttons, the wheel, double-clicks, moves.
inline bool IsMouseInputEvent(const SInputEvent& e) {
    switch (e.code) {
        case INPUT_CODE_MOUSE_LEFT:
        case INPUT_CODE_MOUSE_RIGHT:
        case INPUT_CODE_MOUSE_MIDDLE:
        case INPUT_CODE_WHEEL:
        case INPUT_CODE_MOUSE_MOVE:
        case INPUT_CODE_LEFT_DOUBLE_CLICK:
        case INPUT_CODE_RIGHT_DOUBLE_CLICK:
            return true;
        default:
            return false;
    }
}

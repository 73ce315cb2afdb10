#pragma once
// Input devices below the engine: the keyboard state in virtual keys and the
// game pads, read the way the engine's poll expects them (one state per frame,
// compared with the last). Main thread.

#include <cstdint>
#include <functional>
#include <vector>

// The keyboard state: state[vk] has the high bit (0x80) while that virtual key
// is down. Both the left/right and the generic modifier keys are set (VK_LSHIFT
// and VK_SHIFT), and the mouse buttons at VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.
void GetKeyboardState(uint8_t state[256]);
// 0x80 while the virtual key is down now, else 0.
int16_t GetAsyncKeyState(int virtualKey);

// Tests: a function that fills the state instead of the display layer (an
// empty function restores it).
using KeyboardStateSource = std::function<void(uint8_t state[256])>;
void SetKeyboardStateSource(KeyboardStateSource source);

// A pad's state in the layout the engine keeps: six axes (X, Y, Z, X, Y and Z
// rotation) in the range set with SetJoystickAxis, two sliders (always 0), four
// hats in hundredths of a degree clockwise from up (-1 centred), 32 buttons
// (0x80 while held).
struct SJoystickState {
    int32_t axes[6] = {};
    int32_t sliders[2] = {};
    int32_t hats[4] = {-1, -1, -1, -1};
    uint8_t buttons[32] = {};
};
bool operator==(const SJoystickState& a, const SJoystickState& b);

struct SJoystick;  // an opened pad; private to the layer

// Starts the pad service (false when it cannot start: keyboard and mouse still
// work). Plugging and unplugging then reach the windows as WM_DEVICECHANGE.
// Every successful start is ended by one ShutdownJoysticks.
bool InitJoysticks();
void ShutdownJoysticks();
// The instance ids of the attached pads, in the order the system lists them.
std::vector<int32_t> EnumerateJoysticks();
// Opens a pad by instance id; null when it is gone or cannot be opened.
SJoystick* OpenJoystick(int32_t instanceId);
void CloseJoystick(SJoystick* joystick);
// Sets one axis (0..5) to report min..max with a dead zone in ten-thousandths of
// the half range about the centre (inside it the axis reads 0; outside it the rest
// of the travel is spread over the whole range). False for a bad axis or range.
bool SetJoystickAxis(SJoystick* joystick, int axis, int32_t min, int32_t max, int32_t deadZone);
// Whether the opened pad is still plugged in.
bool JoystickAttached(SJoystick* joystick);
// Takes the latest device values; false when the pad was unplugged.
bool PollJoystick(SJoystick* joystick);
// The state as of the last poll; false when the pad is no longer attached.
bool ReadJoystickState(SJoystick* joystick, SJoystickState* state);
// One raw axis reading (-32768..32767) scaled to min..max with the dead zone
// (ten-thousandths of the half range).
int32_t ScaleJoystickAxis(int32_t raw, int32_t min, int32_t max, int32_t deadZone);

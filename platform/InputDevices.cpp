/*
 * Reads the keyboard, mouse buttons and game pads through SDL and returns them as virtual-key
 * bytes and SJoystickState snapshots. Each keyboard read builds a fresh 256-byte state, from the
 * installed source or else from SDL. A pad goes from an instance id through OpenJoystick to an
 * SJoystick, which pairs the SDL handle with the ranges that SetJoystickAxis stores and
 * ReadJoystickState applies to the raw values. PollJoystick comes before ReadJoystickState in each
 * round, because the read does not refresh the device itself. Opening, polling and reading fail
 * quietly while the joystick subsystem is down.
 */
#include "platform/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/SDLHintsPrivate.h"
#include "platform/VirtualKeys.h"

namespace {

KeyboardStateSource g_keyboardSource;

struct SAxisRange {
    int32_t min = -32768, max = 32767, deadZone = 0;
};

}  // namespace

struct SJoystick {
    SDL_Joystick* sdl = nullptr;
    SAxisRange axes[6];
};

bool operator==(const SJoystickState& a, const SJoystickState& b) {
    // The arrays hold plain integers without padding, so comparing bytes is the same as comparing
    // values.
    return std::memcmp(a.axes, b.axes, sizeof a.axes) == 0 &&
           std::memcmp(a.sliders, b.sliders, sizeof a.sliders) == 0 &&
           std::memcmp(a.hats, b.hats, sizeof a.hats) == 0 &&
           std::memcmp(a.buttons, b.buttons, sizeof a.buttons) == 0;
}

void SetKeyboardStateSource(KeyboardStateSource source) {
    g_keyboardSource = std::move(source);
}

void GetKeyboardState(uint8_t state[256]) {
    std::memset(state, 0, 256);
    if (g_keyboardSource) {
        // The buffer is already zeroed, so a source only has to write the keys that are down.
        g_keyboardSource(state);
        return;
    }
    int count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; keys && scancode < count; ++scancode) {
        if (!keys[scancode]) continue;
        uint32_t vk = VirtualKeyFromScancode(scancode);
        if (!vk) continue;
        state[vk] = 0x80;
        state[GenericVirtualKey(vk)] = 0x80;
    }
    // The mouse belongs to SDL's video subsystem; without it no button is reported.
    uint32_t buttons = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseState(nullptr, nullptr) : 0;
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) state[VK_LBUTTON] = 0x80;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) state[VK_RBUTTON] = 0x80;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) state[VK_MBUTTON] = 0x80;
}

// Takes a whole snapshot for one key, so a caller that needs many keys does better with one
// GetKeyboardState.
int16_t GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    uint8_t state[256];
    GetKeyboardState(state);
    return (state[virtualKey] & 0x80) ? 0x80 : 0;
}

// Each start is paired with its own shut-down (the display layer counts them), so
// a pad service that someone else also holds stays up.
bool InitJoysticks() {
    SetSDLHints();
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void ShutdownJoysticks() {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::vector<int32_t> EnumerateJoysticks() {
    std::vector<int32_t> ids;
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return ids;
    SDL_JoystickUpdate();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        // The loop index is a position that shifts as pads come and go; the instance id stays with
        // one pad while it is plugged in. A negative id means the lookup failed.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id >= 0) ids.push_back(id);
    }
    return ids;
}

SJoystick* OpenJoystick(int32_t instanceId) {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return nullptr;
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) != instanceId) continue;
        SDL_Joystick* sdl = SDL_JoystickOpen(i);
        if (!sdl) return nullptr;
        auto* joystick = new SJoystick;
        joystick->sdl = sdl;
        return joystick;
    }
    return nullptr;
}

void CloseJoystick(SJoystick* joystick) {
    if (!joystick) return;
    // Shutting down the subsystem already closes the pads in SDL, so after that the handle must
    // not be touched and only the wrapper is freed.
    if (joystick->sdl && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickClose(joystick->sdl);
    delete joystick;
}

bool SetJoystickAxis(SJoystick* joystick, int axis, int32_t min, int32_t max, int32_t deadZone) {
    if (!joystick || axis < 0 || axis >= 6 || min >= max || deadZone < 0 || deadZone > 10000) return false;
    joystick->axes[axis] = SAxisRange{min, max, deadZone};
    return true;
}

// Negative and positive readings have their own divisors, so both ends reach exactly -1 and 1.
// With -1000..1000 and a dead zone of 1000, raw -16384 gives t = -0.5, then (0.5 - 0.1) / 0.9 =
// 0.444, and the result is -444. Inside the dead zone the result is the centre of the range: 500
// for 0..1000.
int32_t ScaleJoystickAxis(int32_t raw, int32_t min, int32_t max, int32_t deadZone) {
    // The travel from the centre as a fraction (-1..1), then the dead zone cut
    // out of it and the rest stretched back over the whole range.
    double t = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    double dead = deadZone / 10000.0;
    double a = std::fabs(t);
    // A dead zone of 10000 makes dead 1.0, which no reading in range exceeds, so the division by
    // zero is not reached.
    a = a <= dead ? 0.0 : (a - dead) / (1.0 - dead);
    t = t < 0 ? -a : a;
    double centre = (static_cast<double>(min) + max) / 2.0;
    double half = (static_cast<double>(max) - min) / 2.0;
    return static_cast<int32_t>(
        std::lround(std::clamp(centre + t * half, static_cast<double>(min), static_cast<double>(max))));
}

bool JoystickAttached(SJoystick* joystick) {
    return joystick && SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_JoystickGetAttached(joystick->sdl) == SDL_TRUE;
}

bool PollJoystick(SJoystick* joystick) {
    if (!joystick || !SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick->sdl) == SDL_TRUE;
}

bool ReadJoystickState(SJoystick* joystick, SJoystickState* state) {
    // On failure the caller's state is left as it was.
    if (!joystick || !SDL_WasInit(SDL_INIT_JOYSTICK) || !SDL_JoystickGetAttached(joystick->sdl)) return false;
    *state = SJoystickState{};
    // The state was just reset, so axes, hats and buttons the pad lacks keep their defaults; those
    // beyond the array sizes are ignored.
    int axes = std::min(SDL_JoystickNumAxes(joystick->sdl), 6);
    for (int i = 0; i < axes; ++i) {
        const SAxisRange& r = joystick->axes[i];
        state->axes[i] = ScaleJoystickAxis(SDL_JoystickGetAxis(joystick->sdl, i), r.min, r.max, r.deadZone);
    }
    int hats = std::min(SDL_JoystickNumHats(joystick->sdl), 4);
    for (int i = 0; i < hats; ++i) {
        // A centred hat matches no case and keeps -1.
        int32_t angle = -1;
        switch (SDL_JoystickGetHat(joystick->sdl, i)) {
            case SDL_HAT_UP:
                angle = 0;
                break;
            case SDL_HAT_RIGHTUP:
                angle = 4500;
                break;
            case SDL_HAT_RIGHT:
                angle = 9000;
                break;
            case SDL_HAT_RIGHTDOWN:
                angle = 13500;
                break;
            case SDL_HAT_DOWN:
                angle = 18000;
                break;
            case SDL_HAT_LEFTDOWN:
                angle = 22500;
                break;
            case SDL_HAT_LEFT:
                angle = 27000;
                break;
            case SDL_HAT_LEFTUP:
                angle = 31500;
                break;
            default:
                break;
        }
        state->hats[i] = angle;
    }
    int buttons = std::min(SDL_JoystickNumButtons(joystick->sdl), 32);
    for (int i = 0; i < buttons; ++i) state->buttons[i] = SDL_JoystickGetButton(joystick->sdl, i) ? 0x80 : 0;
    return true;
}

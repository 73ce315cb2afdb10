#pragma once
// The primary mouse button's events as the GUI hears them, for widget tests.

#include <cstdint>

#include "engine/core/InputTypes.h"

// INPUT_KIND_DOWN or INPUT_KIND_UP of the left button.
inline SInputEvent LeftButton(uint32_t kind) {
    SInputEvent e;
    e.code = INPUT_CODE_MOUSE_LEFT;
    e.kind = kind;
    e.flags = kind == INPUT_KIND_DOWN ? INPUT_FLAG_PRESS : INPUT_FLAG_RELEASE;
    return e;
}

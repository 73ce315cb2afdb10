#pragma once
// Input events as the key and mouse-button devices make them, for tests that
// dispatch input to the tools.

#include <cstdint>

#include "engine/core/InputTypes.h"

// A key or mouse button going down (press) or up.
inline SInputEvent KeyEvent(uint32_t code, bool press) {
    SInputEvent e;
    e.code = code;
    e.kind = press ? INPUT_KIND_DOWN : INPUT_KIND_UP;
    e.flags = press ? INPUT_FLAG_PRESS : INPUT_FLAG_RELEASE;
    return e;
}

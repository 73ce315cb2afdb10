#pragma once
// The input state as the program starts: no key, button or pad input seen, the
// pad not in use, no navigated selection, nothing under or at the pointer.

#include "engine/core/InputTypes.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIRoot.h"

inline void StartInputState() {
    ResetInputState();
    JoystickInUse = 0;
    NavigationSelectionHeld = false;
    HoverObject = FocusObject = nullptr;
    GUIMousePoint = GUIMousePointPrevious = POINT{0, 0};
}

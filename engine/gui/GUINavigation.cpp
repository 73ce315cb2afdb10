/*
 * Moves a selection between GUI objects without the mouse. An object holds four weak references to
 * its neighbours, which SetJoystickTable fills and MoveJoystickSelection follows; the selection
 * itself is the shared HoverObject. A move also sets NavigationSelectionHeld, so that a resting
 * mouse does not take the hover back; RefreshMouseOver clears the flag and tests the pointer
 * again.
 */
#include "engine/gui/GUINavigation.h"

#include "engine/core/Log.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "platform/Boxes.h"

void SetJoystickTable(CGUIBase* object, CGUIBase* up, CGUIBase* down, CGUIBase* left, CGUIBase* right) {
    CGUIBase* neighbours[4] = {up, down, left, right};
    bool missing = false;
    for (int i = 0; i < 4; ++i) {
        if (neighbours[i])
            SetXRef(&object->joystickTable[i], neighbours[i]);
        else
            missing = true;
    }
    if (missing)
        ShowMessageBox(MB_OK,
                       "SetJoystickTable() was given an NULL argument.\nUse the 'this' pointer to NULL table "
                       "selections.",
                       nullptr, "SetJoystickTable() Error");
}

void MoveJoystickSelection(CGUIBase* object, int direction) {
    if (!object || direction < 0 || direction > 3) return;
    CGUIBase* target = GetGUIReferenceTarget(object->joystickTable[direction]);
    if (!target) return;
    // The object being left hears the move, before HoverObject changes; a direction without a
    // living neighbour returned above and stays silent.
    object->OnNavigate();
    HoverObject = target;
    NavigationSelectionHeld = true;
}

CGUIBase* GetJoystickSelection() {
    if (!HoverObject) {
        if (CGUIBase* target = GetGUIReferenceTarget(DefaultJoystickSelection)) {
            HoverObject = target;
            NavigationSelectionHeld = true;
        }
    }
    return HoverObject;
}

void SetDefaultJoystickSelection(CGUIBase* object) {
    SetXRef(&DefaultJoystickSelection, object);
}

void RefreshMouseOver() {
    NavigationSelectionHeld = false;
    RunHitTestWalks();
}

int HatDirection(int hatValue) {
    // Only the four exact values match: a diagonal such as 4500 gives -1, which
    // MoveJoystickSelection ignores.
    switch (hatValue) {
        case 0: return NAV_UP;
        case 9000: return NAV_RIGHT;
        case 18000: return NAV_DOWN;
        case 27000: return NAV_LEFT;
        default: return -1;
    }
}


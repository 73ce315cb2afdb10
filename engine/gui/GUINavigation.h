#pragma once
// Navigation without the mouse: the selection is HoverObject, moved by the pad's
// stick, its D-pad or the arrow keys from an object to the neighbour its
// joystickTable names. A direction without a neighbour points to the object
// itself, so the move keeps the selection (and plays the navigate sound).
// Main thread only.

class CGUIBase;

enum : int { NAV_UP = 0, NAV_DOWN = 1, NAV_LEFT = 2, NAV_RIGHT = 3 };

// Stores weak references to each non-null neighbour (up, down, left, right); a
// null one leaves that direction alone and, after the rest are stored, shows the
// programming-error box once.
void SetJoystickTable(CGUIBase* object, CGUIBase* up, CGUIBase* down, CGUIBase* left, CGUIBase* right);
// To the living neighbour in that direction: the object hears OnNavigate, the
// neighbour becomes HoverObject and the selection stands until the mouse moves.
// A direction outside 0..3 or a missing or dead neighbour does nothing.
void MoveJoystickSelection(CGUIBase* object, int direction);
// HoverObject; when there is none, the living default selection becomes it.
CGUIBase* GetJoystickSelection();
// Replaces the default selection (null: none).
void SetDefaultJoystickSelection(CGUIBase* object);
// The hover object again from the last mouse point, after keys gave way to the mouse.
void RefreshMouseOver();
// The direction of a D-pad value (0, 9000, 18000, 27000), or -1.
int HatDirection(int hatValue);

#pragma once
// Small services that talk to the desktop or that unrelated parts share: the web
// browser, and the camera fly-to of a dropped model. (The clipboard is
// platform/Clipboard.h, the cursor centring CentreCursor in CustomCursor.h, the
// level colour ColourFromLevel in MathUtil.h.) Main thread.

#include <string>

#include "engine/core/CoreTypes.h"

class CModelInstance;

// The first element of a command line: a quoted path without its quotes, or the
// text up to the first blank.
std::string FirstCommandElement(const std::string& command);
// The program of the desktop's web browser: the first element of the desktop's
// browser command, or, without one, the desktop's opener "xdg-open".
std::string GetDefaultBrowser();
// Opens an http or https address in the browser, started with the address as its
// one argument (no shell). False, with nothing started, for any other address
// (one with blanks or control characters among them) or when the browser cannot
// be started.
bool OpenWebAddress(const std::string& address);

// Where the camera goes to look at a model of the radius standing at position:
// looking along +z at it from 5 radii back, raised by half a radius and tilted
// down by 15 degrees.
Matrix DroppedModelCameraMatrix(const Vector3& position, float radius);
// The dropped-file handler's step for a mesh: the model stands on the ground at
// the origin (its bounding centre at the ground's height), and the main camera
// flies to it (camera mode 30).
void FlyCameraToDroppedModel(CModelInstance* model, const Vector3& boundingCentre);

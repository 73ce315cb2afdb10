#pragma once
// The hardware cursor in Win32's terms: a colour picture with a hot spot that the
// display draws over the window, shown or hidden; and the system cursor moved in
// client pixels. Main thread.

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

struct SImage;

// Whether the display can draw colour cursors (SDL always can).
bool HasColorHardwareCursors();
// Makes the picture the cursor with its hot spot. False for an empty picture,
// a hot spot outside it or a display refusal; the old cursor stays then.
bool SetHardwareCursorImage(const SImage& image, int hotX, int hotY);
// Shows or hides the cursor over the window.
void ShowHardwareCursor(bool show);
bool IsHardwareCursorShown();

// Moves the system cursor to a client position of the window. False without a
// display window (a message window) or while it is minimised.
bool WarpCursorToClient(HWND window, int x, int y);

// What the display was last given, for tests.
struct SCursorRecord {
    int imagesSet = 0;  // pictures accepted
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint8_t> rgba;  // the last picture, rows top to bottom
    int moves = 0;              // WarpCursorToClient calls
    POINT lastMove{0, 0};
};
const SCursorRecord& GetCursorRecord();

#pragma once
// The display's modes, in Win32's terms: mode 0, 1, 2, ... of the display the
// main window stands on (the first display without a window), each with its
// size, colour depth, refresh rate and fixed-output field. Main thread.

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

struct DEVMODE {
    uint32_t dmPelsWidth = 0;
    uint32_t dmPelsHeight = 0;
    uint32_t dmBitsPerPel = 0;
    uint32_t dmDisplayFrequency = 0;    // Hz; 0 when the display does not say
    uint32_t dmDisplayFixedOutput = 0;  // 0: the default output
};

// Mode `index` of the window's display (null: the first display). False past
// the last mode and without a display.
bool EnumDisplaySettings(HWND window, uint32_t index, DEVMODE* mode);
// Tests: the modes every display reports from now on (null: the real ones).
void OverrideDisplayModes(const std::vector<DEVMODE>* modes);

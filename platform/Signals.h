#pragma once
// Termination requests from outside (a terminal's Ctrl+C, kill): SIGINT and
// SIGTERM become WM_CLOSE for the window, so the program quits through its normal
// shut-down. The message pump delivers them; the handler itself only records.

#include "platform/WinTypes.h"

// May be called again once the window exists (a request made before waits for it).
void InstallCloseSignals(HWND window);
// Restores the default handling (a second request then ends the process at once).
void RemoveCloseSignals();

#pragma once
// Termination requests from outside (a terminal's Ctrl+C, kill): SIGINT and
// SIGTERM become WM_CLOSE for the window, so the program quits through its normal
// shut-down. The handler itself only records the request; the message pump posts
// it. Interrupted system calls restart (SA_RESTART).

#include "platform/WinTypes.h"

// Installs the handlers and names the window that receives the request. May be
// called first with null (start-up, before the window exists) and again with the
// window: a request made meanwhile is kept and posted once the window is named.
void InstallCloseSignals(HWND window);
// Restores the default handling, for the shut-down after the window is gone: a
// request then ends the process at once, so a hung shut-down can still be stopped.
void RemoveCloseSignals();

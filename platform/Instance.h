#pragma once
// One running game per user: the instance lock (standing for the named mutex) and
// the channel through which a new start asks a running game's window to close.
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder
// of the user under the temporary folder): "<lock name>.lock", locked with flock,
// and "<window class>.sock", a local socket that only the same user can reach and
// that understands one request: close.

#include "platform/WinTypes.h"

// Takes the lock. Null when the runtime folder cannot be made. *alreadyExists is
// true when another process holds it; the handle is then still valid, holds
// nothing and is closed like any other.
void* CreateInstanceLock(const char* name, bool* alreadyExists);
void CloseInstanceLock(void* lock);

// Starts answering close requests for the window class: each request sends
// WM_CLOSE to the window on the main thread (from the message pump), then answers.
// False when the socket cannot be made (the game runs on without it).
bool OpenCloseChannel(const char* className, HWND window);
void CloseCloseChannel();

// True when a running game's window of this class answers.
bool RunningWindowExists(const char* className);
// Asks the running window to close and waits up to a second for it to take the
// request. False when no window of the class runs.
bool SendCloseToRunningWindow(const char* className);

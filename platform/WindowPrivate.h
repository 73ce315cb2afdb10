#pragma once
// Inside the platform layer only: the state behind a window handle.

#include <SDL.h>

#include <string>

#include "platform/Messages.h"

struct SWindow {
    WNDPROC proc = nullptr;
    SDL_Window* sdl = nullptr;  // null for a message window
    std::string className;
    uint32_t style = 0;
    uint32_t classStyle = 0;
    bool sizeMoving = false;  // inside an emulated size-move
    uint32_t lastResizeTick = 0;
    bool maximised = false;  // maximised or restored at maximiseTick
    uint32_t maximiseTick = 0;
    int lastClientWidth = 0;  // the client size last reported through WM_SIZE
    int lastClientHeight = 0;
    bool minimised = false;
    bool active = false;
};

// Leak-checked builds: keeps every library loaded so far (the GL driver among
// them) loaded until exit; elsewhere nothing. Called once a GL window or
// context exists.
void KeepDriverLoaded();

// The display is one with no window system behind it (offscreen, dummy): it knows
// the mouse only inside its windows and draws no cursor.
bool IsHeadlessDisplay();

// The window a system box belongs to: the first shown top-level window, or null.
// Main thread.
SDL_Window* BoxOwnerWindow();

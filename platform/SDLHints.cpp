#include "platform/SDLHintsPrivate.h"

#include <SDL.h>

void SetSDLHints() {
    static const bool set = [] {
        // The engine installs its own close-signal handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The pad is read whether or not the window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        return true;
    }();
    (void)set;
}

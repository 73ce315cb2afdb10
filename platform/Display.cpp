/*
 * Answers mode queries from the list a test has set, or otherwise from SDL for the display that
 * holds the given window.
 */
#include "platform/Display.h"

#include <SDL.h>

#include <optional>

#include "platform/Window.h"

namespace {

// A list that is set but empty means a display without modes; only a reset returns to SDL.
std::optional<std::vector<DEVMODE>> g_override;

}  // namespace

void OverrideDisplayModes(const std::vector<DEVMODE>* modes) {
    if (modes)
        g_override = *modes;
    else
        g_override.reset();
}

bool EnumDisplaySettings(HWND window, uint32_t index, DEVMODE* mode) {
    if (!mode) return false;
    if (g_override) {
        if (index >= g_override->size()) return false;
        *mode = (*g_override)[index];
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int display = 0;
    if (auto* sdl = static_cast<SDL_Window*>(GetNativeWindow(window))) display = SDL_GetWindowDisplayIndex(sdl);
    // SDL gives a negative index when it cannot place the window; the first display serves then.
    if (display < 0) display = 0;
    const int count = SDL_GetNumDisplayModes(display);
    if (count < 0 || index >= uint32_t(count)) return false;
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, int(index), &m) != 0) return false;
    // From here the lookup has succeeded; every earlier failure leaves *mode untouched.
    mode->dmPelsWidth = uint32_t(m.w > 0 ? m.w : 0);
    mode->dmPelsHeight = uint32_t(m.h > 0 ? m.h : 0);
    // Bytes, not bits: the 32-bit formats keep 24 bits of colour in 4 bytes.
    mode->dmBitsPerPel = SDL_BYTESPERPIXEL(m.format) * 8u;
    mode->dmDisplayFrequency = uint32_t(m.refresh_rate > 0 ? m.refresh_rate : 0);
    mode->dmDisplayFixedOutput = 0;
    return true;
}

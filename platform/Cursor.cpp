/*
 * Turns pictures into SDL colour cursors, moves the system cursor, and records what was accepted
 * so that tests can read it back.
 */
#include "platform/Cursor.h"

#include <SDL.h>

#include "platform/Image.h"
#include "platform/WindowPrivate.h"

namespace {

SCursorRecord Record;
// Owned here: the cursor last given to SDL, freed once another replaces it.
SDL_Cursor* Current = nullptr;

}  // namespace

bool HasColorHardwareCursors() {
    return true;
}

bool SetHardwareCursorImage(const SImage& image, int hotX, int hotY) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return false;
    if (hotX < 0 || hotY < 0 || hotX >= image.width || hotY >= image.height) return false;
    // The surface borrows these bytes without copying them, so they must outlive it; afterwards
    // they move into the record.
    std::vector<uint8_t> pixels = image.rgba;
    // A display without a window system draws no cursor: the picture is only kept.
    if (!IsHeadlessDisplay()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height,
                                                                  32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
        if (!cursor) return false;
        SDL_SetCursor(cursor);
        // Freed only after the new cursor is set, because SDL falls back to its default when the
        // active one is freed.
        if (Current) SDL_FreeCursor(Current);
        Current = cursor;
    }
    // Reached only when nothing failed, so a refused picture leaves the record unchanged.
    Record.imagesSet++;
    Record.width = image.width;
    Record.height = image.height;
    Record.hotX = hotX;
    Record.hotY = hotY;
    Record.rgba = std::move(pixels);
    return true;
}

void ShowHardwareCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool IsHardwareCursorShown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool WarpCursorToClient(HWND window, int x, int y) {
    if (!window || !window->sdl || (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED)) return false;
    SDL_WarpMouseInWindow(window->sdl, x, y);
    Record.moves++;
    Record.lastMove = POINT{x, y};
    return true;
}

const SCursorRecord& GetCursorRecord() {
    return Record;
}

/*
 * Passes clipboard text through SDL while its video system runs, and otherwise through one
 * process-wide string.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace {

std::string g_localText;  // used while no video system is running

bool HaveVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string GetClipboardText() {
    if (!HaveVideo()) return g_localText;
    char* text = SDL_GetClipboardText();
    // Copied before the free, because SDL hands over its buffer.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SetClipboardText(const std::string& text) {
    if (!HaveVideo() || SDL_SetClipboardText(text.c_str()) != 0) g_localText = text;
}

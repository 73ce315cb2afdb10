#pragma once
// The few device, texture and cursor services the GUI root calls, in one place
// so the GUI code stays the same whichever backend serves them. Main thread.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "platform/WinTypes.h"

class CTextureContainer;

enum : uint32_t { GUI_ADDRESS_WRAP = 1, GUI_ADDRESS_CLAMP = 3 };

// Address modes U and V of samplers 0 and 1.
void GUISetSamplerAddress(uint32_t mode);
// The back buffer's size in pixels (0, 0 without a device).
void GUIGetBackBufferSize(int* width, int* height);
// The scissor rectangle and the scissor test switch.
void GUISetScissor(const RECT& rect, bool enable);
// A screen quad with the RHW effect; a null texture draws the plain colour.
void GUIDrawQuad(const FRECT& rect, const FRECT& uv, CTextureContainer* texture, const SColor& color,
                 uint32_t technique);
// A texture through the texture cache (flags 0), and its release.
CTextureContainer* GUILoadTexture(const char* path);
void GUIReleaseTexture(CTextureContainer* texture);
// The cursor position in client pixels of the main window.
POINT GUIReadClientCursor();

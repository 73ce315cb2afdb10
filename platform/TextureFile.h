#pragma once
// Textures from picture files, as the Windows effect library's file loader made
// them: format A8R8G8B8 in the managed pool, no usage flags, no colour key, the
// picture and each mip level resampled with a triangle filter mirrored at the
// edges. Any thread (the device queues the upload for its own thread).

#include <cstdint>

#include "platform/Image.h"
#include "platform/gfx/GfxDevice.h"

// width or height 0: the picture's own size; levels 0: the full mip chain.
// D3D_OK with *texture holding one reference; E_FAIL for a file that cannot be
// read or decoded (nothing created), or the device's failure.
HRESULT CreateTextureFromFile(IGfxDevice* device, const char* path, uint32_t width, uint32_t height,
                              uint32_t levels, IGfxTexture** texture);
HRESULT CreateTextureFromImage(IGfxDevice* device, const SImage& image, uint32_t width, uint32_t height,
                               uint32_t levels, IGfxTexture** texture);

/*
 * Turns a decoded picture into a texture, filling its mip levels one after another on the CPU. The
 * file variant only adds the decoding and leaves size defaults, checks and level filling to the
 * image variant. Both clear *texture first, so a failure leaves it null.
 */
#include "platform/TextureFile.h"

#include <algorithm>
#include <cstring>

HRESULT CreateTextureFromImage(IGfxDevice* device, const SImage& image, uint32_t width, uint32_t height,
                               uint32_t levels, IGfxTexture** texture) {
    *texture = nullptr;
    if (!device || image.width <= 0 || image.height <= 0) return E_FAIL;
    if (width == 0) width = uint32_t(image.width);
    if (height == 0) height = uint32_t(image.height);
    // Checked after the defaults are filled in and before the casts to int below.
    if (width > uint32_t(IMAGE_MAX_SIDE) || height > uint32_t(IMAGE_MAX_SIDE)) return E_FAIL;
    IGfxTexture* tex = nullptr;
    HRESULT hr = device->CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex);
    if (FAILED(hr) || !tex) return FAILED(hr) ? hr : E_FAIL;

    SImage level = ResizeImage(image, int(width), int(height));
    // Asks the texture, since levels 0 leaves the count to the device.
    uint32_t count = tex->GetLevelCount();
    for (uint32_t i = 0; i < count; ++i) {
        D3DSURFACE_DESC desc;
        if (FAILED(tex->GetLevelDesc(i, &desc))) break;
        // Each level is shrunk from the one before it, not from the full picture: 256 x 64 gives
        // 128 x 32, then 64 x 16.
        if (i > 0) level = ResizeImage(level, int(desc.Width), int(desc.Height));
        D3DLOCKED_RECT locked;
        if (FAILED(tex->LockRect(i, &locked, nullptr, 0))) break;
        uint32_t w = std::min(desc.Width, uint32_t(level.width)),
                 h = std::min(desc.Height, uint32_t(level.height));
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* src = &level.rgba[size_t(y) * level.width * 4];
            // Pitch is the byte distance between rows and may exceed w * 4.
            uint8_t* dst = static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
            for (uint32_t x = 0; x < w; ++x) {  // A8R8G8B8 lies in memory as B, G, R, A
                dst[x * 4 + 0] = src[x * 4 + 2];
                dst[x * 4 + 1] = src[x * 4 + 1];
                dst[x * 4 + 2] = src[x * 4 + 0];
                dst[x * 4 + 3] = src[x * 4 + 3];
            }
        }
        tex->UnlockRect(i);
    }
    *texture = tex;
    return D3D_OK;
}

HRESULT CreateTextureFromFile(IGfxDevice* device, const char* path, uint32_t width, uint32_t height,
                              uint32_t levels, IGfxTexture** texture) {
    *texture = nullptr;
    SImage image;
    if (!LoadImageFile(path, &image)) return E_FAIL;
    return CreateTextureFromImage(device, image, width, height, levels, texture);
}

// Decodes arbitrary bytes as a picture (PNG, JPEG, BMP, TGA) and, when they
// decode, resamples and mip-maps them as the texture loader does.
#include <cstddef>
#include <cstdint>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    bool info = GetImageInfo(data, size, &w, &h);
    // A tiny header may announce millions of pixels; those decode the same way,
    // only slower, so the search stays on pictures of up to a megapixel.
    if (info && int64_t(w) * h > (1 << 20)) return 0;
    SImage img;
    if (!DecodeImage(data, size, &img, nullptr)) return 0;
    if (!info || img.width != w || img.height != h || img.rgba.size() != size_t(w) * h * 4) __builtin_trap();
    // Keep the resampling cheap: only small pictures go through it.
    if (int64_t(w) * h > 256 * 256) return 0;
    SImage level = ResizeImage(img, w / 2 + 1, h / 3 + 1);
    int levels = MipLevelCount(level.width, level.height);
    for (int i = 1; i < levels; ++i) level = ResizeImage(level, level.width / 2, level.height / 2);
    if (level.width != 1 || level.height != 1) __builtin_trap();
    return 0;
}

#pragma once
// Pictures from files: PNG, JPEG, BMP and TGA in any of their bit depths
// (grey, grey with alpha, palette, 16 bits per channel, ...), decoded to 8-bit
// RGBA, and the resampling the texture loader does with them.
// Threads: every function is re-entrant (no shared state).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest side and pixel count accepted; bigger pictures are refused before
// any pixel is decoded, so a hostile header cannot ask for gigabytes.
constexpr int IMAGE_MAX_SIDE = 16384;
constexpr int64_t IMAGE_MAX_PIXELS = int64_t(8192) * 8192;

// Rows top to bottom, each pixel four bytes R, G, B, A.
struct SImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// The size from the header only. False for an unknown format, a broken header
// or a size out of range.
bool GetImageInfo(const uint8_t* data, size_t size, int* width, int* height);
bool GetImageInfoFromFile(const char* path, int* width, int* height);

// Decodes a whole picture. False, out emptied and the reason in error (when
// given) for unreadable data.
bool DecodeImage(const uint8_t* data, size_t size, SImage* out, std::string* error = nullptr);
bool LoadImageFile(const char* path, SImage* out, std::string* error = nullptr);

// Resamples to width x height (each at least 1) with a triangle filter whose
// footprint is mirrored at the edges. The same size gives a copy.
SImage ResizeImage(const SImage& in, int width, int height);

// Number of levels of a full mip chain (down to 1 x 1).
int MipLevelCount(int width, int height);

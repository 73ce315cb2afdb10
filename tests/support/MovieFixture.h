#pragma once
// Writes AVI files for tests through the ffmpeg program: lossless (PNG) frames
// whose every pixel is known.

#include <cstdint>
#include <string>

// The colour of pixel (x, y) of frame n as blue, green, red: blue n x 10,
// green x mod 251, red y x 40 mod 256.
void MoviePixel(int n, int x, int y, uint8_t bgr[3]);
// A movie of width x height pixels, frames frames (at most 25) at fps frames a second.
bool WriteMovie(const std::string& path, int width, int height, int frames, int fps);
// The same at a rate given as ffmpeg takes it ("1/2": one frame every two seconds).
bool WriteMovie(const std::string& path, int width, int height, int frames, const std::string& rate);

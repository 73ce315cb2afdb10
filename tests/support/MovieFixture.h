#pragma once
// Writes AVI files for tests through the ffmpeg program: lossless (PNG) frames
// whose every pixel is known, or frames in another codec or container.

#include <cstdint>
#include <functional>
#include <string>

// The colour of pixel (x, y) of frame n as blue, green, red: blue n x 10,
// green x mod 251, red y x 40 mod 256.
void MoviePixel(int n, int x, int y, uint8_t bgr[3]);
// A movie of width x height pixels, frames frames (at most 25) at fps frames a second.
bool WriteMovie(const std::string& path, int width, int height, int frames, int fps);
// The same at a rate given as ffmpeg takes it ("1/2": one frame every two seconds).
bool WriteMovie(const std::string& path, int width, int height, int frames, const std::string& rate);
// Frames from pixel (frame, x, y, bgr out), encoded with ffmpeg's output
// arguments (by default the PNG codec in an AVI file).
using MoviePixelFn = std::function<void(int, int, int, uint8_t[3])>;
bool WriteMovie(const std::string& path, int width, int height, int frames, const std::string& rate,
                const MoviePixelFn& pixel, const std::string& output = "-c:v png -pix_fmt rgb24");

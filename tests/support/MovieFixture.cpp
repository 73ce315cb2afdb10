/*
 * Generates raw frames in memory and pipes them to an ffmpeg child process, which encodes them
 * into the file. The shorter overloads fill in the rate text and the default pixel pattern, then
 * hand over to the last one.
 */
#include "support/MovieFixture.h"

#include <cstdio>
#include <vector>

// Frame 3, pixel (260, 7) gives blue 30, green 9 and red 24 (280 - 256).
void MoviePixel(int n, int x, int y, uint8_t bgr[3]) {
    bgr[0] = uint8_t(n * 10);
    bgr[1] = uint8_t(x % 251);
    bgr[2] = uint8_t(y * 40 % 256);
}

bool WriteMovie(const std::string& path, int width, int height, int frames, int fps) {
    return WriteMovie(path, width, height, frames, std::to_string(fps));
}

bool WriteMovie(const std::string& path, int width, int height, int frames, const std::string& rate) {
    return WriteMovie(path, width, height, frames, rate, MoviePixel);
}

bool WriteMovie(const std::string& path, int width, int height, int frames, const std::string& rate,
                const MoviePixelFn& pixel, const std::string& output) {
    std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(width) + "x" +
                          std::to_string(height) + " -r " + rate + " -i - " + output + " '" + path + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    // One frame without row padding, refilled for each n. At width 4, pixel (1, 2) starts at byte
    // (2 x 4 + 1) x 3 = 27.
    std::vector<uint8_t> bgr(size_t(width) * size_t(height) * 3);
    for (int n = 0; n < frames; ++n) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixel(n, x, y, &bgr[(size_t(y) * size_t(width) + size_t(x)) * 3]);
        std::fwrite(bgr.data(), 1, bgr.size(), pipe);
    }
    // Closing the pipe ends ffmpeg's input, and pclose waits until it has finished the file.
    return pclose(pipe) == 0;
}

#pragma once
// A world for drawing tests on the real device (llvmpipe, offscreen): a fresh
// working folder holding copies of ShaderFx, Fonts and the named data folders, a window and the
// engine's device of w x h pixels with the core effects, the texture cache on
// it, the level timers, boxes and log cleared, the back buffer cleared to black.
// At the end every object and device object is gone again.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"

class IGfxTexture;

class DeviceWorld : public ::testing::Test {
protected:
    DeviceWorld(int width, int height, std::initializer_list<const char*> dataFolders);
    void SetUp() override;
    void TearDown() override;

    // The back buffer's pixel as 0xAARRGGBB; the whole back buffer, row 0 at the top,
    // at its current size (a display mode change may have resized it).
    uint32_t Pixel(int x, int y);
    std::vector<uint32_t> Pixels();
    std::vector<uint32_t> Pixels(int& w, int& h);
    // The window's presented pixels as one number.
    static uint64_t PresentedFrameHash();
    // A managed A8R8G8B8 texture of one level, texel(x, y) as 0xAARRGGBB; null if the
    // device refuses it.
    static IGfxTexture* MakeTexture(int w, int h, uint32_t (*texel)(int x, int y));
    // Clears the back buffer (and depth) to a colour.
    void Clear(uint32_t argb = 0xFF000000);
    static int Red(uint32_t c) { return int((c >> 16) & 255); }
    static int Green(uint32_t c) { return int((c >> 8) & 255); }
    static int Blue(uint32_t c) { return int(c & 255); }
    void ExpectColor(int x, int y, int r, int g, int b, int tolerance = 3);
    // Writes the back buffer, at its current size, to build/screenshots/<name>.png
    // for a person to look at.
    void SaveScreenshot(const std::string& name);
    // The world matrix of a camera at eye looking at target: cameras look along
    // minus row 2, with rows 0 and 1 the view's x and y axes.
    static Matrix Looking(const Vector3& eye, const Vector3& target);

    const int width, height;
    std::filesystem::path home, dir;

private:
    std::vector<std::string> folders_;
};

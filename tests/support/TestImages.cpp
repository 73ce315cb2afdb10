/*
 * Makes PNG files for tests with a private copy of stb_image_write. The solid-colour writer fills
 * a pixel buffer and passes it to the general one, which makes the folders and throws on failure.
 */
#include "TestImages.h"

#include <filesystem>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

void WriteTestPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    std::filesystem::path p(native);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    if (!stbi_write_png(native.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("cannot write " + native);
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t rgba) {
    std::vector<uint8_t> px;
    px.reserve(size_t(width) * height * 4);
    // 0x11223344 gives the bytes 0x11, 0x22, 0x33, 0x44 on any byte order.
    for (int i = 0; i < width * height; ++i)
        px.insert(px.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)});
    WriteTestPng(path, width, height, px);
}

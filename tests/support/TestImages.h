#pragma once
// Small PNG files for texture, sprite and font tests.

#include <cstdint>
#include <string>
#include <vector>

// Writes an RGBA PNG; pixels are R, G, B, A rows top to bottom. Folders are made
// as needed; the path may use backslashes (taken from the working folder).
void WriteTestPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// One colour all over (0xRRGGBBAA).
void WriteSolidPng(const std::string& path, int width, int height, uint32_t rgba);

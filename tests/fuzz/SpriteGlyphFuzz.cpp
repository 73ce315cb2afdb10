// Reads arbitrary bytes as a sprite definition (first byte even) or a glyph
// file (odd), as the game reads them from its data folder, then plays the
// sprite's frames and lays out text in the font, checking the results are sane.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Font.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "platform/Boxes.h"

namespace fs = std::filesystem;

static fs::path g_dir;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::path dir = fs::temp_directory_path() / ("vz-spritefuzz-" + std::to_string(std::random_device{}()));
    g_dir = dir;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    fs::create_directories(dir / "Sprites");
    fs::create_directories(dir / "Fonts");
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    return 0;
}

static void WriteFile(const char* path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path, "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// The readers take their files from the working folder; the fuzzer's own files
// (crash inputs) go to the folder it was started in.
struct SInDataFolder {
    fs::path old = fs::current_path();
    SInDataFolder() { fs::current_path(g_dir); }
    ~SInDataFolder() { fs::current_path(old); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SInDataFolder inData;
    if ((data[0] & 1) == 0) {
        WriteFile("Sprites/Fuzz.spr", data + 1, size - 1);
        CSpriteDefinition* d = CSpriteDefinition::Open("Fuzz.spr");
        if (d) {
            if (d->m_Columns < 1 || d->m_Rows < 1 || d->m_FrameCount != d->m_Columns * d->m_Rows)
                __builtin_trap();
            for (float phase : {0.0f, 0.3f, 0.999f, 1.0f}) {
                int frame = CSpriteSequencer::FrameForPhase(phase, d->m_FrameCount);
                if (frame < 0 || frame >= d->m_FrameCount) __builtin_trap();
            }
            CSpriteDefinition::Release(d);
        }
        CSpriteDefinition::DestroyAll();
    } else {
        WriteFile("Fonts/Fuzz.gph", data + 1, size - 1);
        if (ReadGlyphFile(0, "Fonts/Fuzz.gph")) {
            std::string all;
            for (int c = 1; c < 256; ++c) all += char(c);
            float w = GetTextWidth(0, all.c_str(), 16.0f);
            if (std::isnan(w)) __builtin_trap();
            std::vector<STextVertex> v(all.size() * 4);
            BuildTextVertices(0, all, 16.0f, v.data());
        }
        for (auto& g : GlyphTable[0]) g = FRECT{};
    }
    return 0;
}

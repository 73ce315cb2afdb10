// What a texture costs the thread that loads it: decoding a picture, resampling
// its mip chain, and the cache's Load with and without a reduced companion
// (the companion is what the main thread pays; the full picture then loads on
// the background thread).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"
#include "platform/Image.h"
#include "platform/TextureFile.h"
#include "platform/gfx/GfxDevice.h"

namespace fs = std::filesystem;

namespace {

// A picture with some detail, so the compressor has work like a real texture.
std::vector<uint8_t> Pattern(int side) {
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &px[(size_t(y) * side + x) * 4];
            p[0] = uint8_t(x * 255 / side), p[1] = uint8_t(y * 255 / side), p[2] = uint8_t((x ^ y) & 255),
            p[3] = 255;
        }
    return px;
}

std::vector<uint8_t> Png(int side) {
    std::vector<uint8_t> px = Pattern(side), out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int n) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
        },
        &out, side, side, 4, px.data(), side * 4);
    return out;
}

void BM_DecodePng(benchmark::State& state) {
    std::vector<uint8_t> png = Png(int(state.range(0)));
    SImage img;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeImage(png.data(), png.size(), &img));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(img.rgba.size()));
}
BENCHMARK(BM_DecodePng)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

// The picture resampled down its whole mip chain, as each level is made.
void BM_MipChain(benchmark::State& state) {
    SImage img;
    img.width = img.height = int(state.range(0));
    img.rgba = Pattern(img.width);
    for (auto _ : state) {
        SImage level = img;
        int levels = MipLevelCount(level.width, level.height);
        for (int i = 1; i < levels; ++i) level = ResizeImage(level, level.width / 2, level.height / 2);
        benchmark::DoNotOptimize(level.rgba.data());
    }
}
BENCHMARK(BM_MipChain)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

// Load and release of one cache entry, with or without its 128 x 128 companion.
void BM_CacheLoad(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("vz-texbench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::vector<uint8_t> full = Png(1024), small = Png(128);
    FILE* f = std::fopen("Rock.png", "wb");
    std::fwrite(full.data(), 1, full.size(), f);
    std::fclose(f);
    if (state.range(0)) {
        f = std::fopen("RockReduced.png", "wb");
        std::fwrite(small.data(), 1, small.size(), f);
        std::fclose(f);
    }
    IGfxDevice* device = CreateRecordingDevice(64, 64);
    SetTextureDevice(device);
    HaltTextureThread = 1;  // only what the loading thread pays
    for (auto _ : state) CTextureContainer::Release(CTextureContainer::Load("Rock.png", TEXTURE_MIPMAPS));
    HaltTextureThread = 0;
    SetTextureDevice(nullptr);
    device->Release();
    fs::current_path(old);
    fs::remove_all(dir);
}
BENCHMARK(BM_CacheLoad)->Arg(0)->Arg(1)->ArgNames({"companion"})->Unit(benchmark::kMillisecond);

}  // namespace

// Reads arbitrary bytes as a particle definition, as the game reads it from its
// data folder, and builds its buffer on a recording device, checking the count
// stays in bounds and the buffer holds exactly its particles.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/VertexBuffer.h"
#include "engine/scene/ParticleSystem.h"
#include "platform/Boxes.h"
#include "platform/gfx/GfxDevice.h"

namespace fs = std::filesystem;

static fs::path g_dir;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fs::temp_directory_path() / ("vz-particlefuzz-" + std::to_string(std::random_device{}()));
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    fs::create_directories(g_dir / "Particle");
    fs::create_directories(g_dir / "Sprites");
    FILE* f = std::fopen((g_dir / "Sprites" / "Spark.spr").c_str(), "wb");
    if (!f) std::abort();
    std::fputs("<Sprite Columns=\"4\" Rows=\"2\"/>", f);
    std::fclose(f);
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    Device = CreateRecordingDevice(64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path old = fs::current_path();
    fs::current_path(g_dir);
    FILE* f = std::fopen("Particle/Fuzz.par", "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (SParticleProperties* r = LoadParticleProperties("Fuzz.par")) {
        if (r->Points < 1 || r->Points > MAX_PARTICLE_POINTS) __builtin_trap();
        if (r->buffer && r->buffer->m_Buffer->GetSize() != uint32_t(r->Points) * PARTICLE_BYTES)
            __builtin_trap();
    }
    ReleaseAllParticleProperties();
    DeleteAllObjects();
    CSpriteDefinition::DestroyAll();
    fs::current_path(old);
    return 0;
}

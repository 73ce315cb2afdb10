// fxc: compiles an effect source into the compiled form the engine loads.
//
//   fxc [/Gec] [/Zi] [/T fx_2_0] /Fo OUTPUT SOURCE
//
// /Zi keeps the source's line numbers in the shaders (the debug build). Paths may
// use backslashes. The source is checked for syntax and declarations and, where
// the display gives an OpenGL context, every pass is compiled and linked by the
// driver. Errors go to standard error as "file(line): error: text"; the exit code
// is 0 on success, 1 on a compile error, 2 on bad arguments or files. The output is
// written whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/gfx/EffectFormat.h"
#include "platform/gfx/GfxEffect.h"

static int Usage() {
    std::fprintf(stderr, "usage: fxc [/Gec] [/Zi] [/T fx_2_0] /Fo OUTPUT SOURCE\n");
    return 2;
}

// Compiles every pass with the driver; true when they all link or no context exists.
static bool ValidateWithDriver(const SEffectDesc& desc, std::string& errors) {
    // The compiler never shows a window: the off-screen driver needs no display,
    // whichever the program that started it uses (under X, SDL would also open a
    // desktop-bus connection that libdbus never frees).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    HWND window = CreateGfxWindow("fxc", 16, 16);
    if (!window) return true;
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IGfxDevice* device = nullptr;
    bool ok = true;
    if (SUCCEEDED(CreateGfxDevice(window, pp, &device))) {
        CGfxEffect* effect = nullptr;
        ok = SUCCEEDED(CGfxEffect::Create(device, desc, &effect, &errors));
        if (effect) effect->Release();
        device->Release();
    }
    DestroyGfxWindow(window);
    return ok;
}

int main(int argc, char** argv) {
    bool debug = false;
    const char* output = nullptr;
    const char* source = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "/Zi") == 0)
            debug = true;
        else if (std::strcmp(a, "/Gec") == 0)
            continue;
        else if (std::strcmp(a, "/T") == 0)
            ++i;  // the profile: one for every effect here
        else if (std::strcmp(a, "/Fo") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (!source)
            source = a;  // absolute paths start with '/' too
        else
            return Usage();
    }
    if (!output || !source) return Usage();

    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source, bytes)) {
        std::fprintf(stderr, "%s: error: cannot read the source\n", source);
        return 2;
    }
    SEffectDesc desc;
    std::string errors;
    bool ok = ParseEffectSource(std::string(bytes.begin(), bytes.end()), source, debug, desc, errors);
    if (ok) ok = ValidateWithDriver(desc, errors);
    if (!ok) {
        std::fprintf(stderr, "%s", errors.c_str());
        return 1;
    }
    std::vector<uint8_t> compiled;
    WriteCompiledEffect(desc, compiled);
    std::string target = NativePath(output);
    std::string temp = target + ".tmp" + std::to_string(std::random_device{}());
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool written = f && std::fwrite(compiled.data(), 1, compiled.size(), f) == compiled.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "%s: error: cannot write the output\n", output);
        return 2;
    }
    return 0;
}

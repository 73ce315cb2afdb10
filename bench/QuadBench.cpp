// Screen quads at 1024 x 768: the engine's submission of 2,000 state-cached quads
// a frame (on the OpenGL device and on the recording device, which leaves only the
// engine's own work), and whole frames of that load through present.
// Runs headless: SDL_VIDEODRIVER defaults to offscreen; the compiled effects come
// from the data folder beside the executable.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/VertexBuffer.h"
#include "platform/Process.h"

namespace {

constexpr int kQuads = 2000;
constexpr int kWidth = 1024, kHeight = 768;

IGfxTexture* g_texture = nullptr;

bool OpenDevice() {
    if (Device) return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::current_path(ExecutableFolder() + "data");
    MainWindow = CreateGfxWindow("QuadBench", kWidth, kHeight);
    Windowed = 1;
    PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!MainWindow || FAILED(CreateDevice(RECT{0, 0, kWidth, kHeight}))) return false;
    Device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_texture);
    D3DLOCKED_RECT lr;
    g_texture->LockRect(0, &lr, nullptr, 0);
    for (int i = 0; i < 64 * 64; ++i)
        ((uint32_t*)lr.pBits)[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    g_texture->UnlockRect(0);
    return true;
}

// Presents and waits until the frame is really drawn, outside the timed part.
void DrainFrame(benchmark::State& state) {
    state.PauseTiming();
    Device->Present();
    std::vector<uint32_t> px;
    uint32_t w, h;
    Device->ReadPixels(nullptr, px, &w, &h);
    state.ResumeTiming();
}

void SubmitQuads(int frame) {
    for (int i = 0; i < kQuads; ++i) {
        float x = (float)((i * 37 + frame) % (kWidth - 32)), y = (float)((i * 53) % (kHeight - 32));
        SColor c = {(i & 1) ? 1.0f : 0.5f, 0.8f, (i & 2) ? 1.0f : 0.3f, 0.9f};
        DrawQuad({x, y, x + 32, y + 32}, {0, 0, 1, 1}, g_texture, c, TECHNIQUE_DEFAULT_WITH_FADE);
    }
}

void BM_SubmitQuadsOpenGL(benchmark::State& state) {
    if (!OpenDevice()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        SubmitQuads(frame++);
        DrainFrame(state);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_SubmitQuadsOpenGL)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameOpenGL(benchmark::State& state) {
    if (!OpenDevice()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        Device->BeginScene();
        Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102040, 1.0f, 0);
        SubmitQuads(frame++);
        Device->EndScene();
        Device->Present();
        std::vector<uint32_t> px;  // a read-back waits until the frame is really drawn
        uint32_t w, h;
        if (frame % 64 == 0) Device->ReadPixels(nullptr, px, &w, &h);
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_WholeFrameOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same submission on the recording device: the engine's caches, the corner
// building and the effect's value tracking, without any driver.
void BM_SubmitQuadsEngineOnly(benchmark::State& state) {
    IGfxDevice* saved = Device;
    CGfxEffect* savedRHW = RHWEffect;
    SVertexBuffer* savedQuad = GUIQuadBuffer;
    IGfxTexture* savedTexture = g_texture;
    Device = CreateRecordingDevice(kWidth, kHeight);
    ClearBindingCaches();
    InvalidateRenderStateCache();
    SEffectDesc desc;
    std::string errors;
    ParseEffectSource(
        "uniform vec4 fColor;\nuniform vec4 fVertexData[6];\nuniform vec4 fMaskUV[6];\nuniform float "
        "fColorFactor;\n"
        "vertex V { void main() { gl_Position = fVertexData[0]; } }\n"
        "fragment F { void main() { FragColor = fColor * fColorFactor; } }\n"
        "technique DefaultWithFade { pass P { VertexShader = V; PixelShader = F; } }\n",
        "bench.fx", false, desc, errors);
    CGfxEffect::Create(Device, desc, &RHWEffect, &errors);
    GUIQuadBuffer = CreateVertexBuffer("GUI Quad", 168);
    Device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_texture);
    int frame = 0;
    for (auto _ : state) SubmitQuads(frame++);
    state.SetItemsProcessed(state.iterations() * kQuads);
    EndOpenEffect();
    RHWEffect->Release();
    DestroyVertexBuffer(GUIQuadBuffer);
    delete GUIQuadBuffer;
    g_texture->Release();
    ClearBindingCaches();
    Device->Release();
    Device = saved;
    RHWEffect = savedRHW;
    GUIQuadBuffer = savedQuad;
    g_texture = savedTexture;
    InvalidateRenderStateCache();
}
BENCHMARK(BM_SubmitQuadsEngineOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {
// The device and effect alone (no engine caches): what the driver itself costs
// for the same quads; argument 0 sets no states, 3 toggles the quad states.
void BM_DeviceOnlyOpenGL(benchmark::State& state) {
    if (!OpenDevice()) return;
    int frame = 0;
    DrawQuad({0, 0, 1, 1}, {0, 0, 1, 1}, g_texture, {1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
    FXHANDLE hc = RHWEffect->GetParameterByName("fColor"), hv = RHWEffect->GetParameterByName("fVertexData");
    bool states = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) {
            float x = (float)((i * 37 + frame) % (kWidth - 32)), y = (float)((i * 53) % (kHeight - 32));
            Vector4 v[6];
            BuildQuadCorners({x, y, x + 32, y + 32}, {0, 0, 1, 1}, v);
            float c[4] = {(i & 1) ? 1.0f : 0.5f, 0.8f, (i & 2) ? 1.0f : 0.3f, 0.9f};
            if (states) {
                Device->SetRenderState(D3DRS_ZENABLE, 0);
                Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                if (state.range(0) > 1) Device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
                if (state.range(0) > 2) Device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
            }
            RHWEffect->SetVector(hc, c);
            RHWEffect->SetVectorArray(hv, &v[0].x, 6);
            RHWEffect->CommitChanges();
            Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
            if (states) {
                Device->SetRenderState(D3DRS_ZENABLE, 1);
                Device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
                if (state.range(0) > 1) Device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
                if (state.range(0) > 2) Device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
            }
        }
        ++frame;
        DrainFrame(state);
    }
}
BENCHMARK(BM_DeviceOnlyOpenGL)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
}  // namespace

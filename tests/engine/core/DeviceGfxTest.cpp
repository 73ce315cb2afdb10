// The engine's device on llvmpipe: creation with the core effects compiled by the
// real fxc, screen quads read back at known pixels, clip rectangles, the reset
// sequence, stale and broken effects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "platform/Boxes.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 200, kH = 150;
const FRECT kWholeTexture = {0, 0, 1, 1};

class EngineDevice : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = fs::current_path();
        m_dir = fs::temp_directory_path() / ("vz-device-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "ShaderFx", m_dir / "ShaderFx");
        fs::copy(fs::path(VORTIZEN_DATA_DIR) / "Fonts", m_dir / "Fonts");  // the restore pass loads them
        fs::current_path(m_dir);
        EffectCompilerPath = std::string(VORTIZEN_BUILD_DIR) + "/fxc";
        ClearBoxRecord();
        ClearLog();
        // Objects and frame counts another test of this process left behind would
        // draw in this one's frames.
        DeleteAllObjects();
        RenderStats = SRenderStats{};
        MainWindow = CreateGfxWindow("engine device test", kW, kH);
        ASSERT_NE(MainWindow, nullptr);
        Windowed = 1;
        GammaFactor = 1.0f;  // the stored default: full screen applies it
        PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    void TearDown() override {
        CGameObject::DeleteAllDeviceObjects();
        ReleaseDevice();
        DestroyGfxWindow(MainWindow);
        MainWindow = nullptr;
        GammaFactor = 1.0f;
        for (auto& h : EngineHooks) h = nullptr;
        fs::current_path(m_home);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void Create() { ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK); }

    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPixels(nullptr, px, &w, &h), D3D_OK);
        return px[(size_t)y * w + x];
    }
    static int Channel(uint32_t c, int shift) { return (int)((c >> shift) & 255); }
    void ExpectColor(int x, int y, int r, int g, int b) {
        uint32_t c = Pixel(x, y);
        EXPECT_NEAR(Channel(c, 16), r, 3) << "at " << x << "," << y;
        EXPECT_NEAR(Channel(c, 8), g, 3) << "at " << x << "," << y;
        EXPECT_NEAR(Channel(c, 0), b, 3) << "at " << x << "," << y;
    }
    void ClearBlack() { Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0); }

    // A cache entry holding a texture of the given texels.
    CTextureContainer* MakeTexture(int w, int h, const std::vector<uint32_t>& pixels) {
        IGfxTexture* t = nullptr;
        EXPECT_EQ(Device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT lr;
        t->LockRect(0, &lr, nullptr, 0);
        std::memcpy(lr.pBits, pixels.data(), pixels.size() * 4);
        t->UnlockRect(0);
        CTextureContainer* entry = CTextureContainer::Create("", 0);
        entry->m_Texture = t;
        return entry;
    }

    fs::path m_home, m_dir;
};

TEST_F(EngineDevice, CreationCompilesTheCoreEffectsAndClearsTheFrame) {
    Create();
    for (int i = 0; i < CORE_EFFECT_COUNT; ++i) EXPECT_NE(*CoreEffectSlot(i), nullptr) << CoreEffectNames[i];
    for (const char* name : CoreEffectNames) {
        EXPECT_TRUE(PathExists((std::string("CompiledShaders\\Debug\\") + name + ".fxo").c_str()));
        EXPECT_TRUE(PathExists((std::string("CompiledShaders\\Release\\") + name + ".fxo").c_str()));
    }
    for (int i = 0; i < 8; ++i) EXPECT_NE(GetVertexDeclaration(i), nullptr);
    EXPECT_EQ(BackBufferDesc.Width, (uint32_t)kW);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 40, 80, 120), 1.0f, 0);
    ExpectColor(kW - 1, kH - 1, 40, 80, 120);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(EngineDevice, EveryTechniqueOfTheTableExistsInItsEffect) {
    Create();
    auto has = [](CGfxEffect* e, const char* name) {
        for (uint32_t i = 0; i < e->GetTechniqueCount(); ++i)
            if (std::string(e->GetTechniqueName(i)) == name) return true;
        return false;
    };
    for (int t = 1; t <= 29; ++t) EXPECT_TRUE(has(LightsEffect, TechniqueNames[t])) << TechniqueNames[t];
    for (int t = 30; t <= 58; ++t) EXPECT_TRUE(has(RHWEffect, TechniqueNames[t])) << TechniqueNames[t];
    EXPECT_TRUE(has(ParticleEffect, TechniqueNames[59]));
    for (int t = 60; t < TECHNIQUE_COUNT; ++t) EXPECT_TRUE(has(RHWEffect, TechniqueNames[t])) << TechniqueNames[t];
}

TEST_F(EngineDevice, ScreenQuadsLandOnTheirPixels) {
    Create();
    ClearBlack();
    // Untextured: the white texture, so the plain colour.
    DrawQuad({10, 10, 50, 30}, kWholeTexture, (CTextureContainer*)nullptr, {1, 0, 0, 1},
             TECHNIQUE_DEFAULT_RHW);
    ExpectColor(10, 10, 255, 0, 0);
    ExpectColor(49, 29, 255, 0, 0);
    ExpectColor(50, 29, 0, 0, 0);
    // Textured, with the texture rectangle choosing its right half (green, blue).
    CTextureContainer* tex = MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    DrawQuad({60, 10, 100, 30}, {0.5f, 0, 1, 1}, tex, {1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
    ExpectColor(62, 12, 0, 255, 0);
    ExpectColor(98, 28, 0, 255, 0);
    // Rotated a quarter turn about its centre: 40 x 10 becomes 10 x 40.
    DrawRotatedQuad({110, 30, 150, 40}, (float)M_PI / 2, kWholeTexture, (IGfxTexture*)nullptr, {0, 0, 1, 1},
                    TECHNIQUE_DEFAULT_RHW);
    ExpectColor(130, 17, 0, 0, 255);
    ExpectColor(130, 52, 0, 0, 255);
    ExpectColor(115, 35, 0, 0, 0);
    // Fading: technique 36 multiplies in fColorFactor.
    RHWEffect->SetFloat("fColorFactor", 0.5f);
    DrawQuad({10, 40, 50, 60}, kWholeTexture, (IGfxTexture*)nullptr, {1, 1, 1, 1},
             TECHNIQUE_DEFAULT_WITH_FADE);
    ExpectColor(20, 50, 128, 128, 128);
    // Masked: the mask's transparent left half cuts the quad.
    CTextureContainer* mask = MakeTexture(2, 1, {0x00FFFFFFu, 0xFFFFFFFFu});
    RHWEffect->SetFloat("fColorFactor", 1.0f);
    Device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    DrawMaskedQuad({10, 70, 50, 90}, kWholeTexture, (CTextureContainer*)nullptr, mask, kWholeTexture,
                   {1, 1, 0, 1});
    ExpectColor(15, 80, 0, 0, 0);
    ExpectColor(45, 80, 255, 255, 0);
    // The stage-1 cache was cleared with the stage: the next quad does not see the mask.
    EXPECT_EQ(CachedTexture(1), nullptr);
    EXPECT_EQ(Device->GetTexture(1), nullptr);
    CTextureContainer::Release(tex);
    CTextureContainer::Release(mask);
}

TEST_F(EngineDevice, ScissorClipsQuadsToTheClipRectangle) {
    Create();
    ClearBlack();
    RECT clip = {20, 20, 40, 40};
    Device->SetScissorRect(&clip);
    CGameObject::SetRenderState(1, D3DRS_SCISSORTESTENABLE);
    DrawQuad({0, 0, 100, 100}, kWholeTexture, (IGfxTexture*)nullptr, {1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
    CGameObject::SetRenderState(0, D3DRS_SCISSORTESTENABLE);
    ExpectColor(20, 20, 255, 255, 255);
    ExpectColor(39, 39, 255, 255, 255);
    ExpectColor(19, 30, 0, 0, 0);
    ExpectColor(40, 30, 0, 0, 0);
}

std::vector<std::string> g_order;
void OnInvalidate() {
    g_order.push_back(FindTimer(0) && FindTimer(0)->IsStopped() ? "invalidate stopped"
                                                                : "invalidate running");
}
void OnRestore() {
    g_order.push_back(FindTimer(0) && FindTimer(0)->IsStopped() ? "restore stopped" : "restore running");
}

TEST_F(EngineDevice, ResetInvalidatesAndRestoresWithTheMasterTimerStopped) {
    Create();
    CreateLevelTimers();
    StartMasterTimer();
    g_order.clear();
    EngineHooks[HOOK_INVALIDATE_DEVICE_OBJECTS] = OnInvalidate;
    EngineHooks[HOOK_RESTORE_DEVICE_OBJECTS] = OnRestore;
    ASSERT_EQ(ResetDevice(), D3D_OK);
    EXPECT_EQ(g_order, (std::vector<std::string>{"invalidate stopped", "restore stopped"}));
    EXPECT_FALSE(FindTimer(0)->IsStopped());
    EXPECT_EQ(BackBufferDesc.Width, (uint32_t)(ClientRect.right - ClientRect.left));
    EXPECT_NE(RHWEffect, nullptr);  // reloaded by the restore
    // A failed reset leaves everything invalidated and the timer running again.
    GfxTestHooks().failReset = true;
    g_order.clear();
    EXPECT_LT(ResetDevice(), 0);
    GfxTestHooks().failReset = false;
    EXPECT_EQ(g_order, (std::vector<std::string>{"invalidate stopped"}));
    EXPECT_EQ(RHWEffect, nullptr);
    EXPECT_FALSE(FindTimer(0)->IsStopped());
    DeleteAllObjects();
}

// A resize that needs a new back buffer and whose reset fails ends the program:
// from a size change and from the end of a size-move alike.
TEST_F(EngineDevice, AFailedResetAfterAResizeEndsTheProgram) {
    Create();
    CreateLevelTimers();
    StartMasterTimer();
    for (uint32_t message : {uint32_t(WM_SIZE), uint32_t(WM_EXITSIZEMOVE)}) {
        ClearMessageQueue();
        ClientRect = RECT{0, 0, 1, 1};  // the client no longer matches the back buffer
        GfxTestHooks().failReset = true;
        WindowProc(MainWindow, message, SIZE_RESTORED, 0);
        GfxTestHooks().failReset = false;
        MSG msg;
        EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << message;
        ASSERT_EQ(ResetDevice(), D3D_OK);  // the device comes back for the next case
    }
    // A reset that works keeps the program running.
    ClearMessageQueue();
    ClientRect = RECT{0, 0, 1, 1};
    WindowProc(MainWindow, WM_SIZE, SIZE_RESTORED, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    DeleteAllObjects();
}

TEST_F(EngineDevice, StaleSourceIsRecompiledAndShaderBaseRebuildsAll) {
    Create();
    ClearLog();
    auto future = fs::file_time_type::clock::now() + std::chrono::hours(1);
    fs::last_write_time("ShaderFx/RHW.fx", future);
    CGameObject::BuildOutdatedPrecompiledShaders();
    int compiled = 0;
    for (auto& e : GetLogEntries())
        if (e.category == LOG_COMPILE_SHADER && e.text.find("Compiling the shader") == 0) ++compiled;
    EXPECT_EQ(compiled, 1);
    ClearLog();
    fs::last_write_time("ShaderFx/ShaderBase.fx", future + std::chrono::hours(1));
    CGameObject::BuildOutdatedPrecompiledShaders();
    compiled = 0;
    for (auto& e : GetLogEntries())
        if (e.category == LOG_COMPILE_SHADER && e.text.find("Compiling the shader") == 0) ++compiled;
    EXPECT_EQ(compiled, 5);
}

// Draws a quad of its colour from the opaque chain, and asks for a transparent
// pass that draws a second one over it.
class CQuadObject : public CGameObject {
public:
    CQuadObject(FRECT rect, SColor color, bool transparent)
        : CGameObject(OBJECT_RENDER), m_Rect(rect), m_Color(color), m_Transparent(transparent) {}
    void Render(CCamera* camera) override {
        if (m_Transparent)
            CCamera::AddToTransparentChain(this, camera);
        else
            DrawQuad(m_Rect, kWholeTexture, nullptr, m_Color, TECHNIQUE_DEFAULT_RHW);
    }
    void RenderTransparent(CCamera*, int) override {
        DrawQuad(m_Rect, kWholeTexture, nullptr, m_Color, TECHNIQUE_DEFAULT_RHW);
    }
    FRECT m_Rect;
    SColor m_Color;
    bool m_Transparent;
};

TEST_F(EngineDevice, RenderFrameDrawsTheChainsClearsAndKeepsTheFrameStatistics) {
    const int32_t flags = RenderFlags;
    RenderFlags = 0;  // straight into the back buffer (the post-processing has its own tests)
    Create();
    CreateLevelTimers();
    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    new CQuadObject({10, 10, 60, 60}, {1, 0, 0, 1}, false);
    new CQuadObject({30, 30, 90, 90}, {0, 0, 1, 1}, true);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    RenderFrame();
    ExpectColor(15, 15, 255, 0, 0);
    ExpectColor(50, 50, 0, 0, 255);  // the transparent pass comes after the opaque chain
    ExpectColor(150, 120, 0, 0, 0);  // cleared to black
    EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, 2u);
    EXPECT_EQ(RenderStats.quadDrawCalls, 0u);
    EXPECT_EQ(CCamera::s_FirstCamera->m_TransparentCount, 0);
    DeleteAllObjects();
    RenderFlags = flags;
}

TEST_F(EngineDevice, ReloadedSourceReplacesTheEffectAndABrokenOneIsKeptOut) {
    Create();
    SetupPass(RHWEffect, TECHNIQUE_DEFAULT_RHW);
    CGfxEffect* before = RHWEffect;
    ReloadEffectSource("ShaderFx\\RHW.fx");
    EXPECT_NE(RHWEffect, nullptr);
    EXPECT_NE(RHWEffect, before);
    EXPECT_EQ(CurrentEffect, nullptr);  // the open pass was ended
    EXPECT_TRUE(GetBoxRecord().empty());
    {
        std::ofstream f("ShaderFx/RHW.fx");
        f << "technique Default { pass P { VertexShader = Gone; PixelShader = Gone; } }\n";
    }
    CGfxEffect* kept = RHWEffect;
    ReloadEffectSource("ShaderFx\\RHW.fx");
    EXPECT_EQ(RHWEffect, kept);
    ReloadEffectSource("Textures\\Board.png");
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "ERROR: Shader can't compile. Reverting.");
    EXPECT_NE(boxes[0].text.find("shader 'Gone' is not declared"), std::string::npos);
    EXPECT_EQ(boxes[1].caption, "ERROR: Unrecognized .fx file");
    EXPECT_EQ(boxes[1].text, "Textures\\Board.png is not a recognized shader file.");
}

TEST_F(EngineDevice, BrokenEffectShowsItsBoxAndEndsWithAnError) {
    {
        std::ofstream f("ShaderFx/Particle.fx");
        f << "technique Default { pass P0 { VertexShader = Missing; PixelShader = Missing; } }\n";
    }
    EXPECT_EXIT(CreateDevice(RECT{0, 0, kW, kH}), ::testing::ExitedWithCode(1),
                "ERROR: Particle FX file failed to load from file");
    EXPECT_TRUE(PathExists("Logs\\Log.log"));
}

TEST_F(EngineDevice, FailedFullScreenCreationFallsBackToADefaultWindow) {
    Windowed = 0;
    GfxTestHooks().failCreateCount = 1;
    ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
    auto boxes = GetBoxRecord();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].caption, "CreateDevice() Error");
    EXPECT_EQ(boxes[0].text,
              "CreateDevice() failed.\n\nBackBufferWidth  = 200\nBackBufferHeight = 150\nFullscreen "
              "Mode\n\nClick OK "
              "to try to build a default window.");
    EXPECT_EQ(Windowed, 1);  // saved as windowed at exit
    EXPECT_NE(RHWEffect, nullptr);
    // Failing twice: the second box, and the flag as it was.
    CGameObject::DeleteAllDeviceObjects();
    ReleaseDevice();
    Windowed = 0;
    GfxTestHooks().failCreateCount = 2;
    ClearBoxRecord();
    EXPECT_EQ(CreateDevice(RECT{0, 0, kW, kH}), E_FAIL);
    boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "CreateDevice() failed to create a default window. The program will now exit.");
    EXPECT_EQ(Windowed, 0);
    Windowed = 1;
}

// Full screen covers the display with a borderless window; the device keeps its
// own size, scaled to the window, and the windowed rectangle stays for the saving.
TEST_F(EngineDevice, FullScreenCoversTheDisplayAndKeepsTheWindowedRectangle) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenW, kW);
    WindowRect = {10, 20, 10 + kW, 20 + kH};
    Windowed = 0;
    ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
    RECT window;
    ASSERT_TRUE(GetWindowRect(MainWindow, &window));
    EXPECT_EQ(window, (RECT{0, 0, screenW, screenH}));
    EXPECT_EQ(WindowRect, (RECT{10, 20, 10 + kW, 20 + kH}));
    EXPECT_EQ(ClientRect, (RECT{0, 0, kW, kH}));
    EXPECT_EQ(BackBufferDesc.Width, (uint32_t)kW);
    // A reset (the window procedure's, say) keeps the device's size too.
    ASSERT_EQ(ResetDevice(), D3D_OK);
    EXPECT_EQ(BackBufferDesc.Width, (uint32_t)kW);
    EXPECT_EQ(WindowRect, (RECT{10, 20, 10 + kW, 20 + kH}));
    // The frame fills the whole screen.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 200, 30, 60), 1.0f, 0);
    ASSERT_EQ(Device->Present(), D3D_OK);
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_EQ(Device->ReadPresentedPixels(px, &w, &h), D3D_OK);
    ASSERT_EQ(w, (uint32_t)screenW);
    for (uint32_t at : {0u, w * h - 1, (h / 2) * w + w / 2}) {
        EXPECT_NEAR(Channel(px[at], 16), 200, 2) << at;
        EXPECT_NEAR(Channel(px[at], 8), 30, 2) << at;
    }
    Windowed = 1;
}

// The device made again (the options screen's Apply): a texture that outlives the
// old device draws as before in the new one; a failed attempt leaves the master
// timer running.
TEST_F(EngineDevice, RecreatedDeviceKeepsSurvivingObjectsAndAFailureRestartsTime) {
    Create();
    CreateLevelTimers();
    StartMasterTimer();
    CTextureContainer* red = MakeTexture(2, 2, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            ASSERT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
        }
        // Names of the old context would draw nothing, or another texture.
        ClearBlack();
        DrawQuad({10, 10, 50, 50}, kWholeTexture, red, {1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
        EndOpenEffect();
        ExpectColor(30, 30, 255, 0, 0);
    }
    EXPECT_FALSE(FindTimer(MASTER_TIMER)->IsStopped());
    GfxTestHooks().failCreateCount = 2;
    EXPECT_EQ(CreateDevice(RECT{0, 0, kW, kH}), E_FAIL);
    EXPECT_FALSE(FindTimer(MASTER_TIMER)->IsStopped());
    CTextureContainer::Release(red);
    DeleteAllObjects();
}

TEST_F(EngineDevice, ShaderModeTwoSendsNeitherLightArraysNorTheEyePoint) {
    Create();
    CreateLevelTimers();
    Matrix world;
    world.m[3][0] = 5;
    auto* camera = new CCamera(world, 1, 1, {0, 0, 1, 1});
    std::vector<float> eye;
    for (int mode : {2, 0}) {
        ShaderMode = mode;
        SetCameraConstants(camera);
        ASSERT_TRUE(LightsEffect->GetFloats("vecEyePointAndSpecularPower", eye));
        EXPECT_EQ(eye[0], mode == 2 ? 0.0f : 5.0f) << mode;
    }
    // The screen size and the missing fades: no fade ramp gives 0.
    std::vector<float> v;
    ASSERT_TRUE(RHWEffect->GetFloats("vecScreenSize", v));
    EXPECT_EQ(v[0], (float)kW);
    ASSERT_TRUE(RHWEffect->GetFloats("fColorFactor", v));
    EXPECT_EQ(v[0], 0.0f);
    DeleteAllObjects();
}

TEST_F(EngineDevice, ShaderModelTwoDropsBloomAndDepthOfField) {
    const int32_t flags = RenderFlags;
    RenderFlags = 7;
    GfxTestHooks().shaderVersion = D3DVS_VERSION(2, 0);
    EXPECT_EQ(CreateDevice(RECT{0, 0, kW, kH}), D3D_OK);
    GfxTestHooks().shaderVersion = 0;
    EXPECT_EQ(RenderFlags, 1);
    EXPECT_TRUE(GetBoxRecord().empty());
    RenderFlags = flags;
}

TEST_F(EngineDevice, GammaRampShowsOnlyInFullScreen) {
    Create();
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 128, 128, 128), 1.0f, 0);
    auto presented = [] {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Device->ReadPresentedPixels(px, &w, &h), D3D_OK);
        return px.empty() ? -1 : Channel(px[0], 16);
    };
    struct Case {
        int32_t windowed;
        float factor;
        int red;  // of 128 on the screen
    } cases[] = {{1, 2.0f, 128}, {0, 2.0f, 64}, {0, 1.0f, 128}, {0, 0.0f, 215}, {1, 0.0f, 128}};
    for (const Case& c : cases) {
        Windowed = c.windowed;
        SetGamma(c.factor);
        EXPECT_NEAR(presented(), c.red, 1) << c.windowed << " " << c.factor;
    }
    EXPECT_EQ(GammaFactor, 0.25f);  // a factor of 0 is clamped
    Windowed = 1;
}

TEST_F(EngineDevice, LowShaderModelGivesTheShaderBoxAndFails) {
    GfxTestHooks().shaderVersion = D3DVS_VERSION(1, 1);
    EXPECT_EQ(CreateDevice(RECT{0, 0, kW, kH}), E_FAIL);
    GfxTestHooks().shaderVersion = 0;
    auto boxes = GetBoxRecord();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Shader Support Error");
    EXPECT_NE(boxes.back().text.find("Detected vertex shader 1.1 and pixel shader 1.1."), std::string::npos);
}

}  // namespace

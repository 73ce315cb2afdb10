// The screen fade and the post-processing on the device: a fading quad follows the
// fade's ramp, and the bloom and depth passes draw into their targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "engine/core/XRef.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/EditorDialog.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/ToolGUI.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ScreenFade.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"
#include "support/MouseEvents.h"

namespace {

constexpr int kW = 256, kH = 192;
const FRECT kWholeTexture = {0, 0, 1, 1};

// A scene object that draws screen quads in the opaque chain.
class CQuads : public CGameObject {
public:
    struct SQuad {
        FRECT rect;
        SColor color;
    };
    CQuads(std::vector<SQuad> quads, int technique, CTextureContainer* texture = nullptr, FRECT uv = kWholeTexture)
        : CGameObject(OBJECT_RENDER), m_Quads(std::move(quads)), m_Technique(technique), m_Texture(texture), m_UV(uv) {}
    void Render(CCamera*) override {
        BeginQuadStates();
        for (const SQuad& q : m_Quads) DrawQuad(q.rect, m_UV, m_Texture, q.color, m_Technique);
        EndQuadStates();
    }
    std::vector<SQuad> m_Quads;
    int m_Technique;
    CTextureContainer* m_Texture;
    FRECT m_UV;
};

class PostProcessDraw : public DeviceWorld {
protected:
    PostProcessDraw() : PostProcessDraw({"Textures"}) {}
    explicit PostProcessDraw(std::initializer_list<const char*> folders) : DeviceWorld(kW, kH, folders) {}
    void SetUp() override {
        savedFlags = RenderFlags;
        DeviceWorld::SetUp();
        // The timers again, on a stepped counter.
        DeleteAllObjects();
        SetPerformanceCounterSource(&counter, 1000);
        CreateLevelTimers();
        StartMasterTimer();
        ClearLog();
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        SetPerformanceCounterSource(nullptr, 0);
        RenderFlags = savedFlags;
        CPostProcess::BloomTextureScale = 0.5f;
        CPostProcess::ExactSampling = true;
        CPostProcess::GrainPointSampled = true;
    }
    // The flags changed after the restore: the resources as the options screen makes them.
    void UseFlags(int32_t flags) {
        RenderFlags = flags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
    }
    // One frame as the main loop runs it, as far as drawing goes.
    void Frame(double dt) {
        counter += int64_t(dt * 1000);
        UpdateAllTimers();
        FrameMoveAllObjects();
        UpdateCameraViews();
        UpdateScreenFades();
        RenderFrame();
    }
    static std::vector<uint32_t> Read(IGfxTexture* texture, uint32_t* w, uint32_t* h) {
        std::vector<uint32_t> px;
        IGfxSurface* s = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(0, &s), D3D_OK);
        EXPECT_EQ(Device->ReadPixels(s, px, w, h), D3D_OK);
        s->Release();
        return px;
    }

    int32_t savedFlags = 1;
    int64_t counter = 5000000;
};

TEST_F(PostProcessDraw, FadingQuadFollowsTheScreenFade) {
    // Straight to the back buffer with the fading technique, and through the
    // camera's texture with the plain one (the final pass fades).
    struct {
        int32_t flags;
        int technique;
    } const cases[] = {{0, TECHNIQUE_DEFAULT_WITH_FADE}, {1, TECHNIQUE_DEFAULT_RHW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        UseFlags(c.flags);
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        auto* quads = new CQuads({{{32, 32, 224, 160}, {1, 0.5f, 1, 1}}}, c.technique);
        Frame(0.1);  // makes the ramps
        ASSERT_NE(XRefTarget(ScreenFade), nullptr);
        Frame(0.1);
        ExpectColor(128, 96, 255, 128, 255);
        ExpectColor(8, 8, 0, 0, 0);

        SetFade(0, 0.5f);  // black after 2 s
        const float want[] = {0.75f, 0.5f, 0.25f, 0, 0};
        for (float v : want) {
            Frame(0.5);
            ExpectColor(128, 96, int(255 * v + 0.5f), int(128 * v + 0.5f), int(255 * v + 0.5f), 4);
        }
        SetFade(1, 2);
        Frame(0.25);
        ExpectColor(128, 96, 128, 64, 128, 4);
        EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, c.flags ? 2u : 1u);
        delete quads;
        delete camera;
        DeleteAllObjects();
        CreateLevelTimers();
        StartMasterTimer();
    }
}

TEST_F(PostProcessDraw, WithoutACameraTheFadeRampsAreMadeAndScreenQuadsStayLit) {
    UseFlags(7);
    Frame(0.1);
    auto* fade = static_cast<CRamp*>(XRefTarget(ScreenFade));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->m_Timer, FindTimer(MASTER_TIMER));
    ASSERT_NE(XRefTarget(SepiaFade), nullptr);
    EXPECT_EQ(FrameSepia, 0.0f);
}

TEST_F(PostProcessDraw, BloomAndDepthPassesDrawIntoTheirTargets) {
    UseFlags(7);
    ASSERT_NE(CPostProcess::NoiseTexture, nullptr);
    ASSERT_NE(CPostProcess::NoiseTexture->m_Texture, nullptr);
    ASSERT_NE(CPostProcess::DepthMap, nullptr);
    for (IGfxTexture* t :
         {CPostProcess::BloomLowRes, CPostProcess::BloomHorizontal, CPostProcess::BloomVertical}) {
        ASSERT_NE(t, nullptr);
        D3DSURFACE_DESC d;
        t->GetLevelDesc(0, &d);
        EXPECT_EQ(d.Width, uint32_t(kW / 2));
        EXPECT_EQ(d.Height, uint32_t(kH / 2));
    }
    D3DSURFACE_DESC depth;
    CPostProcess::DepthMap->GetLevelDesc(0, &depth);
    EXPECT_EQ(depth.Width, uint32_t(kW));

    // A dim grey field with one white square: only the square is bright enough to glow.
    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    new CQuads({{{0, 0, float(kW), float(kH)}, {0.25f, 0.25f, 0.25f, 1}},
                {{112, 80, 144, 112}, {1, 1, 1, 1}},
                {{200, 20, 240, 60}, {0.2f, 1, 1, 1}}},
               TECHNIQUE_DEFAULT_RHW);
    Frame(0.1);
    Frame(0.1);
    // Scene quads, three bloom passes, the final pass.
    EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, 3u + 3u + 1u);
    SaveScreenshot("PostProcessBloom");

    uint32_t w = 0, h = 0;
    // The bright parts only: (1 - 0.8) x 0.7 of white in the square, nothing on grey.
    std::vector<uint32_t> low = Read(CPostProcess::BloomLowRes, &w, &h);
    ASSERT_EQ(w, uint32_t(kW / 2));
    EXPECT_NEAR(Red(low[48 * w + 64]), 36, 3);
    EXPECT_EQ(Red(low[10 * w + 10]), 0);
    // Blurred across: beside the square, not above it.
    std::vector<uint32_t> hor = Read(CPostProcess::BloomHorizontal, &w, &h);
    EXPECT_GT(Red(hor[48 * w + 74]), 0);
    EXPECT_EQ(Red(hor[32 * w + 64]), 0);
    // Then down: above it too.
    std::vector<uint32_t> ver = Read(CPostProcess::BloomVertical, &w, &h);
    EXPECT_GT(Red(ver[37 * w + 64]), 0);
    EXPECT_GT(Red(ver[48 * w + 64]), Red(ver[37 * w + 64]));

    // On screen: the square stays white, the grey glows next to it and stays
    // itself far off (the faint grain aside).
    ExpectColor(128, 96, 255, 255, 255);
    ExpectColor(20, 20, 64, 64, 64, 6);
    EXPECT_GT(Red(Pixel(150, 96)), Red(Pixel(20, 96)));
    for (const SLogEntry& e : GetLogEntries())
        if (e.category == LOG_ERROR) ADD_FAILURE() << e.text;
}

TEST_F(PostProcessDraw, WithoutRenderToTextureOnlyTheColourIsSet) {
    UseFlags(0);
    EXPECT_EQ(CPostProcess::NoiseTexture, nullptr);
    EXPECT_EQ(CPostProcess::DepthMap, nullptr);
    EXPECT_EQ(CPostProcess::BloomLowRes, nullptr);
    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    const float red[4] = {1, 0, 0, 1};
    RHWEffect->SetVector("fColor", red);
    CPostProcess::Render(CCamera::s_FirstCamera);
    std::vector<float> v;
    ASSERT_TRUE(RHWEffect->GetFloats("fColor", v));
    EXPECT_EQ(v, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(RenderStats.quadDrawCalls, 0u);

    // Render to texture alone: no bloom targets, no depth map, technique 36 once
    // the fade is under way.
    UseFlags(1);
    EXPECT_NE(CPostProcess::NoiseTexture, nullptr);
    EXPECT_EQ(CPostProcess::DepthMap, nullptr);
    EXPECT_EQ(CPostProcess::BloomVertical, nullptr);
    new CQuads({{{32, 32, 64, 64}, {1, 0, 0, 1}}}, TECHNIQUE_DEFAULT_RHW);
    Frame(0.1);
    static_cast<CRamp*>(XRefTarget(ScreenFade))->SetValue(0.5f);
    Frame(0);
    EXPECT_EQ(CurrentTechnique, TECHNIQUE_DEFAULT_WITH_FADE);
    EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, 2u);
    ExpectColor(40, 40, 128, 0, 0, 2);
}

// Passes that would change no pixel are not drawn: an empty scene or one faded to
// black gives no post-processing passes, full colour with render to texture alone
// draws the scene straight into the back buffer, and a quad of alpha 0 is skipped.
TEST_F(PostProcessDraw, PassesThatWouldShowNothingAreSkipped) {
    struct Case {
        const char* what;
        int32_t flags;
        float fade;
        float alpha;  // of the scene's one quad; < 0: no quad
        uint32_t quads;
        int red;  // at the quad's centre
    } const cases[] = {
        {"empty scene", 7, 1, -1, 0, 0},
        {"faded to black", 7, 0, 1, 1, 0},
        {"full colour, flags 7", 7, 1, 1, 5, 255},
        {"full colour, flags 1", 1, 1, 1, 1, 255},
        {"half faded, flags 1", 1, 0.5f, 1, 2, 128},
        {"alpha 0", 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFlags(c.flags);
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        CQuads* quads = c.alpha < 0
                            ? nullptr
                            : new CQuads({{{32, 32, 96, 96}, {1, 0, 0, c.alpha}}}, TECHNIQUE_DEFAULT_RHW);
        Clear(0xFF808080);
        Frame(0.1);  // makes the ramps
        static_cast<CRamp*>(XRefTarget(ScreenFade))->SetValue(c.fade);
        Frame(0);
        EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, c.quads);
        ExpectColor(64, 64, c.red, 0, 0, 5);  // the faint grain of flags 7
        ExpectColor(200, 150, 0, 0, 0, 5);    // the frame is cleared
        delete quads;
        delete camera;
    }
}

// The passes' taps that land on texel centres are point sampled, and clamped where
// none leaves its texture: each frame equals the frame drawn with bilinear filtering
// and mirroring everywhere, within a level. The scene is noise, so a tap off a texel
// centre would show. The sampler states are the defaults again after the chain.
TEST_F(PostProcessDraw, ExactSamplingKeepsEveryPostFramesPixels) {
    struct Case {
        const char* what;
        int32_t flags;
        float sepia;
        float sampleScale;
    } const cases[] = {
        {"bloom", 3, 0, 2},
        {"depth of field", 5, 0, 2},
        {"both", 7, 0, 2},
        {"both, sepia", 7, 0.5f, 2},
        {"both, a sample scale between texels", 7, 0, 1.5f},
        {"render to texture, sepia", 1, 0.5f, 2},
    };
    CTextureContainer* noise = CTextureContainer::Load("Textures\\Noise.png", 3);
    ASSERT_NE(noise, nullptr);
    // Most of the noise glows, strongly.
    CPostProcess::BloomColorThreshold = 0.2f;
    CPostProcess::BloomColorMultiplier = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseFlags(c.flags);
        CPostProcess::BloomSampleScale = c.sampleScale;
        auto* camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
        // Noise over the screen (the texture's first tile), brighter than the bloom's
        // threshold in places.
        auto* quads = new CQuads({{{0, 0, float(kW), float(kH)}, {1, 1, 1, 1}}}, TECHNIQUE_DEFAULT_RHW, noise,
                                 FRECT{0, 0, 0.5f, 0.5f});
        Frame(0.1);  // makes the ramps
        static_cast<CRamp*>(XRefTarget(SepiaFade))->SetValue(c.sepia);
        // The frame, and the blurred bright parts (stronger there than on screen).
        auto frame = [&](bool exact) {
            CPostProcess::ExactSampling = exact;
            Frame(0);
            std::vector<uint32_t> px = Pixels();
            if (CPostProcess::BloomVertical) {
                uint32_t w = 0, h = 0;
                const std::vector<uint32_t> bloom = Read(CPostProcess::BloomVertical, &w, &h);
                px.insert(px.end(), bloom.begin(), bloom.end());
            }
            return px;
        };
        const std::vector<uint32_t> before = frame(false), after = frame(true);
        ASSERT_EQ(before.size(), after.size());
        int worst = 0;
        size_t differ = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            for (int shift : {0, 8, 16}) {
                const int d = int((before[i] >> shift) & 255) - int((after[i] >> shift) & 255);
                worst = std::max(worst, std::abs(d));
            }
            differ += before[i] != after[i];
        }
        EXPECT_LE(worst, 1) << differ << " pixels differ";
        EXPECT_GT(LastFrameRenderStats.quadDrawCalls, 1u);  // the chain ran
        for (uint32_t s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(Device->GetSamplerState(s, D3DSAMP_MINFILTER), uint32_t(D3DTEXF_LINEAR));
            EXPECT_EQ(Device->GetSamplerState(s, D3DSAMP_MAGFILTER), uint32_t(D3DTEXF_LINEAR));
            EXPECT_EQ(Device->GetSamplerState(s, D3DSAMP_ADDRESSU), uint32_t(D3DTADDRESS_WRAP));
            EXPECT_EQ(Device->GetSamplerState(s, D3DSAMP_ADDRESSV), uint32_t(D3DTADDRESS_WRAP));
        }
        EXPECT_EQ(Device->GetSamplerState(0, D3DSAMP_MIPFILTER), uint32_t(D3DTEXF_LINEAR));
        if (c.flags == 7 && c.sepia == 0 && c.sampleScale == 2) SaveScreenshot("PostProcessNoise");
        delete quads;
        delete camera;
    }
    CPostProcess::BloomSampleScale = 2.0f;
    CPostProcess::BloomColorThreshold = 0.8f;
    CPostProcess::BloomColorMultiplier = 0.7f;
    CTextureContainer::Release(noise);
}

// The depth of field's grain over a flat grey scene is the noise tile read as the
// look asks: bilinear, mirrored at the tile's edges, a texel a pixel, sliding with
// the simulation's time. The texture holds the tile and its mirror images and is
// read with wrap addressing; each frame is checked against the tile mirrored on the
// CPU, at times whose taps cross the mirror seams both ways, with the grain point
// sampled (whole texels: within a level of it) and filtered.
TEST_F(PostProcessDraw, TheGrainIsTheNoiseTileMirroredAtItsEdges) {
    UseFlags(RENDER_TO_TEXTURE | RENDER_DEPTH_OF_FIELD);
    CTextureContainer* noise = CPostProcess::NoiseTexture;
    ASSERT_NE(noise, nullptr);
    for (int i = 0; i < 200 && noise->m_Reduced; ++i) {
        UpdateTextureThread();
        WaitForTextureThread();
    }
    ASSERT_EQ(noise->m_Reduced, 0);
    const int tile = noise->m_Width / 2;
    ASSERT_EQ(noise->m_Height, 2 * tile);
    const float* texels = noise->GetFloatPixels();
    ASSERT_NE(texels, nullptr);
    auto red = [&](int x, int y) { return texels[(size_t(y) * noise->m_Width + x) * 4]; };
    // The texture is its tile mirrored both ways.
    for (int y = 0; y < 2 * tile; y += 7)
        for (int x = 0; x < 2 * tile; x += 5) {
            ASSERT_EQ(red(x, y), red(2 * tile - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(red(x, y), red(x, 2 * tile - 1 - y)) << x << "," << y;
        }
    // The grain the look asks for at a pixel: the tile's bilinear tap, mirrored
    // (or, to show the check would see it, wrapped) at its edges.
    auto grain = [&](int px, int py, float time, bool mirror) {
        auto index = [&](int i) {
            const int m = ((i % (2 * tile)) + 2 * tile) % (2 * tile);
            if (!mirror) return m % tile;
            return m < tile ? m : 2 * tile - 1 - m;
        };
        const double sx = ((px + 0.5) / 256.0 + time * 0.37) * tile - 0.5;
        const double sy = ((py + 0.5) / 256.0 + time * 0.61) * tile - 0.5;
        const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
        const double fx = sx - x0, fy = sy - y0;
        auto at = [&](int x, int y) { return double(red(index(x), index(y))); };
        const double n = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                         (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
        return (128.0 / 255.0 + (n - 0.5) * 0.03) * 255.0;
    };

    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    new CQuads({{{0, 0, float(kW), float(kH)}, {128.0f / 255, 128.0f / 255, 128.0f / 255, 1}}},
               TECHNIQUE_DEFAULT_RHW);
    CTimer* simulation = FindTimer(SIMULATION_TIMER);
    ASSERT_NE(simulation, nullptr);
    for (float until : {0.05f, 2.0f, 5.3f}) {
        SCOPED_TRACE(until);
        while (simulation->GetRunningTime() < until) {
            counter += 50;
            UpdateAllTimers();
        }
        std::vector<uint32_t> frames[2];
        for (bool point : {false, true}) {
            SCOPED_TRACE(point ? "point sampled" : "filtered");
            CPostProcess::GrainPointSampled = point;
            Frame(0);
            std::vector<float> time;
            ASSERT_TRUE(RHWEffect->GetFloats("fTime", time));
            ASSERT_EQ(time.size(), 1u);
            const std::vector<uint32_t> px = frames[point] = Pixels();
            int worst = 0;
            size_t wrappedOff = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const double want = grain(x, y, time[0], true);
                    for (int shift : {0, 8, 16}) {
                        const double got = double((px[y * kW + x] >> shift) & 255);
                        worst = std::max(worst, int(std::ceil(std::abs(got - want) - 0.5)));
                    }
                    wrappedOff += std::abs(grain(x, y, time[0], false) - want) > 1.5;
                }
            EXPECT_LE(worst, 1);
            if (until > 1) {
                EXPECT_GT(wrappedOff, size_t(kW * kH / 10));
            }
        }
        // The point-sampled grain is not the filtered one, only within a level of it.
        EXPECT_NE(frames[0], frames[1]);
    }
    CPostProcess::GrainPointSampled = true;
    SaveScreenshot("PostProcessGrain");
}

// The dialog as the mouse drives it through the GUI tool.
class PostProcessDialogPanel : public PostProcessDraw {
protected:
    PostProcessDialogPanel() : PostProcessDraw({"Textures", "GUITextures", "SoundsAndMusic"}) {}
    void SetUp() override {
        PostProcessDraw::SetUp();
        InitDirectSound();  // the controls click
        CreateGUIRoot();
        savedPrimary = KeyMap[KEY_PRIMARY_SELECT_KM];
        KeyMap[KEY_PRIMARY_SELECT_KM] = INPUT_CODE_MOUSE_LEFT;
        new CToolGUI();
        Windowed = 1;
        saved = {CPostProcess::BloomColorMultiplier, CPostProcess::BloomColorThreshold,
                 CPostProcess::BloomSampleScale};
    }
    void TearDown() override {
        KeyMap[KEY_PRIMARY_SELECT_KM] = savedPrimary;
        std::tie(CPostProcess::BloomColorMultiplier, CPostProcess::BloomColorThreshold,
                 CPostProcess::BloomSampleScale) = saved;
        PostProcessDraw::TearDown();
        ShutdownDirectSound();
    }
    CEditorDialog* Open() {
        ShowPostProcessDialog();
        Frame(0.01);
        return PostProcessDialog;
    }
    void Click(uint16_t id) {
        CGUIBase* item = PostProcessDialog->Item(id);
        ASSERT_NE(item, nullptr);
        UpdateMouseOverAt(POINT{int((item->rect.left + item->rect.right) / 2),
                                int((item->rect.top + item->rect.bottom) / 2)});
        DispatchInput(LeftButton(INPUT_KIND_DOWN));
        Frame(0.01);
        DispatchInput(LeftButton(INPUT_KIND_UP));
        Frame(0.01);
    }
    static uint32_t BloomWidth() {
        if (!CPostProcess::BloomLowRes) return 0;
        D3DSURFACE_DESC d;
        CPostProcess::BloomLowRes->GetLevelDesc(0, &d);
        return d.Width;
    }
    int32_t savedPrimary = 0;
    std::tuple<float, float, float> saved;
};

TEST_F(PostProcessDialogPanel, DialogInFullScreenIsSuppressedAndLoggedEachTime) {
    Windowed = 0;
    ShowPostProcessDialog();
    ShowPostProcessDialog();  // the log keeps one copy of an error
    EXPECT_EQ(PostProcessDialog, nullptr);
    Windowed = 1;
    ClearLog();
    ShowPostProcessDialog();  // windowed: the dialog opens, no error is logged
    EXPECT_NE(PostProcessDialog, nullptr);
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
    PostProcessDialog->Close();
    ClearLog();
    Windowed = 0;
    ShowPostProcessDialog();
    Windowed = 1;
    EXPECT_EQ(PostProcessDialog, nullptr);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "A GDI dialog was suppressed because of fullscreen mode (CreateDialog).");
    EXPECT_EQ(log[0].category, LOG_ERROR);
}

TEST_F(PostProcessDialogPanel, OpensOnceWithTheFlagsAndTheBloomParameters) {
    struct {
        int32_t flags;
        bool bloomBoxEnabled, trackbarsEnabled;
    } const cases[] = {{7, true, true}, {1, true, false}, {0, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        UseFlags(c.flags);
        CEditorDialog* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->IsChecked(IDC_RENDER_TO_TEXTURE), (c.flags & 1) != 0);
        EXPECT_EQ(d->IsChecked(IDC_BLOOM), (c.flags & 2) != 0);
        EXPECT_EQ(d->IsChecked(IDC_DEPTH_OF_FIELD), (c.flags & 4) != 0);
        EXPECT_EQ(d->IsItemEnabled(IDC_BLOOM), c.bloomBoxEnabled);
        EXPECT_EQ(d->IsItemEnabled(IDC_DEPTH_OF_FIELD), c.bloomBoxEnabled);
        EXPECT_EQ(d->IsItemEnabled(IDC_BLOOM_TEXTURE_SCALE), c.trackbarsEnabled);
        EXPECT_EQ(d->GetTrackbarPos(IDC_BLOOM_COLOR_MULTIPLIER), 70);
        EXPECT_EQ(d->GetTrackbarPos(IDC_BLOOM_COLOR_THRESHOLD), 80);
        EXPECT_EQ(d->GetTrackbarPos(IDC_BLOOM_TEXTURE_SCALE), 50);
        EXPECT_EQ(d->GetTrackbarPos(IDC_BLOOM_SAMPLE_SCALE), 200);
        // At the client area's top-right corner.
        EXPECT_FLOAT_EQ(d->rect.top, 0);
        EXPECT_FLOAT_EQ(d->rect.right, float(kW));
        ShowPostProcessDialog();  // one at a time
        EXPECT_EQ(PostProcessDialog, d);
        d->Close();
        EXPECT_EQ(PostProcessDialog, nullptr);
    }
    // The trackbars' ranges.
    CEditorDialog* d = Open();
    const struct {
        uint16_t id;
        int32_t low, high;
    } ranges[] = {{IDC_BLOOM_COLOR_MULTIPLIER, 10, 500},
                  {IDC_BLOOM_COLOR_THRESHOLD, 10, 100},
                  {IDC_BLOOM_TEXTURE_SCALE, 10, 100},
                  {IDC_BLOOM_SAMPLE_SCALE, 10, 500}};
    for (const auto& r : ranges) {
        d->SetTrackbarPos(r.id, 0);
        EXPECT_EQ(d->GetTrackbarPos(r.id), r.low) << r.id;
        d->SetTrackbarPos(r.id, 1000);
        EXPECT_EQ(d->GetTrackbarPos(r.id), r.high) << r.id;
    }
}

TEST_F(PostProcessDialogPanel, BoxesSetTheFlagsAndRemakeTheTargets) {
    UseFlags(7);
    CEditorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Render to texture off takes the other two with it.
    Click(IDC_RENDER_TO_TEXTURE);
    EXPECT_EQ(RenderFlags, 0);
    EXPECT_FALSE(d->IsChecked(IDC_BLOOM));
    EXPECT_FALSE(d->IsChecked(IDC_DEPTH_OF_FIELD));
    EXPECT_FALSE(d->IsItemEnabled(IDC_BLOOM));
    EXPECT_FALSE(d->IsItemEnabled(IDC_BLOOM_SAMPLE_SCALE));
    EXPECT_EQ(CPostProcess::DepthMap, nullptr);
    EXPECT_EQ(CPostProcess::BloomLowRes, nullptr);
    EXPECT_EQ(CPostProcess::NoiseTexture, nullptr);

    Click(IDC_RENDER_TO_TEXTURE);
    EXPECT_EQ(RenderFlags, 1);
    EXPECT_NE(CPostProcess::NoiseTexture, nullptr);
    EXPECT_EQ(CPostProcess::BloomLowRes, nullptr);
    EXPECT_TRUE(d->IsItemEnabled(IDC_BLOOM));

    Click(IDC_BLOOM);
    EXPECT_EQ(RenderFlags, 3);
    EXPECT_EQ(BloomWidth(), uint32_t(kW / 2));
    EXPECT_EQ(CPostProcess::DepthMap, nullptr);
    EXPECT_TRUE(d->IsItemEnabled(IDC_BLOOM_COLOR_THRESHOLD));

    Click(IDC_DEPTH_OF_FIELD);
    EXPECT_EQ(RenderFlags, 7);
    EXPECT_NE(CPostProcess::DepthMap, nullptr);

    // Frames still draw through every stage (the panel's own quads aside).
    d->Close();
    EXPECT_EQ(PostProcessDialog, nullptr);
    new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    new CQuads({{{0, 0, float(kW), float(kH)}, {1, 1, 1, 1}}}, TECHNIQUE_DEFAULT_RHW);
    Frame(0.1);
    Frame(0.1);
    // The scene's quad, three bloom passes, the final pass.
    EXPECT_EQ(LastFrameRenderStats.quadDrawCalls, 1u + 3u + 1u);
    for (const SLogEntry& e : GetLogEntries())
        if (e.category == LOG_ERROR) ADD_FAILURE() << e.text;
}

TEST_F(PostProcessDialogPanel, TrackbarsSetTheBloomAndAReleasedThumbRemakesTheTargets) {
    UseFlags(3);
    CEditorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    d->SetTrackbarPos(IDC_BLOOM_COLOR_MULTIPLIER, 150);
    d->SetTrackbarPos(IDC_BLOOM_COLOR_THRESHOLD, 40);
    d->SetTrackbarPos(IDC_BLOOM_TEXTURE_SCALE, 25);
    d->SetTrackbarPos(IDC_BLOOM_SAMPLE_SCALE, 300);
    // While the thumb is dragged the parameters follow; the targets stay.
    d->Notify(DIALOG_HSCROLL, IDC_BLOOM_TEXTURE_SCALE, TRACKBAR_THUMB_TRACK);
    EXPECT_FLOAT_EQ(CPostProcess::BloomColorMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(CPostProcess::BloomColorThreshold, 0.4f);
    EXPECT_FLOAT_EQ(CPostProcess::BloomTextureScale, 0.25f);
    EXPECT_FLOAT_EQ(CPostProcess::BloomSampleScale, 3.0f);
    EXPECT_EQ(BloomWidth(), uint32_t(kW / 2));
    // Released at a position: the targets at the new scale.
    d->Notify(DIALOG_HSCROLL, IDC_BLOOM_TEXTURE_SCALE, TRACKBAR_THUMB_POSITION);
    EXPECT_EQ(BloomWidth(), uint32_t(kW / 4));
    // A box click reads the trackbars too.
    d->SetTrackbarPos(IDC_BLOOM_TEXTURE_SCALE, 50);
    Click(IDC_DEPTH_OF_FIELD);
    EXPECT_EQ(RenderFlags, 7);
    EXPECT_EQ(BloomWidth(), uint32_t(kW / 2));
    d->Close();
    EXPECT_EQ(PostProcessDialog, nullptr);
}

}  // namespace

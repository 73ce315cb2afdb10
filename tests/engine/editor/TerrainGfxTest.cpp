// Terrain on the real device: a patch lit by each shader mode's technique, a
// highlight decal draped over it, and overhead bars above it (alpha, distance,
// the camera's back, the limit of 30 and the far-to-near order). Frames go to
// build/screenshots/terrain-*.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/TerrainTile.h"
#include "engine/scene/HighlightDecals.h"
#include "engine/scene/Light.h"
#include "engine/scene/OverheadBar.h"
#include "engine/scene/Primitive.h"
#include "engine/scene/ScreenFade.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"
#include "support/TerrainFixture.h"
#include "support/TestImages.h"

namespace {

constexpr int kW = 320, kH = 240;

// An object whose scale sizes its decal.
class Marker : public CGameObject {
public:
    Marker(const Vector3& at, float size) : CGameObject(0), size(size) {
        m_World = MatrixTranslation(at.x, at.y, at.z);
    }
    void GetScale(Vector3* out) override { *out = {size, 1, size}; }
    float size;
};

class TerrainDraw : public DeviceWorld {
protected:
    TerrainDraw() : DeviceWorld(kW, kH, {"Textures", "Terrain"}) {}
    void SetUp() override {
        saved = {RenderFlags, ShaderMode,        ShadowMode,     LightMatrix,
                 FogEnabled,  SceneAmbientColor, TerrainSettings};
        DeviceWorld::SetUp();
        RenderFlags = 0;
        ShaderMode = 2;
        ShadowMode = 3;
        FogEnabled = 0;
        SceneAmbientColor = {0.5f, 0.5f, 0.5f, 1};
        TerrainSettings = STerrainSettings{};
        ValidateLightMatrix({0, -1, -0.0001f});  // straight down, as near as the check allows
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        CreateFadeRamp();  // full colour, as the main loop keeps it
        // Flat ground of clay (0.4, 0.2, 0.1) facing straight up, the base map alone.
        WriteSolidPng("Terrain/Flat.png", 8, 8, 0x000000FF);
        WriteSolidPng("Terrain/Clay.png", 8, 8, 0x663319FF);
        WriteSolidPng("Terrain/Up.png", 8, 8, 0x80FF80FF);
        WriteSolidPng("Terrain/BaseOnly.png", 8, 8, 0xFF0000FF);
        WriteSolidPng("Terrain/Grey.png", 8, 8, 0x808080FF);
    }
    void TearDown() override {
        ClearHighlightDecals();
        DeviceWorld::TearDown();
        std::tie(RenderFlags, ShaderMode, ShadowMode, LightMatrix, FogEnabled, SceneAmbientColor,
                 TerrainSettings) = saved;
        SetBoxPolicy({});
    }
    static CTerrainPatch* ClayPatch() {
        return LoadTerrainPatchElement(
            "HeightMap=\"Flat.png\" ControlMap=\"BaseOnly.png\" BaseMap=\"Clay.png\" NormalMap=\"Up.png\" "
            "LayerOneMap=\"Grey.png\" LayerTwoMap=\"Grey.png\" IndexX=\"1\" IndexZ=\"1\"");
    }
    static CCamera* Camera(const Vector3& eye, const Vector3& target) {
        return new CCamera(Looking(eye, target), 1, 1, Vector4{0, 0, 1, 1});
    }
    void Frame() {
        UpdateCameraViews();
        RenderFrame();
    }
    static void ScreenOf(CCamera* camera, const Vector3& p, int* x, int* y) {
        Vector3 s;
        CCamera::ProjectToScreen(camera, &s, p, Matrix::Identity());
        *x = int(s.x), *y = int(s.y);
    }
    void WriteSolidPng(const std::string& relative, int w, int h, uint32_t rgba) {
        ::WriteSolidPng((dir / relative).string(), w, h, rgba);
    }

    std::tuple<int32_t, int32_t, int16_t, Matrix, int32_t, SColor, STerrainSettings> saved;
};

TEST_F(TerrainDraw, PatchIsLitByEveryShaderModesTechnique) {
    CCamera* camera = Camera({0, 120, 120}, {0, 0, 0});
    ClayPatch();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ShaderMode = mode;
        Frame();
        // Clay x (ambient 0.5 + the light straight down on ground facing up).
        ExpectColor(kW / 2, kH / 2, 153, 77, 38, 4);
    }
    // Beyond the patch's far edge (z = -100) the sky stays black.
    int x, y;
    ScreenOf(camera, {0, 0, -140}, &x, &y);
    ASSERT_GT(y, 0);
    ExpectColor(x, y, 0, 0, 0);
    SaveScreenshot("terrain-clay-patch");
}

TEST_F(TerrainDraw, ShippedDefaultMapsMakeAHillyPatch) {
    // The element without attributes: the data set's own six maps.
    CCamera* camera = Camera({0, 110, 190}, {0, 0, 0});
    ValidateLightMatrix({0.5f, -1, -0.3f});
    CTerrainPatch* patch = LoadTerrainPatchElement("IndexX=\"1\" IndexZ=\"1\"");
    for (int i = 0; i < CTerrainPatch::MAP_COUNT; ++i)
        ASSERT_NE(patch->Map(i)->m_Path.find("Terrain"), std::string::npos) << "a default map is missing";
    float lowest = 1e9f, highest = -1e9f;
    for (CGameObject* c = patch->m_FirstChild; c; c = c->m_NextSibling) {
        auto* tile = static_cast<CTerrainTile*>(c);
        const auto* v = reinterpret_cast<const STerrainVertex*>(tile->m_Primitive->m_Vertices.data());
        for (uint32_t i = 0; i < tile->m_Primitive->m_VertexCount; ++i)
            lowest = std::min(lowest, v[i].y), highest = std::max(highest, v[i].y);
    }
    EXPECT_GT(highest - lowest, 8) << "the default height map should give hills";
    Frame();
    int lit = 0;
    for (uint32_t p : Pixels()) lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, kW * kH / 3);  // the patch fills much of the view
    SaveScreenshot("terrain-default-patch");
    (void)camera;
}

TEST_F(TerrainDraw, HighlightDecalLiesOverTheGroundUnderItsObject) {
    CCamera* camera = Camera({0, 35, 35}, {0, 0, 0});
    ClayPatch();
    // A decal 20 units across: cells of 2.5 units, the cell picture repeated in each.
    AddHighlightDecal(new Marker({0, 0, 0}, 20));
    auto* bar = new COverheadBarObject(0);  // and a bar over it, for the picture
    bar->m_World = MatrixTranslation(0, 8, 4);
    bar->m_FillLevel = 0.7f;
    Frame();
    int x, y;
    ScreenOf(camera, {0, 0.25f, 0}, &x, &y);  // grid lines cross at the object's position
    uint32_t line = Pixel(x, y);
    EXPECT_GT(Green(line), 200);
    EXPECT_LT(Red(line), 60);
    ScreenOf(camera, {1.25f, 0.25f, 1.25f}, &x, &y);  // a cell's middle: a faint green over the clay
    uint32_t cell = Pixel(x, y);
    EXPECT_GT(Green(cell), 90);
    EXPECT_LT(Red(cell), 140);
    EXPECT_GT(Red(cell), 90);
    ScreenOf(camera, {14, 0, 0}, &x, &y);  // beyond the decal's half size
    ExpectColor(x, y, 153, 77, 38, 4);
    SaveScreenshot("terrain-decal-and-bar");

    // An object out of view draws no decal; the pass leaves the states as it found them.
    ClearHighlightDecals();
    AddHighlightDecal(new Marker({0, 0, 500}, 20));
    RenderStats = SRenderStats{};
    DrawHighlightDecals(camera);
    EXPECT_EQ(RenderStats.drawCalls, 0u);
    EXPECT_EQ(RenderStateCache[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(RenderStateCache[D3DRS_ALPHABLENDENABLE], 0u);
}

TEST_F(TerrainDraw, OverheadBarShowsTheFillInItsFrame) {
    CCamera* camera = Camera({0, 0, 0}, {0, 0, -1});
    auto* unit = new COverheadBarObject(0);
    unit->m_World = MatrixTranslation(0, 0, -5);  // 160 x 32 pixels, a border of 3.2
    unit->m_FillLevel = 0.5f;
    unit->m_FrameColor = {0, 0, 1, 1};
    Frame();
    int x, y;
    ScreenOf(camera, {0, 0, -5}, &x, &y);
    // Three quads at alpha 0.6 over black: the blue frame (0, 0, 153), the black
    // back over it (0, 0, 61), the left half's yellow fill (ColourFromLevel 0.5)
    // over that (153, 153, 24).
    ExpectColor(x - 40, y, 153, 153, 24, 3);
    ExpectColor(x + 40, y, 0, 0, 61, 3);
    ExpectColor(x - 78, y, 0, 0, 153, 3);
    ExpectColor(x, y - 14, 0, 0, 153, 3);
    ExpectColor(x, y - 20, 0, 0, 0, 3);  // above the bar
}

TEST_F(TerrainDraw, OverheadBarsByDistanceDirectionAndCount) {
    CCamera* camera = Camera({0, 0, 0}, {0, 0, -1});
    auto bar = [](const Vector3& at, const SColor& color) {
        auto* o = new COverheadBarObject(0);
        o->m_World = MatrixTranslation(at.x, at.y, at.z);
        o->m_FrameColor = color;
        return o;
    };
    struct {
        Vector3 at;
        uint32_t quads;
    } const cases[] = {
        {{0, 0, -40}, 3},  // fading: alpha 0.4
        {{0, 0, -51}, 0},  // beyond 50 units
        {{0, 0, 40}, 0},   // behind the camera
        {{0, 0, -5}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.z);
        COverheadBarObject* o = bar(c.at, {1, 1, 1, 1});
        RenderStats = SRenderStats{};
        DrawOverheadBars(camera);
        EXPECT_EQ(RenderStats.quadDrawCalls, c.quads);
        delete o;
    }
    // At 40 units the white frame shows at alpha 0.4 over black.
    COverheadBarObject* faded = bar({0, 0, -40}, {1, 1, 1, 1});
    faded->m_FillLevel = 1;
    Clear();
    DrawOverheadBars(camera);
    int x, y;
    ScreenOf(camera, {0, 0, -40}, &x, &y);
    // Frame, back and a full fill of (0.5, 1, 0), each at alpha 0.4.
    ExpectColor(x, y, 88, 139, 37, 4);
    delete faded;

    // Of 32 active bars (and one inactive first) only the first 30 are drawn.
    bar({0, 0, -10}, {1, 1, 1, 1})->SetActive(false);
    for (int i = 0; i < 32; ++i)
        bar({float(i % 8) - 4, float(i / 8) - 2, -20 - float(i) * 0.1f}, {1, 1, 1, 1});
    RenderStats = SRenderStats{};
    DrawOverheadBars(camera);
    EXPECT_EQ(RenderStats.quadDrawCalls, 90u);
    DeleteAllObjects();

    // Far to near: where two bars overlap, the nearer one (listed first, empty)
    // covers the farther full one: the far bar leaves green 177, the near one's
    // white frame and black back then give 90 (the other order would give 181).
    camera = Camera({0, 0, 0}, {0, 0, -1});
    bar({0, 0, -10}, {1, 1, 1, 1})->m_FillLevel = 0;
    bar({0, 0, -12}, {1, 1, 1, 1})->m_FillLevel = 1;
    Clear();
    DrawOverheadBars(camera);
    ScreenOf(camera, {0, 0, -10}, &x, &y);
    EXPECT_NEAR(Green(Pixel(x, y)), 90, 4);
}

}  // namespace

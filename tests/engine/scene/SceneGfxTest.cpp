// Scene objects on the real device: a lit mesh at known pixels (light direction,
// ambient, fog, winding), the sky dome around the camera, and the shadow-map pass
// darkening the ground under a box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/ShaderConstants.h"
#include "engine/scene/Light.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/ShadowMap.h"
#include "engine/scene/SkyDome.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"
#include "support/TestImages.h"

namespace {

constexpr int kW = 160, kH = 120;

class SceneDraw : public DeviceWorld {
protected:
    SceneDraw() : DeviceWorld(kW, kH, {"Meshes", "Textures"}) {}
    void SetUp() override {
        saved = {RenderFlags, ShaderMode, ShadowMode, LightMatrix, FogEnabled, FogStart, FogColor, SceneAmbientColor};
        DeviceWorld::SetUp();
        RenderFlags = 0;  // straight into the back buffer
        ShaderMode = 2;   // the game's
        FogEnabled = 0;
        SceneAmbientColor = {0.5f, 0.5f, 0.5f, 1};
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        WriteSolidPng("Meshes/Clay.png", 4, 4, 0x663319FF);  // (0.4, 0.2, 0.1)
        WriteFile("Meshes/Clay.mtl", "newmtl Clay\nmap_Kd Clay.png\n");
        // A 2 x 2 plate 5 units in front of a camera at the origin looking along
        // the engine's -z (the file's +z): counter-clockwise as the camera sees it,
        // and the same plate listed the other way round.
        const std::string plate =
            "mtllib Clay.mtl\nv -1 -1 5\nv 1 -1 5\nv 1 1 5\nv -1 1 5\nvt 0 0 0\nvn 0 0 -1\nusemtl Clay\n";
        WriteFile("Meshes/Plate.obj", plate + "f 1/1/1 4/1/1 3/1/1\nf 1/1/1 3/1/1 2/1/1\n");
        WriteFile("Meshes/Back.obj", plate + "f 1/1/1 3/1/1 4/1/1\nf 1/1/1 2/1/1 3/1/1\n");
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        std::tie(RenderFlags, ShaderMode, ShadowMode, LightMatrix, FogEnabled, FogStart, FogColor,
                 SceneAmbientColor) = saved;
        SceneDisablesShadows = 0;
        ShadowMapFrustumRadius = 80;
        SetBoxPolicy({});
    }
    void WriteFile(const std::string& relative, const std::string& text) {
        std::FILE* f = std::fopen((dir / relative).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    CCamera* Camera(const Vector3& eye, const Vector3& target) {
        return new CCamera(Looking(eye, target), 1, 1, Vector4{0, 0, 1, 1});
    }
    void Frame() {
        UpdateCameraViews();
        RenderFrame();
    }
    // The screen pixel of a world point through the camera.
    static void ScreenOf(CCamera* camera, const Vector3& p, int* x, int* y) {
        Vector3 s;
        CCamera::ProjectToScreen(camera, &s, p, Matrix::Identity());
        *x = int(s.x), *y = int(s.y);
    }

    std::tuple<int32_t, int32_t, int16_t, Matrix, int32_t, float, SColor, SColor> saved;
};

TEST_F(SceneDraw, LitPlateFollowsTheLightTheAmbientAndTheFog) {
    CCamera* camera = Camera({0, 0, 0}, {0, 0, -1});
    new CModelInstance(OBJECT_RENDER, Matrix{}, "Plate.obj", 1, 1, 1, 1);  // the plate lies at z = -5
    struct {
        Vector3 direction;
        int r, g, b;  // clay x (ambient 0.5 + diffuse)
    } const cases[] = {
        {{0, 0, -1}, 153, 77, 38},         // straight onto the plate: 1.5
        {{0, 0, 1}, 51, 26, 13},           // from behind it: the ambient alone
        {{1, 0, -1}, 123, 62, 31},         // 45 degrees: 0.5 + 0.707
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        ValidateLightMatrix(c.direction);
        Frame();
        ExpectColor(kW / 2, kH / 2, c.r, c.g, c.b, 4);
        ExpectColor(4, 4, 0, 0, 0);
    }
    // Fog from the camera to a far plane of 10: half way at the plate's depth of 5.
    ValidateLightMatrix({0, 0, -1});
    FogEnabled = 1;
    FogStart = 0;
    FogColor = {1, 1, 1, 0};
    camera->m_Far = 10;
    camera->UpdateProjection();
    Frame();
    ExpectColor(kW / 2, kH / 2, 204, 166, 147, 4);
    SaveScreenshot("scene-lit-plate-fog");
    // Fog starting at the far plane shows nowhere (and puts no infinity in the shader).
    FogStart = 10;
    Frame();
    ExpectColor(kW / 2, kH / 2, 153, 77, 38, 4);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(SceneDraw, TheSameFaceListedTheOtherWayIsCulled) {
    Camera({0, 0, 0}, {0, 0, -1});
    ValidateLightMatrix({0, 0, -1});
    new CModelInstance(OBJECT_RENDER, Matrix{}, "Back.obj", 1, 1, 1, 1);
    Frame();
    ExpectColor(kW / 2, kH / 2, 0, 0, 0);
}

TEST_F(SceneDraw, SkyDomeSurroundsTheCameraBehindTheScene) {
    WriteSolidPng("Meshes/Sky.png", 4, 4, 0x3366CCFF);  // (0.2, 0.4, 0.8)
    WriteFile("Meshes/Sphere.mtl", "newmtl Sphere\nmap_Kd Sky.png\n");
    CCamera* camera = Camera({0, 0, 0}, {0, 0, -1});
    ValidateLightMatrix({0, 0, -1});
    new CModelInstance(OBJECT_RENDER, Matrix{}, "Plate.obj", 1, 1, 1, 1);
    auto* dome = new CSkyDome("Sphere.obj", Matrix{}, 0, 0);
    ASSERT_EQ(SkyDome, dome);
    Frame();
    // The plate hides the sky in front of it; the sky fills the rest.
    ExpectColor(kW / 2, kH / 2, 153, 77, 38, 4);
    ExpectColor(3, 3, 51, 102, 204, 4);
    ExpectColor(kW - 4, kH - 4, 51, 102, 204, 4);
    EXPECT_EQ(LastFrameRenderStats.drawCalls, 2u);  // the plate and the dome
    // Scaled to 0.95 of the far plane and centred on the camera.
    EXPECT_FLOAT_EQ(dome->m_DrawMatrix.m[0][0], 380);

    // A mirrored dome draws twice; it follows the camera wherever it goes.
    delete dome;
    EXPECT_EQ(SkyDome, nullptr);
    dome = new CSkyDome("Sphere.obj", Matrix{}, 0, 1);
    Frame();
    EXPECT_EQ(LastFrameRenderStats.drawCalls, 3u);
    const Vector3 far = {150, 20, -30};
    camera->m_World = Looking(far, far + Vector3{0, 0, -1});
    Frame();
    EXPECT_EQ(Vec3FromTranslation(dome->m_World), far);
    ExpectColor(kW / 2, kH / 2, 51, 102, 204, 4);  // the plate is out of view
    EXPECT_EQ(LastFrameRenderStats.drawCalls, 2u);
    SaveScreenshot("scene-sky-dome");
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(SceneDraw, ShadowMapIsMadeByTheModeAndDarkensTheGroundUnderABox) {
    struct {
        int16_t mode;
        uint32_t size;
    } const modes[] = {{3, 0}, {2, 512}, {1, 1024}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ShadowMode = m.mode;
        CShadowMap::Recreate();
        if (!m.size) {
            EXPECT_EQ(ShadowMapTexture, nullptr);
            EXPECT_EQ(ShadowMapDepthSurface, nullptr);
            continue;
        }
        ASSERT_NE(ShadowMapTexture, nullptr);
        D3DSURFACE_DESC desc;
        ShadowMapTexture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, m.size);
        EXPECT_EQ(desc.Format, D3DFMT_R32F);
        ASSERT_NE(ShadowMapDepthSurface, nullptr);
        ShadowMapDepthSurface->GetDesc(&desc);
        EXPECT_EQ(desc.Height, m.size);
        EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    }

    WriteSolidPng("Meshes/Chalk.png", 4, 4, 0xFFFFFFFF);
    WriteFile("Meshes/Chalk.mtl", "newmtl Chalk\nmap_Kd Chalk.png\n");
    // Ground at y = 0, both sides listed so that one faces up whatever the winding.
    WriteFile("Meshes/Ground.obj",
              "mtllib Chalk.mtl\nv -10 0 -10\nv 10 0 -10\nv 10 0 10\nv -10 0 10\nvt 0 0 0\nvn 0 1 0\n"
              "usemtl Chalk\nf 1/1/1 2/1/1 3/1/1\nf 1/1/1 3/1/1 4/1/1\nf 1/1/1 3/1/1 2/1/1\nf 1/1/1 4/1/1 3/1/1\n");
    SceneAmbientColor = {0.3f, 0.3f, 0.3f, 1};
    ShadowMapFrustumRadius = 10;
    CCamera* camera = Camera({0, 9, 9}, {1.5f, 0, 0});
    new CModelInstance(OBJECT_RENDER, Matrix{}, "Ground.obj", 1, 1, 1, 1);
    new CModelInstance(OBJECT_RENDER, MatrixTranslation(0, 3, 0), "Cube.obj", 0.5f, 0.5f, 0.5f, 1);
    // Light falling at 45 degrees toward +x: the box's shadow lies about (3, 0, 0).
    ValidateLightMatrix({1, -1, 0});
    ASSERT_EQ(AreShadowsEnabled(), 1);
    Frame();
    SaveScreenshot("scene-shadow-map");
    int sx, sy, lx, ly;
    ScreenOf(camera, {3, 0, 0}, &sx, &sy);
    ScreenOf(camera, {-3, 0, 0}, &lx, &ly);
    ASSERT_TRUE(sx > 0 && sx < kW && sy > 0 && sy < kH);
    ASSERT_TRUE(lx > 0 && lx < kW && ly > 0 && ly < kH);
    int shadowed = Red(Pixel(sx, sy)), lit = Red(Pixel(lx, ly));
    EXPECT_GT(lit, 200);  // ambient 0.3 + diffuse 0.707
    EXPECT_LT(shadowed, lit * 2 / 3) << "shadowed " << shadowed << " lit " << lit;

    // A scene that switches shadows off: no map, no darkening.
    SceneDisablesShadows = 1;
    CShadowMap::ReleaseStaticDeviceObjects();
    CShadowMap::RestoreStaticDeviceObjects();
    EXPECT_EQ(ShadowMapTexture, nullptr);
    EXPECT_EQ(AreShadowsEnabled(), 0);
    Frame();
    EXPECT_NEAR(Red(Pixel(sx, sy)), lit, 6);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(SceneDraw, EveryMeshOfTheDataSetDrawsLitWithItsMap) {
    // A row of the shipped meshes, each about one unit high, seen from the front.
    CCamera* camera = Camera({0, 0.8f, 9}, {0, 0.8f, 0});
    ValidateLightMatrix({-0.4f, -0.6f, -1});
    const char* const meshes[] = {"Sphere.obj", "Cube.obj", "LightBulb.obj", "SoundVisual.obj", "Waypoint.obj"};
    const float scale[] = {0.6f, 0.5f, 0.7f, 0.8f, 0.6f};
    const float lift[] = {0.8f, 0.8f, 0, 0.3f, 0};
    for (int i = 0; i < 5; ++i)
        new CModelInstance(OBJECT_RENDER, MatrixTranslation(-4 + 2.0f * i, lift[i], 0), meshes[i], scale[i],
                           scale[i], scale[i], 0);
    Frame();
    SaveScreenshot("scene-data-meshes");
    EXPECT_TRUE(GetBoxRecord().empty());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(meshes[i]);
        int x, y;
        ScreenOf(camera, {-4 + 2.0f * i, 0.8f, 0}, &x, &y);
        uint32_t c = Pixel(x, y);
        EXPECT_GT(Red(c) + Green(c) + Blue(c), 60);  // drawn, lit and textured (not the black clear)
    }
}

TEST_F(SceneDraw, CameraConstantsCarryTheLightsTheFogAndTheShadowSettings) {
    CCamera* camera = Camera({0, 0, 0}, {0, 0, -1});
    ShaderMode = 0;
    new CLight(MatrixTranslation(1, 2, 3), 4, 0.1f, 0.2f, 0.3f, 1);
    CLight* off = new CLight(MatrixTranslation(9, 9, 9), 1, 1, 1, 1, 1);
    off->SetActive(false);  // neither numbered nor sent
    new CLight(MatrixTranslation(-1, 0, 0), 0.5f, 1, 0, 0, 1);
    ValidateLightMatrix({0, 0, -2});
    FogEnabled = 1;
    FogStart = 300;
    SetCameraConstants(camera);
    std::vector<float> v;
    ASSERT_TRUE(LightsEffect->GetFloats("vecLightPosition", v));
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 8), (std::vector<float>{1, 2, 3, 1, -1, 0, 0, 1}));
    ASSERT_TRUE(LightsEffect->GetFloats("vecLightColor", v));
    EXPECT_NEAR(v[0], 1, 1e-6f);
    EXPECT_NEAR(v[2], 3, 1e-6f);
    EXPECT_NEAR(v[4], 10, 1e-6f);
    ASSERT_TRUE(LightsEffect->GetFloats("fLightRange", v));
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 0.5f);
    ASSERT_TRUE(LightsEffect->GetFloats("vecLightAndFog", v));
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 8), (std::vector<float>{0, 0, -1, 0, 400, 4, 0.75f, 0}));
    // The lights that reach a small object near the second light: only that one.
    SelectLights({-1.2f, 0, 0}, 0.1f);
    ASSERT_TRUE(LightsEffect->GetFloats("nLights", v));
    EXPECT_EQ(v[0], 1);
    ASSERT_TRUE(LightsEffect->GetFloats("nLightIndices", v));
    EXPECT_EQ(v[0], 1);

    // Shadows on: the settings and the texel size of the map go to the shaders.
    ShadowMode = 1;
    ShadowMapFrustumRadius = 25;
    SetCameraConstants(camera);
    ASSERT_TRUE(LightsEffect->GetFloats("fTextelDistance", v));
    EXPECT_FLOAT_EQ(v[0], 1.0f / 1024);
    ASSERT_TRUE(LightsEffect->GetFloats("fShadowMapFrustumRadius", v));
    EXPECT_EQ(v[0], 25);
    ASSERT_TRUE(LightsEffect->GetFloats("bShadowMapping", v));
    EXPECT_EQ(v[0], 1);
    EXPECT_TRUE(GetBoxRecord().empty());
}

}  // namespace

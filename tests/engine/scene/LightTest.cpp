// The light matrix from a direction, the lighting element read and written back,
// the fog constant, and the lights that reach an instance.
#include "engine/scene/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"

namespace {

// Keeps the lighting globals of the process across a test, since loading an element or validating
// a direction overwrites them.
class Lights : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // The order here must match both the tuple's types and the tie in TearDown. Three
        // neighbouring members are colours, so a swap among them would still compile.
        saved = {LightMatrix, SceneAmbientColor, SceneDiffuseColor, FogColor, FogStart, FogEnabled};
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        std::tie(LightMatrix, SceneAmbientColor, SceneDiffuseColor, FogColor, FogStart, FogEnabled) = saved;
        SetBoxPolicy({});
    }
    // Each comparison adds 1 or 0, so the result is the number of boxes with this caption since
    // the record was last cleared.
    static int BoxCount(const char* caption) {
        int n = 0;
        for (const SBoxRecord& b : GetBoxRecord()) n += b.caption == caption;
        return n;
    }
    std::tuple<Matrix, SColor, SColor, SColor, float, int32_t> saved;
};

// The first three components allow for rounding, while the fourth must be exactly 0 because these
// rows are directions.
void ExpectRow(const Matrix& m, int row, const Vector3& want) {
    EXPECT_NEAR(m.m[row][0], want.x, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row][1], want.y, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.m[row][2], want.z, 1e-5f) << "row " << row;
    EXPECT_EQ(m.m[row][3], 0) << "row " << row;
}

TEST_F(Lights, LightMatrixFromADirection) {
    const float h = std::sqrt(0.5f), nan = std::numeric_limits<float>::quiet_NaN();
    // The rows are right, up and the unit direction. For (1,-1,0) the direction becomes (h,-h,0)
    // with h about 0.707. The y axis crossed with it and normalised gives right (0,0,-1), and
    // right crossed with the direction gives up (-h,-h,0). A vertical direction makes the first
    // cross product zero.
    struct {
        Vector3 direction;
        Vector3 right, up, d;
        int boxes;
    } const cases[] = {
        {{1, -1, 0}, {0, 0, -1}, {-h, -h, 0}, {h, -h, 0}, 0},
        {{0, 0, 2}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0},  // up = right x direction
        // Along the vertical axis right and up have no length: the box, and zeros.
        {{0, -1, 0}, {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, 1},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1},
        // Mended: not a number counts as the zero vector, never NaN in a constant.
        {{nan, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction.x);
        ClearBoxRecord();
        ValidateLightMatrix(c.direction);
        ExpectRow(LightMatrix, 0, c.right);
        ExpectRow(LightMatrix, 1, c.up);
        ExpectRow(LightMatrix, 2, c.d);
        EXPECT_EQ(LightMatrix.m[3][3], 1);
        EXPECT_EQ(BoxCount("Invalid Light Matrix"), c.boxes);
        for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isnan(LightMatrix.m[i / 4][i % 4]));
    }
}

TEST_F(Lights, LightingElementReadAndWrittenBack) {
    // The far plane is stored in the camera, not in a lighting global, so a camera must exist
    // before the element is loaded.
    auto* camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    const std::string xml =
        "<Lighting AmbientColor=\"0.1,0.2,0.3,1\" DiffuseColor=\"0.9,0.8,0.7,1\" EnableFog=\"0\" "
        "LightDirection=\"0,0,-3\" FogStart=\"120\" FarClipPlane=\"250\" FogColor=\"0.5,0.25,0\"/>";
    CXMLDocument in;
    ASSERT_EQ(in.LoadBuffer(xml.data(), xml.size(), "lighting"), XML_OK);
    LoadLighting(CXMLDocument::GetRootElement(in.GetDocument()));
    EXPECT_EQ(SceneAmbientColor, (SColor{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(SceneDiffuseColor, (SColor{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(FogEnabled, 0);
    EXPECT_FLOAT_EQ(FogStart, 120);
    // Three numbers are enough for a fog colour; the fourth component is then 0.
    EXPECT_EQ(FogColor, (SColor{0.5f, 0.25f, 0, 0}));
    EXPECT_FLOAT_EQ(camera->m_Far, 250);
    ExpectRow(LightMatrix, 2, {0, 0, -1});
    EXPECT_TRUE(GetBoxRecord().empty());

    CXMLDocument out;
    XMLNode root = CXMLDocument::AddElement(out.GetDocument(), "Instances", nullptr);
    SaveLighting(&out, root);
    XMLNode e = CXMLDocument::FindChild("Lighting", root);
    EXPECT_EQ(CXMLDocument::GetString(e, "AmbientColor", ""), "0.1,0.2,0.3,1");
    EXPECT_EQ(CXMLDocument::GetString(e, "EnableFog", ""), "0");
    // The direction comes back with length 1, not as the 0,0,-3 that was read, because it is saved
    // in its normalised form.
    EXPECT_EQ(CXMLDocument::GetString(e, "LightDirection", ""), "0,0,-1");
    EXPECT_EQ(CXMLDocument::GetString(e, "FarClipPlane", ""), "250");
    EXPECT_EQ(CXMLDocument::GetString(e, "FogColor", ""), "0.5,0.25,0");

    // Defaults for what is missing; the two required vectors show their box.
    CXMLDocument bare;
    // 11 is the length of the text; the buffer is passed with an explicit size.
    ASSERT_EQ(bare.LoadBuffer("<Lighting/>", 11, "bare"), XML_OK);
    LoadLighting(CXMLDocument::GetRootElement(bare.GetDocument()));
    EXPECT_EQ(SceneAmbientColor, (SColor{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(FogEnabled, 1);
    EXPECT_FLOAT_EQ(FogStart, 300);
    EXPECT_FLOAT_EQ(camera->m_Far, 400);
    EXPECT_EQ(BoxCount("LightDirection"), 1);
    EXPECT_EQ(BoxCount("FogColor"), 1);
}

TEST_F(Lights, FogConstantIsGuardedAtTheFarPlane) {
    // With fog on, z is start / far and y is 1 / (1 - z): 300 / 400 gives 0.75 and 4. A start at
    // or beyond the far plane gives zeros, as does fog switched off. A far plane of 0 makes the
    // ratio 0, hence the factor 1.
    struct {
        float farPlane, start;
        bool on;
        Vector4 want;
    } const cases[] = {
        {400, 300, true, {400, 4, 0.75f, 0}},
        {400, 0, true, {400, 1, 0, 0}},
        {400, 300, false, {400, 0, 0, 0}},
        {400, 400, true, {400, 0, 0, 0}},  // mended: was 1 / 0
        {400, 500, true, {400, 0, 0, 0}},  // mended: was a negative factor fogging everything
        {0, 300, true, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Vector4 v = FogConstant(c.farPlane, c.start, c.on);
        EXPECT_FLOAT_EQ(v.x, c.want.x);
        EXPECT_FLOAT_EQ(v.y, c.want.y);
        EXPECT_FLOAT_EQ(v.z, c.want.z);
        EXPECT_TRUE(std::isfinite(v.y));
    }
}

TEST_F(Lights, LightsReachAnInstanceByRangeAndAreNumberedInCreationOrder) {
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    auto at = [](float x) { return MatrixTranslation(x, 0, 0); };
    CLight* a = new CLight(at(10), 5, 1, 1, 1, 1);    // 0: reaches a radius-2 centre within 7
    // With range 100 this light would reach each of the instances tried below, so one missing
    // check of the active state would change the counts.
    CLight* off = new CLight(at(3), 100, 1, 0, 0, 1);  // inactive: skipped and not numbered
    off->SetActive(false);
    new CLight(at(30), 1, 0, 1, 0, 1);  // 1: too far
    new CLight(at(0.5f), 0, 0, 0, 1, 1);  // 2: range 0 reaches only within the radius
    int32_t got[5] = {};
    // A light reaches when its distance is within range plus radius. From x = 4 light 0 is 6 away,
    // inside 5 + 2, and light 2 is 3.5 away, outside 0 + 2. At the origin it is the reverse: 10
    // against 7, and 0.5 against 2.
    EXPECT_EQ(SelectLightIndices({4, 0, 0}, 2, got), 1);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(SelectLightIndices({0, 0, 0}, 2, got), 1);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(SelectLightIndices({0, 0, 0}, 0.25f, got), 0);
    // At most five.
    for (int i = 0; i < 6; ++i) new CLight(at(100), 1, 1, 1, 1, 1);
    EXPECT_EQ(SelectLightIndices({100, 0, 0}, 1, got), 5);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(got[4], 7);
    EXPECT_EQ(CLight::s_First, a);
    // The bulb: its mesh, drawn at twice its size, saved with the scene.
    EXPECT_EQ(a->MeshName(), "LightBulb.obj");
    EXPECT_FLOAT_EQ(a->m_DrawMatrix.m[1][1], 2);
    EXPECT_EQ(a->m_SavedWithScene, 1);
    EXPECT_EQ(a->GetObjectType(), LIGHT);
}

TEST_F(Lights, EditorSwitchesGateTheBulb) {
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    CLight* light = new CLight(MatrixTranslation(0, 0, -10), 5, 1, 1, 1, 1);
    const int32_t show = ShowLights, drag = DragLights;
    // Picking needs only the show switch, raising only the drag switch, and moving in the plane
    // needs both.
    struct {
        int32_t show, drag;
        bool picked, moved, raised;
    } const cases[] = {{0, 0, false, false, false}, {1, 0, true, false, false}, {0, 1, false, false, true},
                       {1, 1, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show * 2 + c.drag);
        ShowLights = c.show, DragLights = c.drag;
        // Put back for each case, since the calls below may have moved the light in the previous
        // one.
        light->m_World = MatrixTranslation(0, 0, -10);
        // The bulb mesh is missing here (no data folder): radius 0, so aim at its centre.
        EXPECT_EQ(light->IntersectRay({0, 0, 0}, {0, 0, -1}) < NO_HIT_DISTANCE, c.picked);
        light->SetPositionXZ(4, 5);
        EXPECT_EQ(light->m_World.m[3][0] == 4, c.moved);
        light->AdjustYawAndHeight(1, 2);
        EXPECT_EQ(light->m_World.m[3][1] == 2, c.raised);
    }
    ShowLights = show, DragLights = drag;
}

}  // namespace

// Model instances: the ray test, the radius under the draw scale, the opaque and
// transparent passes by the material's alpha, frustum culling, the sky dome node,
// and the scene element written back.
#include "engine/scene/ModelInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/MathUtil.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SkyDome.h"
#include "support/AssetWorld.h"

namespace {

TEST(ModelRay, DistanceToTheCentreWhenTheRayPassesWithinTheRadius) {
    struct {
        Vector3 centre;
        float radius;
        float want;
    } const cases[] = {
        // The distance to the centre, not to the sphere's surface: sqrt(0.25 + 100).
        {{0.5f, 0, 0}, 1, 10.0124922f},
        {{2, 0, 0}, 1, NO_HIT_DISTANCE},
        {{0, 0, 0}, 0, 10},
        {{0, 0, -20}, 5, NO_HIT_DISTANCE},  // behind the origin: the point lies 20 the other way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre.x);
        EXPECT_FLOAT_EQ(IntersectSphereRay({0, 0, -10}, {0, 0, 1}, c.centre, c.radius), c.want);
    }
}

// A unit-radius mesh on the recording device, and a camera at the origin looking
// along -z.
class Instances : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        Device = device;
        WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0x808080FF);
        WriteFile("Meshes/Unit.obj", "v 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});  // looks along minus row 2: -z
    }
    void TearDown() override {
        AssetWorld::TearDown();
        Device = nullptr;
    }
    CCamera* camera = nullptr;
};

TEST_F(Instances, RadiusFollowsTheDrawScaleAndAlphaPicksThePass) {
    auto* rock = new CModelInstance(OBJECT_RENDER, MatrixTranslation(0, 0, -10), "Unit.obj", 2, 3, 4, 1);
    EXPECT_FLOAT_EQ(rock->GetRadius(), 2);  // the mesh's 1 x sx
    EXPECT_FLOAT_EQ(rock->m_DrawMatrix.m[1][1], 3);
    EXPECT_EQ(rock->GetObjectType(), MODEL_INSTANCE);

    struct {
        Matrix where;
        float alpha;
        int transparent;
    } const cases[] = {
        {MatrixTranslation(0, 0, -10), 1, 0},
        {MatrixTranslation(0, 0, -10), 0.5f, 1},  // drawn in the transparent pass instead
        {MatrixTranslation(0, 0, 10), 0.5f, 0},   // behind the camera: culled before the test
        {MatrixTranslation(0, 0, -500), 0.5f, 0},  // beyond the far plane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where.m[3][2]);
        rock->m_World = c.where;
        rock->m_Material.diffuse.a = c.alpha;
        camera->m_TransparentCount = 0;
        rock->Render(camera);
        EXPECT_EQ(camera->m_TransparentCount, c.transparent);
    }
}

TEST_F(Instances, SavedElementLoadsBackAsItWasWritten) {
    Matrix m = MatrixRotationY(0.5f);
    m.m[3][0] = 1, m.m[3][1] = 2, m.m[3][2] = -3;
    auto* rock = new CModelInstance(OBJECT_RENDER, m, "Unit.obj", 2, 3, 4, 1);
    auto* hidden = new CModelInstance(OBJECT_RENDER, m, "Unit.obj", 1, 1, 1, 0);
    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "Instances", nullptr);
    rock->SaveToXML(&doc, root);
    hidden->SaveToXML(&doc, root);
    EXPECT_EQ(CXMLDocument::GetChildCount(root), 1);
    XMLNode e = CXMLDocument::FindChild("ModelInstance", root);
    EXPECT_EQ(CXMLDocument::GetString(e, "FileTitle", ""), "Unit.obj");
    EXPECT_EQ(CXMLDocument::GetString(e, "ScalingFactor", ""), "2,3,4");
    // In the file's handedness: the translation's z negated, as the loader undoes it.
    Matrix read = CXMLDocument::GetMatrix(e);
    EXPECT_FLOAT_EQ(read.m[3][2], 3);
    MirrorMatrix(&read);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(read.m[i / 4][i % 4], m.m[i / 4][i % 4], 1e-6f) << i;
}

TEST_F(Instances, SkyDomeNodeMakesOneDome) {
    CXMLDocument doc;
    const std::string xml = "<L><SkyDome FileTitle=\"Unit.obj\" Rotate=\"1\"/><SkyDome FileTitle=\"Other.obj\"/>"
                            "</L>";
    ASSERT_EQ(doc.LoadBuffer(xml.data(), xml.size(), "level"), XML_OK);
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    for (XMLNode n = root.FirstChild(); n; n = n.NextSibling()) CreateSkyDome(n);
    ASSERT_NE(SkyDome, nullptr);
    EXPECT_EQ(SkyDome->MeshName(), "Unit.obj");  // the second node left it alone
    EXPECT_EQ(SkyDome->m_Rotate, 1);
    EXPECT_EQ(SkyDome->m_Mirror, 0);
    EXPECT_EQ(SkyDome->GetObjectType(), SKYDOME);
    EXPECT_FLOAT_EQ(SkyDome->IntersectRay({0, 0, 0}, {1, 0, 0}), NO_HIT_DISTANCE);
    EXPECT_TRUE(GetBoxRecord().empty());
    delete SkyDome;
    EXPECT_EQ(SkyDome, nullptr);

    // Mended: without "FileTitle" the dome is an empty mesh after the can't-find box.
    CXMLDocument bare;
    ASSERT_EQ(bare.LoadBuffer("<SkyDome/>", 10, "bare"), XML_OK);
    CreateSkyDome(CXMLDocument::GetRootElement(bare.GetDocument()));
    ASSERT_NE(SkyDome, nullptr);
    EXPECT_TRUE(SkyDome->m_Mesh->m_Primitives.empty());
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].text, "Can't find the file: 'Meshes\\'");
}

}  // namespace

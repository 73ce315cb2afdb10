// Cameras without a device: frustum tests, the render chains and their order,
// picking with nothing hit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "platform/Boxes.h"

namespace {

std::vector<int> g_drawn;

class CMarker : public CGameObject {
public:
    CMarker(int id, uint32_t flags, float z) : CGameObject(flags), m_Tag(id) { m_World.m[3][2] = z; }
    void Render(CCamera*) override { g_drawn.push_back(m_Tag); }
    void RenderTransparent(CCamera*, int) override { g_drawn.push_back(m_Tag); }
    int m_Tag;
};

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        CreateLevelTimers();
        ClearBoxRecord();
        ClearLog();
        RenderStats = SRenderStats{};  // as a frame starts
        savedBackBuffer = BackBufferDesc;
        BackBufferDesc = {};  // no device yet
        g_drawn.clear();
        // At the origin looking along +z (minus the third row is +z when it is -z).
        Matrix world;
        world.m[2][2] = -1;
        m_Camera = new CCamera(world, 1, 1, {0, 0, 1, 1});
    }
    void TearDown() override {
        DeleteAllObjects();
        BackBufferDesc = savedBackBuffer;
    }
    CCamera* m_Camera = nullptr;
    D3DSURFACE_DESC savedBackBuffer{};
};

TEST_F(Cameras, FrustumTestsTheDepthRangeAndTheFourSides) {
    struct {
        Vector3 centre;
        float radius;
        int inside;
    } cases[] = {
        {{0, 0, 10}, 1, 1},        // straight ahead
        {{0, 0, -5}, 1, 0},        // behind
        {{0, 0, 0.05f}, 0, 0},     // before the near plane
        {{0, 0, 0.05f}, 0.1f, 1},  // reaches past it
        {{0, 0, 401}, 0.5f, 0},    // beyond the far plane
        {{0, 0, 401}, 2, 1},
        {{100, 0, 10}, 1, 0},  // far to the right
        {{-100, 0, 10}, 1, 0},
        {{0, 100, 10}, 1, 0},  // far above
        {{0, -100, 10}, 1, 0},
        {{6, 0, 10}, 1, 1},     // inside the right edge (half-width at 10 is about 6.2)
        {{7, 0, 10}, 1.5f, 1},  // outside the edge but within its radius
    };
    for (auto& c : cases)
        EXPECT_EQ(CCamera::IsSphereInFrustum(c.centre, m_Camera, c.radius), c.inside)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    EXPECT_EQ(RenderStats.frustumTests, sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(RenderStats.frustumPasses, 5u);
}

TEST_F(Cameras, OpaqueChainKeepsOrderWhenTheFirstEntryLeaves) {
    auto* a = new CMarker(1, OBJECT_RENDER, 0);
    auto* b = new CMarker(2, OBJECT_RENDER, 0);
    auto* c = new CMarker(3, OBJECT_RENDER, 0);
    ASSERT_EQ(m_Camera->m_OpaqueCount, 3);
    CCamera::RemoveFromRenderChain(a, m_Camera);
    ASSERT_EQ(m_Camera->m_OpaqueCount, 2);
    EXPECT_EQ(m_Camera->m_Opaque[0].object, b);
    EXPECT_EQ(m_Camera->m_Opaque[1].object, c);
    // An object the chain does not hold passes silently.
    CCamera::RemoveFromRenderChain(a, m_Camera);
    EXPECT_EQ(m_Camera->m_OpaqueCount, 2);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(Cameras, TransparentChainIsDrawnFarToNear) {
    auto* nearer = new CMarker(4, 0, 2);   // squared distance 4
    auto* farther = new CMarker(9, 0, 3);  // squared distance 9
    CCamera::AddToTransparentChain(nearer, m_Camera);
    CCamera::AddToTransparentChain(farther, m_Camera);
    EXPECT_FLOAT_EQ(m_Camera->m_Transparent[0].distanceSquared, 4);
    m_Camera->SortTransparentChain();
    for (int i = 0; i < m_Camera->m_TransparentCount; ++i)
        m_Camera->m_Transparent[i].object->RenderTransparent(m_Camera, 0);
    EXPECT_EQ(g_drawn, (std::vector<int>{9, 4}));
}

TEST_F(Cameras, AFullOpaqueChainLogsAndDropsTheObject) {
    m_Camera->m_OpaqueCount = RENDER_CHAIN_SIZE;
    auto* extra = new CMarker(5, OBJECT_RENDER, 0);
    EXPECT_EQ(m_Camera->m_OpaqueCount, RENDER_CHAIN_SIZE);
    bool logged = false;
    for (auto& e : GetLogEntries()) logged |= e.text == "Too many opaque objects.";
    EXPECT_TRUE(logged);
    m_Camera->m_OpaqueCount = 0;
    (void)extra;
}

TEST_F(Cameras, NoCameraGivesTheRenderChainBox) {
    delete m_Camera;
    m_Camera = nullptr;
    new CMarker(6, OBJECT_RENDER, 0);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Trying to add to a non-existant render chain");
    EXPECT_EQ(boxes[0].caption, "CCamera::StaticAddToRenderChains() Error");
}

TEST_F(Cameras, ProjectionFollowsTheFieldOfViewAndTheFrustumSides) {
    // 50 degrees vertically at aspect 1.33 (no back buffer yet).
    EXPECT_NEAR(m_Camera->m_FarHalfHeight, std::tan(0.8726646f / 2) * 400, 1e-2);
    float horizontal = 2 * std::atan(1.33f * std::tan(0.8726646f / 2));
    EXPECT_NEAR(m_Camera->m_FarHalfWidth, std::tan(horizontal / 2) * 400, 1e-2);
    EXPECT_NEAR(Length(m_Camera->m_RightPlane), 1, 1e-5);
}

}  // namespace

// Particle buffers and systems on the real device: the buffer's layout and size,
// the same contents after a reset and after the device objects are made anew,
// none of which moves the game's generator, and the shipped test cloud drawn in
// front of a camera until its lifespan has passed.
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/Timer.h"
#include "engine/core/VertexBuffer.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/DeviceWorld.h"

namespace {

// Runs particle code on a real device with a clock the tests step by hand. The fixture puts its
// own counter behind the performance timer, so Advance decides how old a system is, and
// RenderScene with LitPixels turns the outcome into draw counts and pixels. The first test reads
// the vertex buffer back as floats and compares it across a reset and a rebuild. The second makes
// the pool, loads the properties and starts a system, in that order, then draws it before and
// after its lifespan.
class ParticleDraw : public DeviceWorld {
protected:
    ParticleDraw() : DeviceWorld(320, 240, {"Particle", "Sprites"}) {}
    void SetUp() override {
        // At 1000 ticks a second one tick is a millisecond. The source goes in before the base
        // set-up, so timers made there already read the stepped counter.
        SetPerformanceCounterSource(&counter, 1000);
        DeviceWorld::SetUp();
        StartMasterTimer();
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        ReleaseAllParticleProperties();
        // The source points at a member of this fixture, so it must be taken out before the
        // fixture is destroyed.
        SetPerformanceCounterSource(nullptr, 0);
    }
    // Timers are updated before the objects move, so the objects see the new time: Advance(0.6)
    // adds 600 ticks, then runs one frame move.
    void Advance(double seconds) {
        counter += int64_t(seconds * 1000);
        UpdateAllTimers();
        FrameMoveAllObjects();
    }
    static std::vector<float> Contents(SParticleProperties* r) {
        void* data = nullptr;
        EXPECT_TRUE(r->buffer && r->buffer->m_Buffer);
        // A failed lock gives an empty vector, which cannot pass for the 252 floats the callers
        // compare with.
        if (!r->buffer || FAILED(r->buffer->m_Buffer->Lock(0, 0, &data, 0))) return {};
        const auto* f = static_cast<const float*>(data);
        std::vector<float> out(f, f + r->buffer->m_Buffer->GetSize() / sizeof(float));
        r->buffer->m_Buffer->Unlock();
        return out;
    }
    // The camera's scene pass, as the frame runs it, without presenting.
    void RenderScene(CCamera* camera) {
        Clear(0xFF000000);
        Device->BeginScene();
        SetCameraConstants(camera);
        for (int i = 0; i < camera->m_OpaqueCount; ++i) camera->m_Opaque[i].object->Render(camera);
        // Blended objects are drawn after the opaque ones and need sorting first.
        camera->SortTransparentChain();
        for (int i = 0; i < camera->m_TransparentCount; ++i)
            camera->m_Transparent[i].object->RenderTransparent(camera, 0);
        // Empties the chain once it is drawn, so these entries are not drawn again by the next
        // call.
        camera->m_TransparentCount = 0;
        EndOpenEffect();
        Device->EndScene();
    }
    int LitPixels() {
        int lit = 0;
        // RenderScene clears to black, so a red value above 60 can only come from something drawn
        // since.
        for (uint32_t c : Pixels()) lit += Red(c) > 60;
        return lit;
    }
    int64_t counter = 1000000;
};

TEST_F(ParticleDraw, BufferLayoutAndTheSameContentsAfterResetAndRebuild) {
    std::filesystem::create_directories("Particle");
    FILE* f = std::fopen("Particle/Three.par", "wb");
    const char* xml =
        "<P Points=\"3\" PointSizeMin=\"0.5\" PointSizeMax=\"1.5\" LifespanMin=\"1\" LifespanMax=\"2\" "
        "Seed=\"42\" "
        "ColorMin=\"0.2,0.3,0.4,0.5\" ColorMax=\"0.6,0.7,0.8,0.9\" VelocityMin=\"-1,0,-1\" "
        "VelocityMax=\"1,3,1\" "
        "ScaleIncMin=\"0.1\" ScaleIncMax=\"0.2\" Sprite=\"Spark.spr\"/>";
    std::fwrite(xml, 1, std::strlen(xml), f);
    std::fclose(f);
    SeedRand(1);
    // One draw moves the state off its seed, so code that merely reseeded with 1 would be noticed
    // too.
    Rand();
    const uint32_t gameRand = GetRandState();

    SParticleProperties* r = LoadParticleProperties("Three.par");
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->buffer, nullptr);
    EXPECT_EQ(r->buffer->m_Name, "Particle Props");
    // 3 particles x 6 vertices x 14 floats x 4 bytes = 1008.
    EXPECT_EQ(r->buffer->m_Buffer->GetSize(), 1008u);
    const std::vector<float> first = Contents(r);
    ASSERT_EQ(first.size(), 18u * 14u);
    for (int v = 0; v < 18; ++v) {
        const float* x = &first[size_t(v) * 14];
        EXPECT_FLOAT_EQ(x[3], float(v)) << "the vertex's number";
        // The corner offsets are plus or minus the particle's own size, so both have one
        // magnitude, between PointSizeMin and PointSizeMax.
        EXPECT_FLOAT_EQ(std::fabs(x[0]), std::fabs(x[1])) << "a square's corner";
        EXPECT_GE(std::fabs(x[0]), 0.5f);
        EXPECT_LE(std::fabs(x[0]), 1.5f);
        EXPECT_GE(x[2], 0.1f);  // growth
        EXPECT_LE(x[8], 2.0f);  // lifespan
        EXPECT_GE(x[5], 0.0f);  // velocity y from 0..3
        EXPECT_FLOAT_EQ(x[7], 0);
        EXPECT_FLOAT_EQ(x[9], 0);
        EXPECT_GE(x[13], 0.5f);  // alpha
        EXPECT_LE(x[13], 0.9f);
    }
    // The six vertices of a particle share everything but the corner and number.
    EXPECT_FLOAT_EQ(first[4], first[14 + 4]);
    // Vertex 5 is the last of the first particle; vertex 6 would already belong to the next.
    EXPECT_FLOAT_EQ(first[10], first[5 * 14 + 10]);
    EXPECT_FLOAT_EQ(first[0], -first[2 * 14 + 0]);
    EXPECT_EQ(GetRandState(), gameRand) << "building the buffer leaves the game's generator alone";

    ASSERT_EQ(ResetDevice(), D3D_OK);
    // The record keeps its buffer through a reset; only the deletion below drops it.
    EXPECT_EQ(Contents(r), first);
    CGameObject::DeleteAllDeviceObjects();
    EXPECT_EQ(r->buffer, nullptr);
    CGameObject::RestoreAllDeviceObjects();
    // Equal floats need the same random sequence again, so the rebuild has to start from the
    // file's Seed, 42.
    EXPECT_EQ(Contents(r), first) << "rebuilt with its own seed";
    EXPECT_EQ(GetRandState(), gameRand) << "a device restore never moves the game's sequence";
}

TEST_F(ParticleDraw, TheShippedTestCloudDrawsUntilItsLifespanHasPassed) {
    // A camera 6 units in front of the origin, looking at it (cameras look along
    // minus their third row).
    auto* camera =
        new CCamera(BuildLookAtMatrix(Vector3{0, 1.5f, -6}, Vector3{0, 1.5f, -7}), 1, 1, Vector4{0, 0, 1, 1});
    UpdateCameraViews();
    CreateParticlePool();
    SParticleProperties* test = LoadParticleProperties("Test.par");
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(GetBoxRecord().empty());
    CParticleSystem* s = CParticleSystem::Create(test, Vector3{0, 0, 0}, SColor{1, 1, 1, 1});
    ASSERT_NE(s, nullptr);

    Advance(0.6);
    // Zeroed just before the pass, so the counts below belong to this one pass.
    RenderStats = SRenderStats{};
    RenderScene(camera);
    SaveScreenshot("ParticleTestCloud");
    EXPECT_EQ(RenderStats.drawCalls, 1u);
    // One draw call covers the whole cloud, at six vertices a particle.
    EXPECT_EQ(RenderStats.vertices, uint32_t(test->Points) * 6);
    const int lit = LitPixels();
    EXPECT_GT(lit, 200) << "sparks in front of the camera";
    EXPECT_LT(lit, width * height / 2);

    // The age is now 0.6 s more than the longest lifespan, so the frame move inside Advance has
    // retired the system.
    Advance(test->LifespanMax);
    EXPECT_FALSE(s->m_Active);
    RenderStats = SRenderStats{};
    RenderScene(camera);
    EXPECT_EQ(RenderStats.drawCalls, 0u);
    EXPECT_EQ(LitPixels(), 0);
}

}  // namespace

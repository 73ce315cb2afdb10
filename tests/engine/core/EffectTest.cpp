// The effect layer on a recording device: the render-state and binding caches,
// the technique table and the open pass, the quad corners, the gamma ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/VertexBuffer.h"
#include "platform/Boxes.h"

namespace {

// An RHW stand-in: every technique name of the table, one shared pair of shaders.
std::string TableEffectSource() {
    // All the techniques below share this one vertex and one fragment shader. The tests check
    // which technique is chosen, not what it draws, so the shader bodies can stay this small.
    std::string s =
        "uniform vec4 fColor;\nuniform vec4 fVertexData[6];\nuniform vec4 fMaskUV[6];\n"
        "vertex V { void main() { gl_Position = fVertexData[0]; } }\n"
        "fragment F { void main() { FragColor = fColor; } }\n";
    // Row 0 is skipped because it is the "Not Defined" row. A name can stand in the table twice,
    // as "Default" does at rows 35 and 59, so the inner loop looks through the earlier rows and
    // only the first use of a name adds a technique. At t = 59 the search meets "Default" at row
    // 35 at the latest and nothing is added.
    for (int t = 1; t < TECHNIQUE_COUNT; ++t) {
        bool seen = false;
        for (int u = 1; u < t; ++u) seen |= std::string(TechniqueNames[u]) == TechniqueNames[t];
        if (!seen)
            s += std::string("technique ") + TechniqueNames[t] +
                 " { pass P { VertexShader = V; PixelShader = F; } }\n";
    }
    return s;
}

// Gives each test its own recording device and fills the globals the effect layer draws with:
// RHWEffect, GUIQuadBuffer and WhiteTexture. The engine's caches and counters are globals too and
// outlive the device, so SetUp has to reset them before a test can count anything.
class EffectLayer : public ::testing::Test {
protected:
    void SetUp() override {
        Device = CreateRecordingDevice(640, 480);
        Windowed = 1;
        // The tests compare exact numbers of boxes, so a box left by an earlier test would break
        // them.
        ClearBoxRecord();
        RenderStats = SRenderStats{};  // as a frame starts
        // The device is new but the cache is not. A value remembered from the previous test's
        // device would hold back the first set of the same value on this one.
        InvalidateRenderStateCache();
        SEffectDesc desc;
        std::string errors;
        ASSERT_TRUE(ParseEffectSource(TableEffectSource(), "table.fx", false, desc, errors)) << errors;
        ASSERT_EQ(CGfxEffect::Create(Device, desc, &RHWEffect, &errors), D3D_OK);
        // The shared objects screen quads use (the restore pass would also run the
        // effect compiler and load the compiled effects from the data folder).
        GUIQuadBuffer = CreateVertexBuffer("GUI Quad", 6 * 28);
        // No pixels are written to it here; the quad test compares only the pointer bound on stage
        // 0.
        ASSERT_EQ(Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &WhiteTexture), D3D_OK);
    }
    void TearDown() override {
        // Effects, buffer and texture belong to the device, so they go first and the device last.
        ReleaseCoreEffects();
        // DestroyVertexBuffer leaves the record itself to its owner, hence the separate delete.
        DestroyVertexBuffer(GUIQuadBuffer);
        delete GUIQuadBuffer;
        GUIQuadBuffer = nullptr;
        WhiteTexture->Release();
        WhiteTexture = nullptr;
        Device->Release();
        Device = nullptr;
    }
    const SGfxStats& Stats() { return Device->GetStats(); }
};

TEST_F(EffectLayer, RepeatedRenderStateReachesTheDeviceOnceAndAgainAfterARestore) {
    // Counted as a difference, because creating the device and the effect may already have set
    // states.
    uint64_t before = Stats().renderStateCalls;
    CGameObject::SetRenderState(D3DCMP_ALWAYS, D3DRS_ZFUNC);
    CGameObject::SetRenderState(D3DCMP_ALWAYS, D3DRS_ZFUNC);
    EXPECT_EQ(Stats().renderStateCalls, before + 1);
    // The device keeps its own value: a restore empties the engine's cache, so the
    // first set after it is sent even though the value is the same.
    InvalidateRenderStateCache();
    // This half reads the engine's own counter of changes, where the first half read the device's
    // counter of calls.
    uint32_t changes = RenderStats.renderStateChanges;
    CGameObject::SetRenderState(D3DCMP_ALWAYS, D3DRS_ZFUNC);
    EXPECT_EQ(RenderStats.renderStateChanges, changes + 1);
}

// A refusal is boxed once per process: each run of a test refuses values of its own.
TEST_F(EffectLayer, RefusedRenderStateShowsTheBoxAndIsNotCached) {
    // The counter survives when the tests are repeated in one process. The first run refuses 100
    // and 101, the next 102 and 103; the step is 2 because a run uses both refused and refused +
    // 1.
    static uint32_t run = 0;
    const uint32_t refused = 100 + 2 * run++;  // culling takes 1 to 3
    CGameObject::SetRenderState(refused, D3DRS_CULLMODE);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CGameObject::SetRenderState().");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    // The slot still reads all ones and not 100, so a refusal leaves nothing behind that a later
    // set could match.
    EXPECT_EQ(RenderStateCache[D3DRS_CULLMODE], 0xFFFFFFFFu);
    CGameObject::SetRenderState(D3DCULL_NONE, D3DRS_CULLMODE);
    EXPECT_EQ(Device->GetRenderState(D3DRS_CULLMODE), (uint32_t)D3DCULL_NONE);
    // The same refusal again (every frame, say) is only logged; another value is boxed.
    ClearLog();
    // Three more refusals add no box, and the exact size checked below shows that they leave a
    // single log entry between them. The number of log entries is therefore not the number of
    // refusals.
    for (int frame = 0; frame < 3; ++frame) CGameObject::SetRenderState(refused, D3DRS_CULLMODE);
    EXPECT_EQ(GetBoxRecord().size(), 1u);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "CGameObject::SetRenderState().");
    // The box is remembered by value, not just by state: 101 on the same state is boxed although
    // 100 already was.
    CGameObject::SetRenderState(refused + 1, D3DRS_CULLMODE);
    EXPECT_EQ(GetBoxRecord().size(), 2u);
}

TEST_F(EffectLayer, TwoQuadsWithTheSameTextureAndTechniqueBindBothOnce) {
    IGfxTexture* tex = nullptr;
    Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex);
    uint64_t binds = Stats().textureBinds;
    uint32_t techniques = RenderStats.techniqueChanges;
    // The last argument is a row of the technique table; 36 is "DefaultWithFade". The first quad
    // binds the texture and opens the technique, and the second finds both in place.
    DrawQuad({0, 0, 10, 10}, {0, 0, 1, 1}, tex, {1, 1, 1, 1}, 36);
    DrawQuad({20, 0, 30, 10}, {0, 0, 1, 1}, tex, {1, 1, 1, 1}, 36);
    EXPECT_EQ(Stats().textureBinds, binds + 1);
    EXPECT_EQ(RenderStats.techniqueChanges, techniques + 1);
    // These two are absolute numbers because SetUp zeroed RenderStats. Each quad is two triangles
    // of three corners, so two quads make 12 vertices.
    EXPECT_EQ(RenderStats.quadDrawCalls, 2u);
    EXPECT_EQ(RenderStats.quadVertices, 12u);
    EXPECT_EQ(CurrentTechnique, 36);
    // An untextured quad draws with the white texture.
    DrawQuad({0, 0, 10, 10}, {0, 0, 1, 1}, nullptr, {1, 0, 0, 1}, 36);
    EXPECT_EQ(Device->GetTexture(0), WhiteTexture);
    // Clearing through the cached setter keeps cache and device agreed that stage 0 is empty
    // before the textures are released.
    SetTextureCached(0, nullptr);
    tex->Release();
}

TEST_F(EffectLayer, SetupPassOutOfBoundsShowsItsBoxAndKeepsThePassOpen) {
    SetupPass(RHWEffect, 35);
    // TECHNIQUE_COUNT is one past the last row, the smallest index that is out of range. It must
    // be turned away before the open pass is touched, so the effect and row 35 from the call above
    // are still current.
    SetupPass(RHWEffect, TECHNIQUE_COUNT);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The argument technique is out of bounds.");
    EXPECT_EQ(boxes[0].caption, "SetupPass() Error");
    EXPECT_EQ(CurrentEffect, RHWEffect);
    EXPECT_EQ(CurrentTechnique, 35);
}

TEST_F(EffectLayer, UnknownTechniqueNamesItselfInTheBox) {
    CGfxEffect* other = nullptr;
    SEffectDesc desc;
    std::string errors;
    ASSERT_TRUE(
        ParseEffectSource("vertex V { void main() { gl_Position = vec4(0.0); } }\n"
                          "fragment F { void main() { FragColor = vec4(1.0); } }\n"
                          "technique Only { pass P { VertexShader = V; PixelShader = F; } }\n",
                          "x.fx", false, desc, errors));
    ASSERT_EQ(CGfxEffect::Create(Device, desc, &other, &errors), D3D_OK);
    // Row 44 is within the table, so the range check passes and the failure comes from the name:
    // this effect holds only a technique called Only.
    SetupPass(other, 44);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CGameObject::SetTechnique(). Line is invalid.");
    // Ends whatever pass SetupPass left open, so that the layer does not go on using an effect
    // that is about to be released.
    EndOpenEffect();
    other->Release();
}

// A failing name is boxed once per process: each run of the test fails a name of its own.
TEST_F(EffectLayer, FailingSetterIsShownOnceThenOnlyLogged) {
    // Repeated runs in one process fail fMissing0, fMissing1 and so on, since a name boxed once
    // would show no box the second time.
    static int run = 0;
    const std::string name = "fMissing" + std::to_string(run++);
    const std::string text = "CGameObject::SetFloat(). " + name + " is invalid.";
    for (int frame = 0; frame < 3; ++frame) CGameObject::SetFloat(name.c_str(), E_FAIL);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    bool logged = false;
    // Searched by text and not by count, because the log is not cleared here and may hold entries
    // from elsewhere.
    for (auto& e : GetLogEntries()) logged |= e.text == text;
    EXPECT_TRUE(logged);
}

TEST_F(EffectLayer, MaskedQuadLeavesTheStageCacheTrue) {
    IGfxTexture* mask = nullptr;
    Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mask);
    DrawMaskedQuad({0, 0, 10, 10}, {0, 0, 1, 1}, nullptr, mask, {0, 0, 1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(CurrentTechnique, TECHNIQUE_ATTACHING_TO_SHIP);
    // Cache and device are both checked because they must agree. If the draw emptied stage 1 on
    // the device but left the mask in the cache, the next bind of the same mask would be taken as
    // already done and skipped.
    EXPECT_EQ(CachedTexture(1), nullptr);
    EXPECT_EQ(Device->GetTexture(1), nullptr);
    // The next quad binding the mask on stage 1 really binds it.
    SetTextureCached(1, mask);
    EXPECT_EQ(Device->GetTexture(1), mask);
    SetTextureCached(1, nullptr);
    mask->Release();
}

// Builds the same quad in two ways: directly from the rectangle, and by rotating it into four
// corners that are then spread over six vertices. Each Vector4 holds screen x and y followed by
// texture u and v.
TEST(QuadCorners, RectangleAndRotationZeroGiveTheSameSixCorners) {
    FRECT screen = {10, 20, 110, 70}, uv = {0.25f, 0, 0.75f, 1};
    Vector4 a[6], b[6];
    BuildQuadCorners(screen, uv, a);
    Vector2 corners[4];
    RotateQuadCorners(screen, 0, corners);
    BuildSkewedCorners(uv, corners, b);
    // Two triangles that share the diagonal from top-left to bottom-right, so those two corners
    // appear twice.
    const float expected[6][4] = {{10, 20, 0.25f, 0}, {110, 20, 0.75f, 0}, {110, 70, 0.75f, 1},
                                  {10, 20, 0.25f, 0}, {110, 70, 0.75f, 1}, {10, 70, 0.25f, 1}};
    for (int k = 0; k < 6; ++k) {
        // The direct path only passes its input on and is compared exactly; the rotated one goes
        // through arithmetic and gets a tolerance.
        EXPECT_EQ(a[k], (Vector4{expected[k][0], expected[k][1], expected[k][2], expected[k][3]})) << k;
        EXPECT_NEAR(b[k].x, a[k].x, 1e-4);
        EXPECT_NEAR(b[k].y, a[k].y, 1e-4);
    }
    RotateQuadCorners(screen, (float)M_PI / 2, corners);
    // The centre is (60, 45), so the top-left corner lies at (-50, -25) from it. A quarter turn
    // maps (x, y) to (-y, x), giving (25, -50) and so the point (85, -5).
    EXPECT_NEAR(corners[0].x, 85, 1e-3);  // the top-left corner turns to the top-right
    EXPECT_NEAR(corners[0].y, -5, 1e-3);
}

TEST(GammaRamp, FactorOneIsLinearAndLargerFactorsDarken) {
    D3DGAMMARAMP r;
    BuildGammaRamp(1.0f, &r);
    EXPECT_EQ(r.red[0], 0);
    EXPECT_EQ(r.red[128], 32767);  // (128 / 256) x 65535, truncated
    // Entry i is (i / 256) to the power of the factor, times 65535, truncated. Dividing by 256 and
    // not 255 means the last entry is 65279, short of full scale.
    EXPECT_EQ(r.green[255], (uint16_t)(255.0 / 256.0 * 65535.0));
    BuildGammaRamp(2.0f, &r);
    // With factor 2 the middle entry is 0.5 squared, so 16383 in place of 32767.
    EXPECT_EQ(r.blue[128], (uint16_t)(0.25 * 65535.0));
}

// Callers pass these rows as plain numbers, such as 35 and 36 above, so inserting or moving a row
// would silently change what they draw with.
TEST(TechniqueTable, RowsAreTheNumbersUsedEverywhere) {
    EXPECT_STREQ(TechniqueNames[0], "Not Defined");
    EXPECT_STREQ(TechniqueNames[20], "Highlight");
    EXPECT_STREQ(TechniqueNames[24], "Spline");
    EXPECT_STREQ(TechniqueNames[30], "AttachingToShip");
    EXPECT_STREQ(TechniqueNames[35], "Default");
    EXPECT_STREQ(TechniqueNames[36], "DefaultWithFade");
    EXPECT_STREQ(TechniqueNames[52], "Pulse");
    EXPECT_STREQ(TechniqueNames[56], "Text");
    EXPECT_STREQ(TechniqueNames[57], "TextWithFade");
    EXPECT_STREQ(TechniqueNames[59], "Default");
}

// Needs only a device. The records sit in a global linked list, and the first test expects its own
// buffer at the head, so every other test has to destroy what it creates.
class VertexBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        Device = CreateRecordingDevice(64, 64);
        Windowed = 1;
        ClearBoxRecord();
    }
    void TearDown() override {
        Device->Release();
        Device = nullptr;
    }
};

TEST_F(VertexBuffers, DestroyingTheMiddleRecordKeepsTheRestInOrder) {
    SVertexBuffer* a = CreateVertexBuffer("A", 16);
    SVertexBuffer* b = CreateVertexBuffer("B", 16);
    SVertexBuffer* c = CreateVertexBuffer(nullptr, 16);
    EXPECT_EQ(c->m_Name, "No VB description");
    // This takes the record out of the list, but the memory is still the caller's to delete.
    // Afterwards a and c must point at each other.
    DestroyVertexBuffer(b);
    delete b;
    EXPECT_EQ(SVertexBuffer::s_First, a);
    EXPECT_EQ(a->m_Next, c);
    EXPECT_EQ(c->m_Prev, a);
    EXPECT_EQ(SVertexBuffer::s_Last, c);
    // Removes the head and then the sole remaining record, after which both ends of the list must
    // be null.
    for (SVertexBuffer* r : {a, c}) {
        DestroyVertexBuffer(r);
        delete r;
    }
    EXPECT_EQ(SVertexBuffer::s_First, nullptr);
    EXPECT_EQ(SVertexBuffer::s_Last, nullptr);
}

TEST_F(VertexBuffers, FailuresNameTheBufferInTheCaption) {
    EXPECT_EQ(CreateVertexBuffer("Text", 0), nullptr);  // the device refuses an empty buffer
    // Built by hand and not through CreateVertexBuffer, so there is no device buffer behind it and
    // both lock and unlock must fail.
    SVertexBuffer empty;
    empty.m_Name = "Particles";
    void* data = nullptr;
    EXPECT_EQ(LockVertexBuffer(&empty, &data), 0);
    UnlockVertexBuffer(&empty);
    auto boxes = GetBoxRecord();
    // One box for each failure, in call order: create, lock, unlock.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Failed to create VB.");
    EXPECT_EQ(boxes[0].caption, "Text");
    EXPECT_EQ(boxes[1].text, "Failed to lock VB.");
    EXPECT_EQ(boxes[1].caption, "Particles");
    EXPECT_EQ(boxes[2].text, "Failed to unlock VB.");
}

}  // namespace

// Screen quads on the real device: a quad that maps its texels one to one onto
// pixels is point sampled and shows every texel as it is; the movie technique
// at full alpha covers what is under it without blending.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "support/DeviceWorld.h"

namespace {

constexpr int kTexW = 8, kTexH = 4;

class ScreenQuadDraw : public DeviceWorld {
protected:
    ScreenQuadDraw() : DeviceWorld(64, 48, {"Textures"}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        texture = MakeTexture(kTexW, kTexH, Texel);
        ASSERT_NE(texture, nullptr);
    }
    void TearDown() override {
        if (texture) texture->Release();
        DeviceWorld::TearDown();
    }
    // Neighbours differ in every channel, so any mixing shows; alpha 0x80, which
    // the movie technique does not read.
    static uint32_t Texel(int x, int y) {
        return 0x80000000u | uint32_t((x * 37 + y * 90) & 255) << 16 |
               uint32_t((x * 200 + y * 17) & 255) << 8 | uint32_t((x * 61 + y * 151) & 255);
    }
    void Draw(const FRECT& screen, const FRECT& uv, const SColor& color, int technique) {
        BeginQuadStates();
        DrawQuad(screen, uv, texture, color, technique);
        EndQuadStates();
        EndOpenEffect();
    }
    IGfxTexture* texture = nullptr;
};

}  // namespace

TEST_F(ScreenQuadDraw, OnlyQuadsOfOneTexelAPixelFromATexelEdgeArePointSampled) {
    struct SCase {
        const char* name;
        FRECT screen, uv;
        bool exact;
    };
    const SCase cases[] = {
        {"the whole texture, upright", {10, 10, 18, 14}, {0, 0, 1, 1}, true},
        {"turned upside down", {10, 10, 18, 14}, {0, 1, 1, 0}, true},
        {"a part from texel edges", {3, 5, 7, 7}, {0.25f, 0.25f, 0.75f, 0.75f}, true},
        {"scaled up", {10, 10, 26, 18}, {0, 0, 1, 1}, false},
        {"on half pixels", {10.5f, 10, 18.5f, 14}, {0, 0, 1, 1}, false},
        {"half a texel in", {10, 10, 18, 14}, {0.5f / kTexW, 0, 1 + 0.5f / kTexW, 1}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapsTexelsOntoPixels(c.screen, c.uv, texture), c.exact);
    }
    EXPECT_FALSE(MapsTexelsOntoPixels({0, 0, 8, 4}, {0, 0, 1, 1}, nullptr));
}

TEST_F(ScreenQuadDraw, AQuadOfOneTexelAPixelShowsEveryTexelAndLeavesTheFiltersAsTheyWere) {
    Clear(0xFF000000);
    Draw({10, 10, 18, 14}, {0, 1, 1, 0}, SColor{1, 1, 1, 1}, TECHNIQUE_MOVIE_SURFACE);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x) {
            SCOPED_TRACE(testing::Message() << "texel " << x << ", " << y);
            EXPECT_EQ(Pixel(10 + x, 10 + (kTexH - 1 - y)), 0xFF000000u | Texel(x, y));
        }
    EXPECT_EQ(Device->GetSamplerState(0, D3DSAMP_MINFILTER), uint32_t(D3DTEXF_LINEAR));
    EXPECT_EQ(Device->GetSamplerState(0, D3DSAMP_MAGFILTER), uint32_t(D3DTEXF_LINEAR));
    // Half a texel in, the filter still mixes neighbours: no pixel is a texel.
    Draw({10, 20, 18, 24}, {0.5f / kTexW, 0, 1 + 0.5f / kTexW, 1}, SColor{1, 1, 1, 1},
         TECHNIQUE_MOVIE_SURFACE);
    for (int x = 0; x < kTexW - 1; ++x) EXPECT_NE(Pixel(10 + x, 21), 0xFF000000u | Texel(x, 1)) << x;
}

TEST_F(ScreenQuadDraw, TheMovieAtFullAlphaCoversWhatIsUnderItAndBlendsBelowIt) {
    EXPECT_TRUE(Opaque(SColor{1, 1, 1, 1}, TECHNIQUE_MOVIE_SURFACE));
    EXPECT_FALSE(Opaque(SColor{1, 1, 1, 0.5f}, TECHNIQUE_MOVIE_SURFACE));
    EXPECT_FALSE(Opaque(SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW));
    Clear(0xFFFF0000);
    Draw({10, 10, 18, 14}, {0, 0, 1, 1}, SColor{1, 1, 1, 1}, TECHNIQUE_MOVIE_SURFACE);
    Draw({10, 20, 18, 24}, {0, 0, 1, 1}, SColor{1, 1, 1, 0.5f}, TECHNIQUE_MOVIE_SURFACE);
    for (int x = 0; x < kTexW; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Pixel(10 + x, 11), 0xFF000000u | Texel(x, 1));
        const uint32_t t = Texel(x, 1), mixed = Pixel(10 + x, 21);
        EXPECT_NEAR(Red(mixed), (Red(t) + 255) / 2, 1);
        EXPECT_NEAR(Green(mixed), Green(t) / 2, 1);
        EXPECT_NEAR(Blue(mixed), Blue(t) / 2, 1);
    }
    EXPECT_EQ(Device->GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);  // the scene's state again
}

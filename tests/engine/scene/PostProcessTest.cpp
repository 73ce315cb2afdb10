/*
 * Checks two post-processing calculations through static calls alone: the bloom target sides with
 * the 13-tap blur kernel built from them, and the final technique number chosen from flag bits and
 * sepia.
 */
#include "engine/scene/PostProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(PostProcess, BloomTargetsAndKernelFollowTheBackBufferAndTheScales) {
    EXPECT_EQ(CPostProcess::BloomSide(1024), 512u);
    EXPECT_EQ(CPostProcess::BloomSide(768), 384u);
    EXPECT_EQ(CPostProcess::BloomSide(1023), 511u);  // truncated

    Vector4 taps[13];
    CPostProcess::BuildBloomKernel(1024, 768, taps);
    // A Gaussian of standard deviation 2 at distances 0 to 6, so the centre is 1 / (2 * sqrt(2 *
    // pi)) = 0.199471.
    const float weights[7] = {0.199471f, 0.176033f, 0.120985f, 0.064759f, 0.026995f, 0.008764f, 0.002216f};
    for (int k = -6; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(taps[k + 6].x, k * 2.0f / 512.0f);
        EXPECT_FLOAT_EQ(taps[k + 6].y, k * 2.0f / 384.0f);
        EXPECT_NEAR(taps[k + 6].z, weights[k < 0 ? -k : k], 1e-6f);
        EXPECT_EQ(taps[k + 6].w, 0.0f);
    }
    // The scale is static state, so it is put back below for later tests.
    const float scale = CPostProcess::BloomTextureScale;
    CPostProcess::BloomTextureScale = 0.25f;
    CPostProcess::BuildBloomKernel(1024, 768, taps);
    EXPECT_FLOAT_EQ(taps[7].x, 2.0f / 256.0f);
    CPostProcess::BloomTextureScale = scale;
}

TEST(PostProcess, FinalTechniqueByDepthBloomAndSepia) {
    // Bit 2 adds 1 and bit 4 adds 2 to 36; nonzero sepia adds 18 without bit 4 but 2 with it:
    // flags 7 give 36 + 1 + 2 + 2 = 41.
    struct {
        int32_t flags;
        float sepia;
        int technique;
    } const cases[] = {
        {1, 0, 36}, {1, 0.5f, 54}, {3, 0, 37}, {3, 1, 55}, {5, 0, 38}, {5, 0.01f, 40}, {7, 0, 39}, {7, 1, 41},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPostProcess::FinalTechnique(c.flags, c.sepia), c.technique) << c.flags << " " << c.sepia;
}

}  // namespace

/*
 * Checks the eye's plain calculations as functions of their arguments, without creating an eye:
 * how often spheres appear, which picture the gauge shows, which trap a random draw selects, how
 * far an animation has run, and where the rectangles lie. Most are tables of inputs and results
 * with values at the limits.
 */
#include "game/play/EyeRules.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EyeRules, SpherePeriodByLevel) {
    // The period falls by 0.025 per level from 2 and stops at 0.3: level 20 gives 2 - 0.5 = 1.5,
    // and level 68 arrives at the floor.
    struct {
        int level;
        float period;
    } cases[] = {{0, 2.0f}, {1, 1.975f}, {20, 1.5f}, {67, 0.325f}, {68, 0.3f}, {100, 0.3f}};
    for (auto& c : cases) EXPECT_NEAR(SpherePeriodForLevel(c.level), c.period, 1e-5f) << c.level;
    // The exact comparison catches a rounded 2 - 68 x 0.025 slipping just under the floor.
    EXPECT_GE(SpherePeriodForLevel(68), 0.3f);
}

TEST(EyeRules, GaugePictureShowsTenMinusTheGauge) {
    const int frames = 11;
    auto frameOf = [&](int gauge) {
        float p = GaugePhase(gauge, frames);
        // A phase of 1 would give frame 11 of 0 to 10, so it is held at the last frame. An empty
        // gauge therefore shows frame 10.
        return std::min(static_cast<int>(p * frames), frames - 1);
    };
    for (int g = 0; g <= 10; ++g) EXPECT_EQ(frameOf(g), 10 - g);
    EXPECT_EQ(GaugePhase(-5, frames), 1.0f);
    EXPECT_EQ(GaugePhase(20, frames), 0.0f);
    // With no frames there is nothing to divide by, and the phase is 0.
    EXPECT_EQ(GaugePhase(3, 0), 0.0f);
}

TEST(EyeRules, TrapRollByDrawAndLevel) {
    // At level 0 even the lowest draw starts nothing. A higher level widens the ranges: at level 4
    // a draw of 2 misses, while at level 100 the draws 5, 10, 15 and 25 select four different
    // traps and 29 misses.
    struct {
        int r;
        int level;
        TrapKind kind;
    } cases[] = {
        {0, 0, TRAP_NONE},       {100, 0, TRAP_NONE},    {0, 1, TRAP_SPIKE},  {1, 1, TRAP_NONE},
        {0, 4, TRAP_SPIKE},      {101, 4, TRAP_BEAM},    {2, 4, TRAP_NONE},   {5, 100, TRAP_SPIKE},
        {10, 100, TRAP_ORB},     {15, 100, TRAP_TENTICLE}, {25, 100, TRAP_BEAM}, {29, 100, TRAP_NONE},
    };
    for (auto& c : cases) EXPECT_EQ(ChooseTrap(c.r, c.level), c.kind) << c.r << " at level " << c.level;
}

TEST(EyeRules, CentreAndFlashPhases) {
    EXPECT_EQ(CentrePhase(CENTRE_CLOSED, 0.5f), 0.0f);
    EXPECT_EQ(CentrePhase(CENTRE_OPENING, 0.25f), 0.25f);
    EXPECT_EQ(CentrePhase(CENTRE_OPENING, 3.0f), 1.0f);
    // Closing runs backwards: 0.25 into it the phase is 1 - 0.25 = 0.75. Past the end both
    // directions hold their last value.
    EXPECT_EQ(CentrePhase(CENTRE_CLOSING, 0.25f), 0.75f);
    EXPECT_EQ(CentrePhase(CENTRE_CLOSING, 2.0f), 0.0f);
    EXPECT_EQ(FlashPhase(0.4f), 0.4f);
    EXPECT_EQ(FlashPhase(1.5f), 1.0f);
}

TEST(EyeRules, RectanglesAboutTheBoard) {
    // The board starts at x = 100, so its centre is at 600 and a rectangle placed from 0 would be
    // noticed. The eye takes 0.22 of the width, and aspect 2 halves its height to 110.
    FRECT board{100, 0, 1100, 1000};
    FRECT eye = EyeRect(board, 1.0f);
    EXPECT_NEAR(eye.right - eye.left, 220.0f, 1e-3f);
    EXPECT_NEAR((eye.left + eye.right) / 2, 600.0f, 1e-3f);
    EXPECT_NEAR((eye.top + eye.bottom) / 2, 500.0f, 1e-3f);
    FRECT wide = EyeRect(board, 2.0f);
    EXPECT_NEAR(wide.bottom - wide.top, 110.0f, 1e-3f);
    // A sprite without a texture answers aspect 0: the eye stays finite and square.
    FRECT bare = EyeRect(board, 0.0f);
    EXPECT_TRUE(std::isfinite(bare.top) && std::isfinite(bare.bottom));
    EXPECT_NEAR(bare.bottom - bare.top, 220.0f, 1e-3f);
    FRECT gauge = GaugeRect(eye);
    // The gauge is 1.5 times as wide as the eye: 220 x 1.5 = 330.
    EXPECT_NEAR(gauge.right - gauge.left, 330.0f, 1e-3f);
    FRECT centre = CentreRect(eye, 0.0f);
    // The centre is 0.85 of the eye: 220 x 0.85 = 187. Aspect 0 makes it square, as it does the
    // eye.
    EXPECT_NEAR(centre.right - centre.left, 187.0f, 1e-3f);
    EXPECT_NEAR(centre.bottom - centre.top, 187.0f, 1e-3f);
}

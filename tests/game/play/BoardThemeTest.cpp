// The board frame's colour themes: targets of a new game and of a level-up,
// and the transition that either settles or flashes back.
#include <gtest/gtest.h>

#include "game/play/BoardTheme.h"
#include "game/play/Tuning.h"

namespace {

// Returns a reference into the tuning table, so it reads the table as it is now.
const SColor& Shift(int i) { return Tuning.Board.ColorShift[i]; }

// Alpha is expected to be 1 throughout; the blend touches red, green and blue.
void ExpectColour(const SColor& c, const SColor& want, const char* what) {
    EXPECT_NEAR(c.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(c.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(c.b, want.b, 1e-5f) << what;
    EXPECT_FLOAT_EQ(c.a, 1.0f) << what;
}

struct SThemeCase {
    const char* name;
    bool levelUp;     // else a new game
    int level;        // the level after the event
    int from;         // theme the board showed before
    int firstGoal;    // aimed for during the first half pulse period
    int secondGoal;   // aimed for after it; -1: the transition has ended
};

class BoardThemeTest : public ::testing::TestWithParam<SThemeCase> {
protected:
    // Puts the global tuning back to its start values for the tests that follow.
    void TearDown() override { Tuning = STuningValues{}; }
};

TEST_P(BoardThemeTest, TargetsAndTransitions) {
    const SThemeCase& c = GetParam();
    SBoardTheme theme;
    theme.color = Shift(c.from);
    // Each stage lasts half a pulse period. The start is above zero because a start time of 0
    // means that no transition is running.
    const float start = 10, half = 0.5f * Tuning.Board.PulsePeriod;
    if (c.levelUp)
        LevelUpBoardTheme(theme, c.level, start);
    else
        ResetBoardTheme(theme, c.level, start);
    // The goal is set by the event itself, before the first advance.
    ExpectColour(theme.goal, Shift(c.firstGoal), "first goal");

    // Halfway through the first half: an even blend of the two.
    AdvanceBoardTheme(theme, c.level, start + half / 2);
    // These refer to the tuning table and not to the theme, so they keep their colours while the
    // theme advances.
    const SColor& a = Shift(c.from);
    const SColor& b = Shift(c.firstGoal);
    ExpectColour(theme.color, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1}, "blend");

    AdvanceBoardTheme(theme, c.level, start + half);
    ExpectColour(theme.color, b, "after half a period");
    // A settled theme has its start time at 0, and advancing it much later must not change the
    // colour.
    if (c.secondGoal < 0) {
        EXPECT_EQ(theme.startTime, 0.0f);
        AdvanceBoardTheme(theme, c.level, start + 5 * half);
        ExpectColour(theme.color, b, "settled");
        return;
    }
    // The second stage is timed from the end of the first and leads to the lasting colour.
    EXPECT_EQ(theme.startTime, start + half);
    ExpectColour(theme.goal, Shift(c.secondGoal), "second goal");
    AdvanceBoardTheme(theme, c.level, start + 2 * half);
    ExpectColour(theme.color, Shift(c.secondGoal), "after the second half");
}

// A theme lasts 20 levels. Reaching level 20 moves to theme 1 and stops there. Reaching 21 flashes
// theme 2, the next one, and returns to 1. At level 100 theme 5 serves as the flash and 4 is the
// one that stays.
INSTANTIATE_TEST_SUITE_P(
    Levels, BoardThemeTest,
    ::testing::Values(SThemeCase{"NewGameAtLevel1", false, 1, 3, 0, 0},
                      SThemeCase{"LevelUp19To20", true, 20, 0, 1, -1},
                      SThemeCase{"LevelUp20To21", true, 21, 1, 2, 1},
                      SThemeCase{"NewGameAtLevel45", false, 45, 0, 2, 2},
                      SThemeCase{"LevelUp79To80", true, 80, 3, 4, -1},
                      SThemeCase{"LevelUp80To81", true, 81, 4, 5, 4},
                      SThemeCase{"NewGameAtLevel100", false, 100, 0, 5, 4},
                      SThemeCase{"LevelUp99To100", true, 100, 4, 5, 4},
                      SThemeCase{"NewGameAtLevel0", false, 0, 2, 0, -1}),
    [](const ::testing::TestParamInfo<SThemeCase>& info) { return info.param.name; });

TEST(BoardThemeIndex, ZeroOrNegativeLevelsPerShiftUseTheStartValue) {
    // Both values would be unusable as a divisor. With 20 in their place level 45 gives 45 / 20 =
    // 2, and a level-up to 21 gives 21 / 20 + 1 = 2.
    for (int t : {0, -3}) {
        Tuning.Board.LevelsPerColorShift = t;
        EXPECT_EQ(LevelsPerTheme(), 20);
        EXPECT_EQ(NewGameThemeIndex(45), 2);
        EXPECT_EQ(LevelUpThemeIndex(21), 2);
        SBoardTheme theme;
        LevelUpBoardTheme(theme, 21, 1);
        // One second is at least half a period here, so this advance completes the flash and the
        // next one the return.
        AdvanceBoardTheme(theme, 21, 2);
        ExpectColour(theme.color, Shift(2), "flash");
        AdvanceBoardTheme(theme, 21, 3);
        ExpectColour(theme.color, Shift(1), "back");
    }
    // There is no fixture to restore the global tuning here, so the test does it itself.
    Tuning = STuningValues{};
}

TEST(BoardThemeIndex, IndexesAreClamped) {
    // Levels far outside the range stop at the ends: 0 below and 5 above. A level-up aims one
    // theme further, so level 0 gives 1, while -100 still ends at 0.
    EXPECT_EQ(NewGameThemeIndex(-40), 0);
    EXPECT_EQ(NewGameThemeIndex(500), 5);
    EXPECT_EQ(LevelUpThemeIndex(0), 1);
    EXPECT_EQ(LevelUpThemeIndex(-100), 0);
    EXPECT_EQ(SettledThemeIndex(99), 4);
    EXPECT_EQ(SettledThemeIndex(-1), 0);
}

}  // namespace

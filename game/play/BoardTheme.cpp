/*
 * Blends the board frame's colour toward a theme colour and picks the next theme from the level. A
 * reset or a level-up starts a transition from the colour now showing; AdvanceBoardTheme then
 * moves it and, once half a pulse is over, ends it or starts another toward the settled theme.
 */
#include "game/play/BoardTheme.h"

#include <algorithm>

#include "game/play/Tuning.h"

namespace {

int Clamp05(int i) { return std::clamp(i, 0, 5); }

void StartTransition(SBoardTheme& theme, int index, float now) {
    theme.startTime = now;
    theme.goal = Tuning.Board.ColorShift[Clamp05(index)];
    theme.from = theme.color;
}

}  // namespace

int LevelsPerTheme() {
    // Mended: a setting of 0 or less would divide by zero; the start value stands in.
    int t = Tuning.Board.LevelsPerColorShift;
    return t > 0 ? t : STuningBoard{}.LevelsPerColorShift;
}

int NewGameThemeIndex(int level) { return Clamp05(level / LevelsPerTheme()); }
// Aims one theme past the settled one between boundaries. With 5 levels per theme, level 6 gives 5
// / 5 + 1 = 2 while SettledThemeIndex gives 1, so the colour overshoots and returns.
int LevelUpThemeIndex(int level) { return Clamp05((level - 1) / LevelsPerTheme() + 1); }
int SettledThemeIndex(int level) { return std::clamp(level / LevelsPerTheme(), 0, 4); }

void ResetBoardTheme(SBoardTheme& theme, int level, float now) {
    StartTransition(theme, NewGameThemeIndex(level), now);
}

void LevelUpBoardTheme(SBoardTheme& theme, int level, float now) {
    StartTransition(theme, LevelUpThemeIndex(level), now);
}

void AdvanceBoardTheme(SBoardTheme& theme, int level, float now) {
    if (theme.startTime == 0) return;
    float half = 0.5f * Tuning.Board.PulsePeriod;
    float elapsed = now - theme.startTime;
    // A period of 0 or less finishes the blend at once instead of dividing by zero.
    float d = half > 0 ? std::min(elapsed / half, 1.0f) : 1.0f;
    theme.color = {d * theme.goal.r + (1 - d) * theme.from.r, d * theme.goal.g + (1 - d) * theme.from.g,
                   d * theme.goal.b + (1 - d) * theme.from.b, 1.0f};
    if (elapsed < half) return;
    int t = LevelsPerTheme();
    if (level % t == 0 && level / t <= 4)
        theme.startTime = 0;
    else
        StartTransition(theme, SettledThemeIndex(level), now);
}

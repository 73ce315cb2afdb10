#pragma once
// The board frame's colour theme as plain rules: which of the six
// Board.ColorShift colours a new game and a level-up aim for, and the
// transition toward it that the frame runs every frame. No objects, no clock
// of its own: times are GUI-timer seconds passed in. Main thread.

#include "engine/core/CoreTypes.h"

struct SBoardTheme {
    float startTime = 0;  // 0: no transition
    SColor color{1, 1, 1, 1};
    SColor goal{1, 1, 1, 1};
    SColor from{1, 1, 1, 1};
};

// Levels per theme; Board.LevelsPerColorShift, or its start value when that is
// 0 or less (no division by zero).
int LevelsPerTheme();
// Theme index (0..5) a new game at `level` aims for: level / t.
int NewGameThemeIndex(int level);
// Theme index a level-up onto `level` aims for: (level - 1) / t + 1.
int LevelUpThemeIndex(int level);
// The theme a transition settles on at `level`, capped at 4: level / t.
int SettledThemeIndex(int level);

// New game: a transition from the current colour toward NewGameThemeIndex.
void ResetBoardTheme(SBoardTheme& theme, int level, float now);
// Level-up: a transition from the current colour toward LevelUpThemeIndex.
void LevelUpBoardTheme(SBoardTheme& theme, int level, float now);
// One frame: blends the colour over half a Board.PulsePeriod; at its end the
// transition either stops (the level sits on a theme boundary) or turns
// back toward the settled theme.
void AdvanceBoardTheme(SBoardTheme& theme, int level, float now);

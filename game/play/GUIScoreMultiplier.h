#pragma once
// CGUIScoreMultiplier: counts matches made in quick succession. Each match
// within 4 s of the previous one raises the count, which from 2 up multiplies
// every score; 4 s without a match set it back to 0. Child of the HUD, which
// places it; drawn by the GUI walk as a meter that empties over the 4 s and
// the count as two digits. One instance, `ScoreMultiplier`. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CText;

constexpr float MULTIPLIER_WINDOW = 4.0f;  // seconds a match keeps the count

class CGUIScoreMultiplier : public CGUIBase {
public:
    // A text in font 2 and the textures "GUITextures\ScoreMultiplier.png" (id 0)
    // and "ScoreMultiplierFill.png" (id 1); fills the board hooks' multiplier slots.
    explicit CGUIScoreMultiplier(CGUIBase* hud);
    ~CGUIScoreMultiplier() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SCORE_MULTIPLIER; }
    void Draw() override;
    void HitTest() override {}

    // One match: count + 1, the window starts again; answers the new count.
    int AddMatch();
    // New game: count 0, the window starts now.
    void Reset();
    float Now() const;

    int32_t MultiplierCount = 0;
    float LastMatchTime = 0;
};

extern CGUIScoreMultiplier* ScoreMultiplier;

// Share of the 4 s window left at `now`, 0..1, and the meter's alpha
// min(8 share, 1) (the last half second fades it out).
float MultiplierShareLeft(float lastMatchTime, float now);
float MultiplierAlpha(float share);
// The two characters shown for a count (counts of 100 and more show "99").
void MultiplierDigits(int count, char out[3]);
// The HUD's constructor: the multiplier under the HUD unless one exists.
void CreateScoreMultiplier(CGUIBase* hud);

// Fills the multiplier slots of the board hooks (InstallBoardHooks).
void InstallMultiplierHooks();

#pragma once
// CGUIScoreText: a floating number that rises from the tile where points were
// scored and, when it has faded, rolls its points into the score the HUD shows
// (BankScoreHook). Pool of 20, built without a parent; while active a number
// is a child of its tile and the GUI draws it with it. Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

class CGUIScoreText : public CGUIBase {
public:
    CGUIScoreText();
    ~CGUIScoreText() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SCORE_TEXT; }
    // Detaches and hides without banking.
    void OnParentDeleted(CGameObject* parent) override;
    void Draw() override;
    void HitTest() override {}

    void Start(int points, CGameObject* parent);
    // Detaches from the parent and hides, without banking.
    void Clear();

    SColor Colour{1, 1, 1, 1};
    int32_t Points = 0;
    float RiseTime = 0;
    float WidthFactor = 0;
    float StartTime = 0;
    FRECT TextRect;
};

extern CObjectPool<CGUIScoreText, 20> ScoreTextPool;
void FillScoreTextCache();
// A number rising from parent (a board tile). Null after "Exceeded cache for
// CGUIScoreText."; then the points are banked at once, so the shown score
// still reaches the real one.
CGUIScoreText* SpawnScoreText(CGameObject* parent, int points);
// Hides every number without banking (new game, leaving for the menu).
void ClearScoreTexts();
// The HUD's banking of finished points: BankedScore = min(BankedScore +
// points, Rules.MaxScore). Filled by the HUD; empty: the points go nowhere.
extern void (*BankScoreHook)(int points);

#pragma once
// CGUITenticle: the tentacle trap's attack. It comes up beside the ship just
// outside the rim, emerges, wiggles and strikes sideways toward the ship. Its
// base (from the end of the wait) and, briefly, its tip kill the ship; nothing
// ends it early. Pool of ten, FillTenticleCache. Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

enum TenticleState : int32_t {
    TENTICLE_WAITING = 0,
    TENTICLE_EMERGING = 1,
    TENTICLE_WAITING_TO_STRIKE = 2,
    TENTICLE_STRIKING_LEFT = 3,
    TENTICLE_STRIKING_RIGHT = 4,
};

class CGUITenticle : public CGUIBase {
public:
    CGUITenticle();
    ~CGUITenticle() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_TENTICLE; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    // At the ship's angle plus offset (radians); without a ship the angle stays.
    void Start(float offset);
    // The side a strike takes: left when the ship's angle is smaller than the
    // tentacle's, measured the short way round (difference in (-pi, pi]).
    static int32_t StrikeState(float shipAngle, float angle);
    static void DrawAll();
    static void DrawTint(CGUITenticle* tenticle);
    static void DrawAllTints();
    static int CountActive();

    int32_t State = TENTICLE_WAITING;
    float Angle = 0;
    float StateTime = 0;
    SColor Colour{1, 1, 1, 1};
    FRECT TintRect;
};

extern CObjectPool<CGUITenticle, 10> TenticlePool;
void FillTenticleCache();
// Null after "Exceeded cache for CGUITenticles.".
CGUITenticle* SpawnTenticle(float offset);

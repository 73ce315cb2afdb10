#pragma once
// CGUIOrb: the orb trap's projectile, a glowing ball that fades in at the
// board's centre and drifts straight out past the rim, fading out between 0.75
// and 1 board widths. The ship dies on touching it; an explosion, a bomb, a
// beam or the ship makes it vanish. Pool of 35, FillOrbCache. Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

class CGUIOrb : public CGUIBase {
public:
    CGUIOrb();
    ~CGUIOrb() override;
    void OnCollision(const SCollisionInfo* info) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_ORB; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    void Start(float angle, float speedFactor);

    float Angle = 0;
    float Radius = 0;
    float SpeedFactor = 1;
    SColor Colour{1, 1, 1, 1};
    float StartTime = 0;
};

extern CObjectPool<CGUIOrb, 35> OrbPool;
void FillOrbCache();
// Null after "Exceeded cache for CGUIOrbs.".
CGUIOrb* SpawnOrb(float angle, float speedFactor);
void DrawOrbs();
int CountOrbs();

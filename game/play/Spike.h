#pragma once
// CGUISpike: the spike trap's projectile. It grows near the board's centre,
// waits, shoots out along its angle, sticks at the rim, waits and dissolves.
// Touching the ship kills the ship (the ship's own collision handling); an
// explosion, a bomb, a beam or the ship dissolves it early. Pool of ten, built
// by FillSpikeCache (a game loader step). Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

enum SpikeState : int32_t {
    SPIKE_GROWING = 0,
    SPIKE_WAITING_TO_SHOOT = 1,
    SPIKE_FLYING = 2,
    SPIKE_WAITING_TO_FADE = 3,
    SPIKE_DISSOLVING = 4,
};

class CGUISpike : public CGUIBase {
public:
    CGUISpike();  // hidden, under the GUI root
    ~CGUISpike() override;
    void OnCollision(const SCollisionInfo* info) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SPIKE; }
    void OnParentDeleted(CGameObject* parent) override;  // hides itself
    void HitTest() override {}

    void Start(float angle, float speedFactor);
    // Starts the dissolve (once; the collision object goes inactive).
    void Dissolve();
    static void Draw(CGUISpike* spike);
    static void DrawAll();
    static int CountActive();

    int32_t State = SPIKE_GROWING;
    float Angle = 0;  // radians
    float SpeedFactor = 1;
    float Radius = 0;  // flown, in board widths
    float ScaleUp = 0;
    float StateTime = 0;
    SColor Colour{1, 1, 1, 1};
};

extern CObjectPool<CGUISpike, 10> SpikePool;
void FillSpikeCache();
// The first free spike, started; null after "Exceeded cache for CGUISpikes.".
CGUISpike* SpawnSpike(float angle, float speedFactor);

// The object types whose touch ends a spike or an orb.
bool IsProjectileBane(uint32_t objectType);

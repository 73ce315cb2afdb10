#pragma once
// Bombs: fired by the ship, a bomb flies straight toward the board's centre
// like a sphere and explodes where it meets a resting sphere or the eye, or
// when a trap's projectile touches it. The blast clears every sphere within
// Bombs.BlastRadius tile widths. Ten are pooled, children of the GUI root; a
// free one is inactive. Main thread (the pool is filled on the game loader's
// thread).

#include "engine/gui/GUIBase.h"

class CGUIBomb : public CGUIBase {
public:
    // Under the GUI root: "Bomb.spr" (id 0, looping), "Bomb.wav" (id 0) and a
    // collision object (id 0); then inactive with its children.
    CGUIBomb();
    ~CGUIBomb() override;
    void OnCollision(const SCollisionInfo* info) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_BOMB; }
    void OnParentDeleted(CGameObject*) override { SetActive(false); }
    void HitTest() override {}

    float BombAngle = 0;     // radians
    float BombProgress = 0;  // 0 at the ship's sphere circle .. 1 at the centre
};

// A step of the game loader.
void FillBombCache();
// The first free bomb is launched from `point` along `angle`; answers false
// (and logs "Exceeded cache for CGUIBombs.") when every bomb is out.
bool AcquireBomb(float angle, Vector2 point);
void LaunchBomb(CGUIBomb* bomb, Vector2 point, float angle);
// Sound, blast at the bomb's centre, explosion effect, then hidden.
void ExplodeBomb(CGUIBomb* bomb);
void HideAllBombs();
int CountBombs();
void DrawBomb(CGUIBomb* bomb);
// Every active bomb, for the game's draw pass.
void DrawBombs();

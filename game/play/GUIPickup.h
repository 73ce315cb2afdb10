#pragma once
// Pickups: a match may drop one at the tile where the sphere landed. It drifts
// away in a random direction; touching the ship gives the ship the weapon of
// its kind, leaving the screen ends it. Larger matches drop more often. Ten are
// pooled, children of the GUI root; a free one is inactive. Main thread (the
// pool is filled on the game loader's thread).

#include <cstdint>

#include "engine/gui/GUIBase.h"

enum PickupKind : int32_t {
    PICKUP_XENOMORPH = 0,
    PICKUP_CATALYTIC = 1,
    PICKUP_EUGENIC = 2,
    PICKUP_NONE = -1,
};

class CGUIPickup : public CGUIBase {
public:
    // Under the GUI root: the three pickup sounds (ids = kinds) and a collision
    // object (id 0); then inactive with its children.
    CGUIPickup();
    ~CGUIPickup() override;
    void OnCollision(const SCollisionInfo* info) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_PICKUP; }
    void OnParentDeleted(CGameObject*) override { SetActive(false); }
    void HitTest() override {}

    // Starts drifting from `point` (screen pixels) in a random direction.
    void Start(int kind, Vector2 point);
    float Now() const;

    float StartX = 0, StartY = 0;  // fractions of the board frame's width and height
    float DirectionX = 0, DirectionY = 0;  // unit vector
    int32_t Kind = PICKUP_XENOMORPH;
    float StartTime = 0;
};

// The kind a match of `size` drops for the draw x (0, 0.01 .. 0.99), or
// PICKUP_NONE.
int PickupForDraw(float x, unsigned size);
// The drift direction from two draws in -1..1 (dy first, then dx), made unit
// length; a zero pair gives straight down.
Vector2 PickupDirection(float dy, float dx);

// Steps of the game loader.
void FillPickupCache();
void LoadPickupSprites();
// Run by the match rules with the landed tile's centre and the match size.
void RollPickupDrop(Vector2 point, int size);
// The first free pickup starts; "Exceeded cache for CGUIPickups." when none.
void SpawnPickup(Vector2 point, int kind);
void HideAllPickups();
int CountPickups();
void DrawPickup(CGUIPickup* pickup);
// Every active pickup, for the game's draw pass.
void DrawPickups();

// Fills the pickup drop's slot of the board hooks (InstallBoardHooks).
void InstallPickupHooks();

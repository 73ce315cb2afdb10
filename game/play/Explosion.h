#pragma once
// Pooled blasts: the explosion of a bomb (CGUIExplosion), the Catalytic
// weapon's (CGUIExplosionCatalytic) and the ship's (CGUIShipExplosion). Bomb
// and Catalytic blasts end spikes and orbs that their growing collision area
// touches. Positions are kept relative to the board frame, so a blast follows
// the board when the window changes size. Main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

class CGUIExplosion : public CGUIBase {
public:
    CGUIExplosion();
    ~CGUIExplosion() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_EXPLOSION; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    // Point in screen pixels, size (half the side) in board widths.
    void Start(Vector2 point, float size);

    float PosX = 0, PosY = 0;  // fractions of the board frame
    float Size = 0;
    float StartTime = 0;

protected:
    CGUIExplosion(const char* sprite, bool catalytic);
    // The rectangle and the sprites' phase p (0..1 over the period); false
    // without a board frame.
    bool Layout(float* p);
    bool m_Catalytic = false;
};

class CGUIExplosionCatalytic : public CGUIExplosion {
public:
    CGUIExplosionCatalytic();
    ~CGUIExplosionCatalytic() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_EXPLOSION_CATALYTIC; }
};

class CGUIShipExplosion : public CGUIBase {
public:
    CGUIShipExplosion();
    ~CGUIShipExplosion() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SHIP_EXPLOSION; }
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    void Start(float angle);

    float StartTime = 0;
    float Angle = 0;
};

extern CObjectPool<CGUIExplosion, 10> ExplosionPool;
extern CObjectPool<CGUIExplosionCatalytic, 10> ExplosionCatalyticPool;
extern CObjectPool<CGUIShipExplosion, 5> ShipExplosionPool;
void FillExplosionCache();
void FillExplosionCatalyticCache();
void FillShipExplosionCache();
// Null after the pool's "Exceeded cache for ..." line.
CGUIExplosion* SpawnExplosion(Vector2 point, float size);
CGUIExplosionCatalytic* SpawnCatalyticExplosion(Vector2 point, float size);
CGUIShipExplosion* SpawnShipExplosion(float angle);
void DrawExplosions();
void DrawCatalyticExplosions();
void DrawShipExplosion(CGUIShipExplosion* explosion);
void DrawShipExplosions();

#pragma once
// CGUISpawn: the portal through which the board grows. The eye opens one on the
// empty tile nearest its centre every sphere period; it opens, releases a new
// sphere of random colour onto its tile and closes. A sphere that lands on its
// tile first stops it. Ten portals are pooled: a free one is inactive and has
// no parent. Main thread (the pool is filled on the game loader's thread).

#include <cstdint>

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"
#include "game/play/SpawnStates.h"

class CGUIBoardTile;

constexpr int SPAWN_POOL_SIZE = 10;
constexpr const char* SPAWN_SPRITE = "veskSpawn.spr";

class CGUISpawn : public CGUIBase {
public:
    // Built inactive without a parent, for the pool.
    CGUISpawn();
    // Leaves the pool; outside the bulk delete at exit (while the master timer
    // exists) it shows "Erroneous deletion of a ring buffer object." (ObjectPool.h).
    ~CGUISpawn() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SPAWN; }
    // Back to the pool instead of dying with the tile.
    void OnParentDeleted(CGameObject* parent) override;
    void HitTest() override {}

    // The first free portal, opening on `tile`; null (and an Error line) when
    // all ten are out.
    static CGUISpawn* Acquire(CGUIBoardTile* tile);
    static void Release(CGUISpawn* portal);
    // A sphere landed on the portal's tile.
    static void StartDying(CGUISpawn* portal);
    static void ReleaseAll();
    // Active portals now; keeps the largest number seen.
    static int CountActive();
    static int MaxActive();
    static void DrawSprite(CGUISpawn* portal);
    // Every active portal, for the game's draw pass.
    static void DrawAll();

    SSpawnTimes m_Times;
    float m_Phase = 0;  // the sprite's current phase
};

// The pool; FillSpawnCache fills its empty entries (a step of the game loader).
extern CObjectPool<CGUISpawn, SPAWN_POOL_SIZE> SpawnPool;
void FillSpawnCache();

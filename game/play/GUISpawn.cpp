/*
 * Runs the pooled portals that animate on a board tile and drop a sphere of random colour there.
 * Acquire stamps the start time, hangs the portal under its tile and activates it. FrameMove then
 * recentres it on the tile and lets AdvanceSpawn decide when to create the sphere and when to hand
 * the portal back. Times and phase live in the portal, so StartDying can change its course between
 * frames.
 */
#include "game/play/GUISpawn.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUISphere.h"
#include "game/play/ObjectPool.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

CObjectPool<CGUISpawn, SPAWN_POOL_SIZE> SpawnPool("CGUISpawn");

CGUISpawn::CGUISpawn() : CGUIBase(OBJECT_FRAME_MOVE, nullptr) { SetActive(false); }

CGUISpawn::~CGUISpawn() { SpawnPool.Forget(this); }

void CGUISpawn::OnParentDeleted(CGameObject*) { SetActive(false); }

void FillSpawnCache() {
    CreateBoardSprites(BOARD_SPRITES_PORTAL);
    SpawnPool.Fill();
}

CGUISpawn* CGUISpawn::Acquire(CGUIBoardTile* tile) {
    CGUISpawn* p = SpawnPool.Acquire();
    if (!p) return nullptr;
    StartSpawn(p->m_Times, p->m_Timer ? p->m_Timer->GetRunningTime() : 0);
    // A reused portal still holds the phase of its last run, which a draw before the next
    // FrameMove would show.
    p->m_Phase = 0;
    if (tile) CGameObject::AddToChildChain(p, tile);
    p->SetActive(true);
    // The result is dropped; the call lets the pool's peak, read by MaxActive, take in this
    // portal.
    CountActive();
    return p;
}

void CGUISpawn::Release(CGUISpawn* portal) {
    if (!portal) return;
    CGameObject::RemoveFromChildChain(portal);
    portal->SetActive(false);
}

void CGUISpawn::StartDying(CGUISpawn* portal) {
    if (!portal) return;
    StartSpawnDying(portal->m_Times, portal->m_Timer ? portal->m_Timer->GetRunningTime() : 0, portal->m_Phase);
}

void CGUISpawn::ReleaseAll() {
    for (int i = 0; i < SpawnPool.Size(); ++i) Release(SpawnPool[i]);
}

int CGUISpawn::CountActive() { return SpawnPool.CountActive(); }

int CGUISpawn::MaxActive() { return SpawnPool.Peak(); }

void CGUISpawn::FrameMove() {
    CGUIBoardTile* tile = m_Parent && m_Parent->GetObjectType() == GUI_BOARD_TILE
                              ? static_cast<CGUIBoardTile*>(m_Parent)
                              : nullptr;
    if (BoardFrame && tile) {
        float half = (BoardFrame->rect.right - BoardFrame->rect.left) * Tuning.Spawn.Scale * 0.5f;
        Vector2 c = tile->GetCentre();
        SetRect({c.x - half, c.y - half, c.x + half, c.y + half});
    }
    // While the sprite is reported missing the portal is placed but not advanced, so it neither
    // releases a sphere nor returns to the pool.
    if (BoardHooks.spriteExists && !BoardHooks.spriteExists(SPAWN_SPRITE)) return;
    SSpawnFrame f = AdvanceSpawn(m_Times, m_Timer ? m_Timer->GetRunningTime() : 0);
    m_Phase = f.phase;
    if (f.action == SpawnAction::ReleaseSphere && tile)
        new CGUISphere(AttachingToGrid, tile, static_cast<uint16_t>(Rand() % 7));
    else if (f.action == SpawnAction::Release)
        Release(this);
}

void CGUISpawn::DrawSprite(CGUISpawn* portal) {
    if (portal && BoardHooks.drawSprite)
        BoardHooks.drawSprite(SPAWN_SPRITE, portal->m_Phase, portal->rect, SColor{1, 1, 1, 1}, 0, nullptr, 0);
}

void CGUISpawn::DrawAll() {
    SpawnPool.ForEachActive([](CGUISpawn* p) { DrawSprite(p); });
}

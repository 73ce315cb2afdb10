/*
 * Flies pooled bombs from the ship's sphere circle to the board's centre and ends them in a blast.
 * AcquireBomb takes a free bomb and LaunchBomb resets and activates it; FrameMove then derives its
 * position from angle and progress. Either FrameMove or OnCollision calls ExplodeBomb, which makes
 * the bomb inactive and so free for the next shot.
 */
#include "game/play/GUIBomb.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardRules.h"
#include "game/play/BoardSprites.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISphere.h"
#include "game/play/ObjectPool.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr float BOMB_EXPLOSION_SIZE = 0.225f;

CObjectPool<CGUIBomb, 10> g_pool("CGUIBombs");

// Both sides follow the frame's width, so the bomb stays square on any board; without a frame the
// square has no size.
FRECT BombSquare(Vector2 c) {
    float half = BoardFrame ? (BoardFrame->rect.right - BoardFrame->rect.left) * Tuning.Bombs.Scale / 2 : 0;
    return {c.x - half, c.y - half, c.x + half, c.y + half};
}

bool IsTrapProjectile(uint32_t type) {
    return type == GUI_SPIKE || type == GUI_ORB || type == GUI_TENTICLE || type == GUI_BEAM;
}

}  // namespace

CGUIBomb::CGUIBomb() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    CSpriteSequencer::Create(0, this, "Bomb.spr", 1, 1);
    CSoundBuffer::Create(SOUND_UNLIMITED, "Bomb.wav", this, 0);
    new CCollisionObject(this, 0);
    SetActive(false);
}

CGUIBomb::~CGUIBomb() { g_pool.Forget(this); }

void FillBombCache() { g_pool.Fill(); }

// Takes the angle first, while LaunchBomb takes the point first.
bool AcquireBomb(float angle, Vector2 point) {
    CGUIBomb* b = g_pool.Acquire();
    if (!b) return false;
    LaunchBomb(b, point, angle);
    g_pool.CountActive();
    return true;
}

void LaunchBomb(CGUIBomb* bomb, Vector2 point, float angle) {
    bomb->BombProgress = 0;
    bomb->BombAngle = angle;
    // The point sets only the first position; FrameMove computes later ones from the angle and
    // progress.
    if (BoardFrame) bomb->SetRect(BombSquare(point));
    bomb->SetActive(true);
}

void CGUIBomb::FrameMove() {
    if (!BoardFrame || !Eye) return;
    float dt = m_Timer ? m_Timer->GetFrameDelta() : 0;
    // Velocity is the share of the flight covered per second: 0.5 takes 2 seconds. The cap at 1
    // stops the bomb at the centre, as a negative radius would carry it out the other side.
    BombProgress = std::min(BombProgress + Tuning.Bombs.Velocity * dt, 1.0f);
    const FRECT& b = BoardFrame->rect;
    // With a frame 800 wide and a placement radius of 0.5, progress 0.25 gives 400 x 0.75 = 300
    // pixels from the centre.
    float r = (b.right - b.left) * Tuning.Board.SpherePlacementRadius * (1 - BombProgress);
    Vector2 point = RectCentre(b) + Vector2{std::cos(BombAngle), std::sin(BombAngle)} * r;
    if (CGUIBoardTile* tile = FindNearestTile(point)) {
        CGUISphere* s = tile->GetSphere();
        // The eye counts only where the point is off the board's tiles; over a tile, the sphere
        // test below decides.
        if (!IsPointOnBoard(PlayBoardHost(), point) && PointInRect(point, Eye->rect)) {
            // The new point is not stored before an explosion, so the blast is centred on the
            // bomb's last placed position, just short of what it met.
            ExplodeBomb(this);
        } else if (s && PointInRect(point, s->rect) && s->m_Motion.state != MatchFade &&
                   s->m_Motion.state != Dying) {
            // Spheres that are fading or dying do not stop a bomb; it flies on over them.
            ExplodeBomb(this);
        } else {
            SetRect(BombSquare(point));
        }
    }
    // Follows the rectangle set above, so it must come after the move.
    if (auto* col = static_cast<CCollisionObject*>(FindChild(this, 0, COLLISION_OBJECT))) {
        Vector2 c = RectCentre(rect);
        float rx = Tuning.Bombs.CollisionRadius * (rect.right - rect.left);
        float ry = Tuning.Bombs.CollisionRadius * (rect.bottom - rect.top);
        col->m_Rect = {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
    }
}

void ExplodeBomb(CGUIBomb* bomb) {
    if (!bomb) return;
    if (auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(bomb, 0, SOUND_BUFFER))) s->Play(1.0f, 0.0f, false);
    Vector2 centre = RectCentre(bomb->rect);
    ApplyBombBlast(centre);
    SpawnExplosion(centre, BOMB_EXPLOSION_SIZE);
    bomb->SetActive(false);
}

// The active test keeps a bomb that has already exploded from exploding again when another contact
// is reported.
void CGUIBomb::OnCollision(const SCollisionInfo* info) {
    if (m_Active && info && info->other && IsTrapProjectile(info->other->GetObjectType())) ExplodeBomb(this);
}

void HideAllBombs() { g_pool.HideAll(); }
int CountBombs() { return g_pool.CountActive(); }

void DrawBomb(CGUIBomb* bomb) {
    if (!bomb) return;
    auto* s = static_cast<CSpriteSequencer*>(CGameObject::FindChild(bomb, 0, SPRITE_SEQUENCER));
    // The picture is turned a quarter turn from the flight angle.
    DrawSequencer(s, bomb->rect, SColor{1, 1, 1, 1}, bomb->BombAngle + PI / 2);
}

void DrawBombs() { g_pool.ForEachActive([](CGUIBomb* b) { DrawBomb(b); }); }

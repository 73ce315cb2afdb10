/*
 * Runs short-lived blasts that are taken from fixed pools, aged by the GUI timer and made inactive
 * for reuse. A spawn function acquires an entry and calls Start, which runs one FrameMove before
 * the entry becomes active. FrameMove turns elapsed time and the current board frame into a sprite
 * phase, a rectangle and a collision area, and ends the blast when its period is over. The draw
 * functions only read what FrameMove stored in the active entries.
 */
#include "game/play/Explosion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSpace.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"

CObjectPool<CGUIExplosion, 10> ExplosionPool("CGUIExplosions");
CObjectPool<CGUIExplosionCatalytic, 10> ExplosionCatalyticPool("CGUIExplosionCatalytics");
CObjectPool<CGUIShipExplosion, 5> ShipExplosionPool("CGUIShipExplosions");

namespace {

// Sound and collision share id 0, and the blast and ship sprites share id 1. Sprites on one owner
// need different ids, because ChildSprite tells them apart by id alone.
enum : uint32_t { BLAST_SPRITE = 1, SHIMMER_SPRITE = 2, SHIP_SPRITE = 1, SHIP_SOUND = 0, COLLISION = 0 };
enum : int { TECHNIQUE_EXPLOSION = 42 };

// Stops the sequencer's own playback because FrameMove sets the phase from the blast's age.
void AddStoppedSprite(CGameObject* owner, uint32_t id, const char* name) {
    if (CSpriteSequencer* s = CSpriteSequencer::Create(id, owner, name, 1.0f, 0)) s->m_Playing = 0;
}

IGfxTexture* SpriteTexture(CSpriteSequencer* s) {
    CTextureContainer* t = s && s->m_Definition ? s->m_Definition->m_Texture : nullptr;
    return t ? t->m_Texture : nullptr;
}

// Draws every blast of a pool with the shimmer on; the catalytic blasts fade over
// the second half of their period.
template <class T, int N>
void DrawBlasts(CObjectPool<T, N>& pool, bool fade) {
    if (RHWEffect) {
        RHWEffect->SetInt("bShimmer", 1);
        RHWEffect->SetFloat("fShimmerAmplitude", 0.25f);
        RHWEffect->SetFloat("fShimmerFrequency", 1.0f);
    }
    pool.ForEachActive([fade](T* e) {
        CSpriteSequencer* blast = ChildSprite(e, BLAST_SPRITE);
        if (!blast) return;
        // The shimmer sprite is never drawn as a quad of its own; its texture goes to stage 1
        // while the blast's texture is passed to DrawQuad. It is set again for each blast, since
        // each has its own sequencer.
        SetTextureCached(1, SpriteTexture(ChildSprite(e, SHIMMER_SPRITE)));
        float alpha = 1;
        if (fade) {
            float half = Tuning.Explosions.Period / 2;
            float t = GuiNow(e) - e->StartTime;
            // Full alpha up to the half period, then linear to 0. With a period of 2 s, t = 1.5
            // gives 1 - 0.5 / 1 = 0.5.
            alpha = half > 0 ? 1 - std::max(0.0f, t - half) / half : 1;
        }
        DrawQuad(e->rect, blast->GetFrameUV(), SpriteTexture(blast), SColor{1, 1, 1, alpha}, TECHNIQUE_EXPLOSION);
    });
    // Stage 1 and the shimmer switch are put back after the loop so that later draws do not
    // inherit them.
    SetTextureCached(1, nullptr);
    int32_t result = RHWEffect ? RHWEffect->SetInt("bShimmer", 0) : 0;
    if (FAILED(result)) CGameObject::SetInt("bShimmer", result);
}

}  // namespace

// --- bomb and catalytic blasts ---

CGUIExplosion::CGUIExplosion() : CGUIExplosion("Explosion.spr", false) {}

// Shared by both blast kinds. The new blast starts inactive, so it stays idle in its pool until
// Start; the collision object's pointer is not kept, because PlaceCollision finds it through the
// owner and its id.
CGUIExplosion::CGUIExplosion(const char* sprite, bool catalytic)
    : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), m_Catalytic(catalytic) {
    AddStoppedSprite(this, BLAST_SPRITE, sprite);
    AddStoppedSprite(this, SHIMMER_SPRITE, "ExplosionShimmer.spr");
    new CCollisionObject(this, COLLISION);
    SetActive(false);
}

CGUIExplosion::~CGUIExplosion() {
    // This destructor also runs for catalytic blasts, whose own destructor has already removed
    // them from the other pool. The flag is needed because the object's derived type is gone by
    // this point.
    if (!m_Catalytic) ExplosionPool.Forget(this);
}

void CGUIExplosion::OnParentDeleted(CGameObject*) { SetActive(false); }

void CGUIExplosion::Start(Vector2 point, float size) {
    Size = size;
    StartTime = GuiNow(this);
    SBoardSpace b;
    // Without a usable board the blast keeps the fractions 0, 0, the frame's top left corner; the
    // size test also prevents a division by zero.
    PosX = PosY = 0;
    if (GetBoardSpace(&b) && b.width > 0 && b.height > 0) {
        const FRECT& r = BoardFrame->GetRect();
        PosX = (point.x - r.left) / b.width;
        PosY = (point.y - r.top) / b.height;
    }
    // Runs before activation so that the rectangle, phase and collision area belong to this start
    // and not to the entry's previous use.
    FrameMove();
    SetActive(true);
}

// Writes the progress before it looks for the board, so a blast still ages and ends when there is
// no board frame. The rectangle then keeps its last value.
bool CGUIExplosion::Layout(float* p) {
    float period = Tuning.Explosions.Period;
    *p = period > 0 ? std::min(1.0f, (GuiNow(this) - StartTime) / period) : 1;
    SBoardSpace b;
    if (!GetBoardSpace(&b)) return false;
    const FRECT& r = BoardFrame->GetRect();
    // Rebuilds the centre from the stored fractions on each call. With the frame's left edge at
    // 100 and a width of 800, PosX 0.25 gives x = 300.
    Vector2 c{r.left + PosX * b.width, r.top + PosY * b.height};
    rect = RectAbout(c, b.width * Size, b.width * Size);
    return true;
}

void CGUIExplosion::FrameMove() {
    float p;
    bool placed = Layout(&p);
    SetSpritePhase(ChildSprite(this, BLAST_SPRITE), p);
    SetSpritePhase(ChildSprite(this, SHIMMER_SPRITE), p);
    if (placed) {
        const STuningExplosions& k = Tuning.Explosions;
        // The area grows with progress until the cap. With a multiplier of 1, p = 0.5 gives 0.325
        // of the rectangle's side, or MaxCollisionRadius if that is smaller.
        float f = std::min(k.MaxCollisionRadius, k.CollisionMultiplier * p * 0.65f);
        Vector2 c{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        PlaceCollision(this, COLLISION, c, (rect.right - rect.left) * f, (rect.bottom - rect.top) * f);
    }
    if (p >= 1) SetActive(false);
}

CGUIExplosionCatalytic::CGUIExplosionCatalytic() : CGUIExplosion("veskCatalyticExplosion.spr", true) {}

CGUIExplosionCatalytic::~CGUIExplosionCatalytic() { ExplosionCatalyticPool.Forget(this); }

void CGUIExplosionCatalytic::FrameMove() {
    float f;
    bool placed = Layout(&f);
    // Plays the animation four times per period: f = 0.3 gives 1.2 - 1 = 0.2. At the end the phase
    // is 0.
    float phase = f >= 1 ? 0 : 4 * f - std::floor(4 * f);
    SetSpritePhase(ChildSprite(this, BLAST_SPRITE), phase);
    SetSpritePhase(ChildSprite(this, SHIMMER_SPRITE), phase);
    if (placed) {
        Vector2 c{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        // Unlike the bomb's blast, the area takes its full extent from the first frame and does
        // not grow with progress.
        PlaceCollision(this, COLLISION, c, (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
    }
    if (f >= 1) SetActive(false);
}

void FillExplosionCache() {
    ExplosionPool.Fill();
}

void FillExplosionCatalyticCache() {
    ExplosionCatalyticPool.Fill();
}

// When the pool has no free entry nothing is started and the caller gets null, so the result must
// be tested before use.
CGUIExplosion* SpawnExplosion(Vector2 point, float size) {
    CGUIExplosion* e = ExplosionPool.Acquire();
    if (e) e->Start(point, size);
    return e;
}

CGUIExplosionCatalytic* SpawnCatalyticExplosion(Vector2 point, float size) {
    CGUIExplosionCatalytic* e = ExplosionCatalyticPool.Acquire();
    if (e) e->Start(point, size);
    return e;
}

void DrawExplosions() { DrawBlasts(ExplosionPool, false); }
void DrawCatalyticExplosions() { DrawBlasts(ExplosionCatalyticPool, true); }

// --- the ship's explosion ---

CGUIShipExplosion::CGUIShipExplosion() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    AddStoppedSprite(this, SHIP_SPRITE, "JCCDeath.spr");
    CSoundBuffer::Create(SOUND_UNLIMITED, "ShipExplosion.wav", this, SHIP_SOUND);
    new CCollisionObject(this, COLLISION);
    SetActive(false);
}

CGUIShipExplosion::~CGUIShipExplosion() { ShipExplosionPool.Forget(this); }

void CGUIShipExplosion::OnParentDeleted(CGameObject*) { SetActive(false); }

// Keeps the angle instead of a point; FrameMove derives the position from it and the current
// board. The sound is played here because FrameMove runs again on each frame.
void CGUIShipExplosion::Start(float angle) {
    StartTime = GuiNow(this);
    Angle = angle;
    SetSpritePhase(ChildSprite(this, SHIP_SPRITE), 0);
    PlayChildSound(this, SHIP_SOUND);
    FrameMove();
    SetActive(true);
}

void CGUIShipExplosion::FrameMove() {
    float period = Tuning.PlayerShip.ExplosionPeriod;
    float p = period > 0 ? std::min(1.0f, (GuiNow(this) - StartTime) / period) : 1;
    SetSpritePhase(ChildSprite(this, SHIP_SPRITE), p);
    SBoardSpace b;
    if (GetBoardSpace(&b)) {
        Vector2 c = PointAtAngle(b.centre, Angle, b.width * Tuning.Board.ShipPlacementRadius);
        float half = b.width * Tuning.PlayerShip.ExplosionScale / 2;
        rect = RectAbout(c, half, half);
        // The collision extents are half of those given to the picture, so the outer part of the
        // blast does not touch anything.
        PlaceCollision(this, COLLISION, c, half / 2, half / 2);
    }
    if (p >= 1) SetActive(false);
}

void FillShipExplosionCache() {
    ShipExplosionPool.Fill();
}

CGUIShipExplosion* SpawnShipExplosion(float angle) {
    CGUIShipExplosion* e = ShipExplosionPool.Acquire();
    if (e) e->Start(angle);
    return e;
}

void DrawShipExplosion(CGUIShipExplosion* e) {
    if (!e) return;
    // Adds a quarter turn (pi / 2) to the ship's angle, so the picture is turned relative to the
    // line from the board's centre.
    DrawSprite(ChildSprite(e, SHIP_SPRITE), e->rect, e->Angle + 1.5707964f, SColor{1, 1, 1, 1},
               TECHNIQUE_DEFAULT_WITH_FADE);
}

void DrawShipExplosions() {
    ShipExplosionPool.ForEachActive([](CGUIShipExplosion* e) { DrawShipExplosion(e); });
}

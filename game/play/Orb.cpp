/*
 * An orb's place is kept as an angle and a distance in board widths, and its rectangle and
 * collision box are rebuilt from the current board space each frame. SpawnOrb restarts a hidden
 * orb from the pool, FrameMove ages and moves it, and a finished fade or a collision hides it,
 * which is what makes it free for Acquire again.
 */
#include "game/play/Orb.h"

#include <algorithm>

#include "engine/core/CollisionObject.h"
#include "engine/core/Effect.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardSpace.h"
#include "game/play/Spike.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"

CObjectPool<CGUIOrb, 35> OrbPool("CGUIOrbs");

namespace {
enum : uint32_t { SPRITE = 0, COLLISION = 0 };
}

CGUIOrb::CGUIOrb() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    CSpriteSequencer::Create(SPRITE, this, "EyeBallEnergyOrb.spr", 1.0f, 1);
    new CCollisionObject(this, COLLISION);
    SetActive(false);
}

CGUIOrb::~CGUIOrb() { OrbPool.Forget(this); }

void CGUIOrb::OnParentDeleted(CGameObject*) { SetActive(false); }

void CGUIOrb::Start(float angle, float speedFactor) {
    Angle = angle;
    SpeedFactor = speedFactor;
    Radius = 0;
    Colour = SColor{1, 1, 1, 1};
    StartTime = GuiNow(this);
    SetActive(true);
}

void CGUIOrb::OnCollision(const SCollisionInfo* info) {
    if (info && info->other && IsProjectileBane(info->other->GetObjectType())) SetActive(false);
}

void CGUIOrb::FrameMove() {
    const STuningOrbs& k = Tuning.Orbs;
    // Fading in takes half a second: 0.25 s after the start alpha is 0.5.
    Colour.a = std::min(1.0f, 2 * (GuiNow(this) - StartTime));
    Radius += GuiDelta(this) * k.Velocity * SpeedFactor;
    if (Radius > 0.75f) {
        // Replaces the fade-in value: a Radius of 0.8 gives 1 - 4 * 0.05 = 0.8.
        Colour.a = std::max(0.0f, 1 - 4 * (Radius - 0.75f));
        if (Colour.a <= 0) {
            SetActive(false);
            return;
        }
    }
    SBoardSpace b;
    if (!GetBoardSpace(&b)) return;
    // Radius is the distance travelled since the start, added to StartRadius, so the fade limits
    // above do not measure from the centre.
    Vector2 c = PointAtAngle(b.centre, Angle, b.width * k.StartRadius + b.width * Radius);
    float w = b.width * k.Scale;
    float h = w / SpriteAspect(ChildSprite(this, SPRITE));
    rect = RectAbout(c, w * 0.5f, h * 0.5f);
    PlaceCollision(this, COLLISION, c, w * k.CollisionRadius, h * k.CollisionRadius);
}

void FillOrbCache() {
    OrbPool.Fill();
}

CGUIOrb* SpawnOrb(float angle, float speedFactor) {
    CGUIOrb* o = OrbPool.Acquire();
    if (o) o->Start(angle, speedFactor);
    return o;
}

void DrawOrbs() {
    OrbPool.ForEachActive([](CGUIOrb* o) {
        DrawSprite(ChildSprite(o, SPRITE), o->rect, o->Angle + 1.5707964f, o->Colour, TECHNIQUE_DEFAULT_WITH_FADE);
    });
}

int CountOrbs() { return OrbPool.CountActive(); }

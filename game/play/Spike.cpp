/*
 * Keeps a fixed pool of projectiles and drives each one through a timed state machine. SpawnSpike
 * acquires an object and Start resets it; after that FrameMove measures the time since StateTime,
 * changes state, and rebuilds the rectangle and collision shape from Angle, Radius and ScaleUp.
 * Contact with certain object types cuts the run short through Dissolve. A finished spike is
 * hidden, not deleted, so its fields keep old values until the next Start.
 */
#include "game/play/Spike.h"

#include <algorithm>

#include "engine/core/CollisionObject.h"
#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardSpace.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"

CObjectPool<CGUISpike, 10> SpikePool("CGUISpikes");

namespace {
enum : uint32_t { BODY_SPRITE = 0, DISSOLVE_SPRITE = 1, ATTACK_SOUND = 0, COLLISION = 0 };
}

bool IsProjectileBane(uint32_t type) {
    return type == GUI_SHIP || type == GUI_EXPLOSION || type == GUI_BOMB || type == GUI_BEAM ||
           type == GUI_EXPLOSION_CATALYTIC;
}

CGUISpike::CGUISpike() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    CSoundBuffer::Create(1, "SpikeAttack.wav", this, ATTACK_SOUND);
    // The body loops and plays by itself, while the dissolve sprite below stays stopped because
    // FrameMove sets its phase from elapsed time.
    if (CSpriteSequencer* s = CSpriteSequencer::Create(BODY_SPRITE, this, "ProjectileSpike.spr", 1.0f, 1))
        s->m_Playing = 1;
    if (CSpriteSequencer* s = CSpriteSequencer::Create(DISSOLVE_SPRITE, this, "ProjectileSpikeDissolve.spr", 1.0f, 0))
        s->m_Playing = 0;
    new CCollisionObject(this, COLLISION);
    SetActive(false);
}

CGUISpike::~CGUISpike() { SpikePool.Forget(this); }

void CGUISpike::OnParentDeleted(CGameObject*) { SetActive(false); }

void CGUISpike::Start(float angle, float speedFactor) {
    Angle = angle;
    SpeedFactor = speedFactor;
    State = SPIKE_GROWING;
    Radius = 0;
    ScaleUp = 0;
    StateTime = GuiNow(this);
    Colour = SColor{1, 1, 1, 1};
    SetActive(true);
}

void CGUISpike::Dissolve() {
    // A second contact must not reset StateTime, or the fade would start over.
    if (State == SPIKE_DISSOLVING) return;
    StateTime = GuiNow(this);
    State = SPIKE_DISSOLVING;
    SetCollisionActive(this, COLLISION, false);
}

void CGUISpike::OnCollision(const SCollisionInfo* info) {
    if (info && info->other && IsProjectileBane(info->other->GetObjectType())) Dissolve();
}

void CGUISpike::FrameMove() {
    float now = GuiNow(this);
    // Taken once before the switch, so a state entered in this frame does its own work from the
    // next frame on.
    float t = now - StateTime;
    const STuningSpikes& k = Tuning.Spikes;
    switch (State) {
        case SPIKE_GROWING:
            // With a period of 0.5, t = 0.25 gives half size; the clamp makes the test for 1
            // exact.
            ScaleUp = std::min(1.0f, t / k.ScaleUpPeriod);
            if (ScaleUp >= 1) {
                State = SPIKE_WAITING_TO_SHOOT;
                StateTime = now;
            }
            break;
        case SPIKE_WAITING_TO_SHOOT:
            if (t > k.WaitingToShootPeriod) {
                State = SPIKE_FLYING;
                StateTime = now;
                PlayChildSound(this, ATTACK_SOUND);
            }
            break;
        case SPIKE_FLYING:
            // Distance adds up frame by frame and stops exactly at FinalRadius, so a long frame
            // cannot carry the spike past it.
            Radius = std::min(k.FinalRadius, Radius + GuiDelta(this) * k.Velocity * SpeedFactor);
            if (Radius >= k.FinalRadius) {
                State = SPIKE_WAITING_TO_FADE;
                StateTime = now;
            }
            break;
        case SPIKE_WAITING_TO_FADE:
            if (t > k.WaitingToFadePeriod) Dissolve();
            break;
        case SPIKE_DISSOLVING: {
            float p = std::min(1.0f, t / k.FadePeriod);
            SetSpritePhase(ChildSprite(this, DISSOLVE_SPRITE), p);
            if (p >= 1) {
                // Returning here skips placement, which a hidden spike does not need.
                SetActive(false);
                return;
            }
            break;
        }
    }
    SBoardSpace b;
    // Without a board the state has still advanced; only the rectangle and collision keep their
    // last place.
    if (!GetBoardSpace(&b)) return;
    // Radius counts from StartRadius, not from the centre: width 800, Radius 0.3 and StartRadius
    // 0.1 give 240 + 80 = 320.
    Vector2 c = PointAtAngle(b.centre, Angle, b.width * Radius + b.width * k.StartRadius);
    float w = b.width * k.Scale * ScaleUp;
    float h = w / SpriteAspect(ChildSprite(this, BODY_SPRITE));
    rect = RectAbout(c, w * 0.5f, h * 0.5f);
    PlaceCollision(this, COLLISION, c, w * k.CollisionRadius, h * k.CollisionRadius);
}

void CGUISpike::Draw(CGUISpike* spike) {
    if (!spike) return;
    CSpriteSequencer* s = ChildSprite(spike, spike->State == SPIKE_DISSOLVING ? DISSOLVE_SPRITE : BODY_SPRITE);
    // The sprite is turned a quarter turn beyond the flight angle.
    DrawSprite(s, spike->rect, spike->Angle + 1.5707964f, spike->Colour, TECHNIQUE_DEFAULT_WITH_FADE);
}

void CGUISpike::DrawAll() {
    SpikePool.ForEachActive([](CGUISpike* s) { Draw(s); });
}

int CGUISpike::CountActive() { return SpikePool.CountActive(); }

void FillSpikeCache() {
    SpikePool.Fill();
}

CGUISpike* SpawnSpike(float angle, float speedFactor) {
    CGUISpike* s = SpikePool.Acquire();
    if (s) s->Start(angle, speedFactor);
    return s;
}

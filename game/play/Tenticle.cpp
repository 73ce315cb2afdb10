/*
 * Runs each tentacle as a timed state machine on a pooled object. The State value is also the
 * child id of the body sprite, and its tint sits five ids higher, so changing State switches both
 * pictures. FrameMove sets their phases from elapsed time, switches the collisions, then places
 * body, tint, tip and base around the board's centre. Drawing is split into a body pass and a tint
 * pass, which read the rectangles FrameMove left. The ship's angle comes only through BoardHooks.
 */
#include "game/play/Tenticle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSpace.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"

CObjectPool<CGUITenticle, 10> TenticlePool("CGUITenticles");

namespace {

enum : uint32_t { ATTACK_SOUND = 0, TINT_OFFSET = 5, BASE_COLLISION = 0, TIP_COLLISION = 1 };
constexpr float PI = 3.1415927f;

// The order must match TenticleState, since the index becomes the sprite id that State looks up.
const char* const BodySprites[5] = {"TenticleWait.spr", "TenticleEmerge.spr", "TenticleWiggle.spr",
                                    "TenticleAttackLeft.spr", "TenticleAttackRight.spr"};
const char* const TintSprites[5] = {"TenticleWaitTint.spr", "TenticleEmergeTint.spr", "TenticleWiggleTint.spr",
                                    "TenticleAttackLeftTint.spr", "TenticleAttackRightTint.spr"};

bool Striking(int32_t state) { return state == TENTICLE_STRIKING_LEFT || state == TENTICLE_STRIKING_RIGHT; }

// The ship's angle while the ship exists, alive or dead: a tentacle waiting for a
// live ship held its deadly base through the respawn wait and struck at the new
// ship, or stood until a new game after the last life.
bool ShipAngle(float* angle) {
    // Hook pointers may be unset, so both are tested before a call. On false the output is not
    // written, and callers must not read it.
    if (!BoardHooks.shipExists || !BoardHooks.getShipAngle || !BoardHooks.shipExists()) return false;
    *angle = BoardHooks.getShipAngle();
    return true;
}

}  // namespace

CGUITenticle::CGUITenticle() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    CSoundBuffer::Create(1, "TenticleAttack.wav", this, ATTACK_SOUND);
    for (uint32_t s = 0; s < 5; ++s) {
        if (CSpriteSequencer* b = CSpriteSequencer::Create(s, this, BodySprites[s], 1.0f, 0)) b->m_Playing = 0;
        if (CSpriteSequencer* t = CSpriteSequencer::Create(s + TINT_OFFSET, this, TintSprites[s], 1.0f, 0))
            t->m_Playing = 0;
    }
    new CCollisionObject(this, BASE_COLLISION);
    new CCollisionObject(this, TIP_COLLISION);
    SetActive(false);
}

CGUITenticle::~CGUITenticle() { TenticlePool.Forget(this); }

void CGUITenticle::OnParentDeleted(CGameObject*) { SetActive(false); }

int32_t CGUITenticle::StrikeState(float shipAngle, float angle) {
    // Angles grow without bound as the ship circles; compare the short way round.
    float d = std::remainder(shipAngle - angle, 2 * PI);
    // A ship exactly opposite can come out as either -PI or PI; folding both to PI makes that case
    // strike right. For the usual case, ship 0.1 and tentacle 6.2 differ by -6.1, which becomes
    // about 0.18, so the strike also goes right.
    if (d <= -PI) d += 2 * PI;
    return d < 0 ? TENTICLE_STRIKING_LEFT : TENTICLE_STRIKING_RIGHT;
}

void CGUITenticle::Start(float offset) {
    State = TENTICLE_WAITING;
    StateTime = GuiNow(this);
    Colour = SColor{1, 1, 1, 1};
    float ship;
    if (ShipAngle(&ship)) Angle = ship + offset;
    // Ids 0 to 4 are bodies and 5 to 9 tints; rewinding all ten clears the phases left by the
    // object's previous use.
    for (uint32_t s = 0; s < 10; ++s) SetSpritePhase(ChildSprite(this, s), 0);
    PlayChildSound(this, ATTACK_SOUND);
    SetActive(true);
    // Done after SetActive(true), so both collisions end up off whatever activation does to them;
    // FrameMove turns them on when they are due.
    SetCollisionActive(this, BASE_COLLISION, false);
    SetCollisionActive(this, TIP_COLLISION, false);
}

void CGUITenticle::FrameMove() {
    CSpriteSequencer* body = ChildSprite(this, uint32_t(State));
    CSpriteSequencer* tint = ChildSprite(this, uint32_t(State) + TINT_OFFSET);
    SBoardSpace b;
    // Without a board or sprites the state does not advance at all.
    if (!body || !tint || !GetBoardSpace(&b)) return;
    const STuningTenticles& k = Tuning.Tenticles;
    float now = GuiNow(this);
    float t = now - StateTime;
    // Moves body and tint together and returns the progress from 0 to 1, so each case can test for
    // the end of its own period.
    auto phase = [&](float period) {
        float p = std::min(1.0f, t / period);
        body->SetPhase(p);
        tint->SetPhase(p);
        return p;
    };
    switch (State) {
        case TENTICLE_WAITING:
            if (phase(k.WaitingToEmergePeriod) >= 1) {
                // No later case switches the base off again, so it stays live through the strike.
                SetCollisionActive(this, BASE_COLLISION, true);
                State = TENTICLE_EMERGING;
                StateTime = now;
            }
            break;
        case TENTICLE_EMERGING:
            if (phase(k.EmergingPeriod) >= 1) {
                State = TENTICLE_WAITING_TO_STRIKE;
                StateTime = now;
            }
            break;
        case TENTICLE_WAITING_TO_STRIKE: {
            float ship;
            // The phase call comes first so the wiggle plays even without a ship. If none exists
            // at the end, the state holds at phase 1 and asks again each frame.
            if (phase(k.WaitingToStrikePeriod) >= 1 && ShipAngle(&ship)) {
                State = StrikeState(ship, Angle);
                StateTime = now;
            }
            break;
        }
        default: {
            float p = phase(k.StrikingPeriod);
            // The tip is live only in the middle of the swing: with a period of 2, from 0.3 up to
            // 0.8.
            SetCollisionActive(this, TIP_COLLISION, p >= 0.15f && p < 0.4f);
            if (p >= 1) {
                body->SetPhase(0);
                tint->SetPhase(0);
                SetActive(false);
                return;
            }
            break;
        }
    }
    // State may have changed above, and the placement below needs the aspect of the new state's
    // sprites.
    body = ChildSprite(this, uint32_t(State));
    tint = ChildSprite(this, uint32_t(State) + TINT_OFFSET);
    bool striking = Striking(State);
    float d = striking ? b.width * 0.66f : b.width * k.StartRadius;
    // A strike shifts the picture's centre 0.15 radians toward its side, while the drawing
    // rotation still follows Angle.
    float e = State == TENTICLE_STRIKING_LEFT ? Angle - 0.15f : State == TENTICLE_STRIKING_RIGHT ? Angle + 0.15f : Angle;
    // These are half sizes: height 600 and Scale 0.2 give hh = 120, a picture 240 high.
    float hh = b.height * k.Scale;
    float hw = hh * SpriteAspect(body);
    rect = RectAbout(PointAtAngle(b.centre, e, d), hw, hh);

    // The tint sits closer to the centre than the body: for a strike on a board 1000 wide, d is
    // 660 and the tint lies at about 488.
    float q = striking ? 0.74f : 0.725f;
    float s = State == TENTICLE_STRIKING_LEFT ? Angle - 0.205f : State == TENTICLE_STRIKING_RIGHT ? Angle + 0.205f : Angle;
    TintRect = RectAbout(PointAtAngle(b.centre, s, d * q), hw, hw / SpriteAspect(tint));

    // Before a strike this takes the right side, which has no effect because the tip collision is
    // still off.
    float a = State == TENTICLE_STRIKING_LEFT ? Angle - k.AttackAngle : Angle + k.AttackAngle;
    float cw = 2 * hw * k.CollisionRadius, ch = 2 * hh * k.CollisionRadius;
    PlaceCollision(this, TIP_COLLISION, PointAtAngle(b.centre, a, b.width * k.CollisionStartRadius), cw, ch);
    PlaceCollision(this, BASE_COLLISION, PointAtAngle(b.centre, Angle, b.width * k.CollisionStartRadius), cw, ch);
}

void CGUITenticle::DrawAll() {
    TenticlePool.ForEachActive([](CGUITenticle* t) {
        DrawSprite(ChildSprite(t, uint32_t(t->State)), t->rect, t->Angle + PI / 2, t->Colour,
                   TECHNIQUE_DEFAULT_WITH_FADE);
    });
}

void CGUITenticle::DrawTint(CGUITenticle* t) {
    if (!t) return;
    // White stands in when there is no theme hook or no board frame.
    SColor theme = BoardHooks.getThemeColor && BoardFrame ? BoardHooks.getThemeColor() : SColor{1, 1, 1, 1};
    DrawSprite(ChildSprite(t, uint32_t(t->State) + TINT_OFFSET), t->TintRect, t->Angle + PI / 2, theme,
               TECHNIQUE_DEFAULT_WITH_FADE);
}

void CGUITenticle::DrawAllTints() {
    TenticlePool.ForEachActive([](CGUITenticle* t) { DrawTint(t); });
}

int CGUITenticle::CountActive() { return TenticlePool.CountActive(); }

void FillTenticleCache() {
    TenticlePool.Fill();
}

CGUITenticle* SpawnTenticle(float offset) {
    CGUITenticle* t = TenticlePool.Acquire();
    if (t) t->Start(offset);
    return t;
}

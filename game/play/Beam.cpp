/*
 * Runs the beam attack as a timed sequence of states and leaves fading-by-age marks where its end
 * passes. AcquireBeam and SpawnBeamMark take objects from fixed pools and restart them, and the
 * objects switch themselves off when their time is over. FrameMove advances the state first and
 * then derives the rectangles, marks and collision objects from Angle and Radius; Draw only reads
 * those results. CreateBeamContactSprite has to run before marks can be placed or drawn, since
 * they all use that one sprite.
 */
#include "game/play/Beam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardSpace.h"
#include "game/play/Trap.h"
#include "game/play/Tuning.h"

CObjectPool<CGUIBeam, 10> BeamPool("CGUIBeams");
CObjectPool<CGUIBeamMark, 100> BeamMarkPool("CGUIBeamMarks");

namespace {

enum : uint32_t { ATTACK_SOUND = 0, CUE_SPRITE = 0, TIP_SPRITE = 1, RAY_SPRITE = 2 };
enum : int { TECHNIQUE_BEAM = 31 };
constexpr float HALF_PI = 1.5707964f;

CXRef* g_contactSprite = nullptr;

// Resolved through the cross reference on each use, so callers must test for null instead of
// keeping the pointer.
CSpriteSequencer* ContactSprite() { return static_cast<CSpriteSequencer*>(XRefTarget(g_contactSprite)); }

Vector2 Centre(const FRECT& r) { return Vector2{(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}; }

}  // namespace

// --- CGUIBeam ---

CGUIBeam::CGUIBeam() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    CSoundBuffer::Create(1, "BeamAttack.wav", this, ATTACK_SOUND);
    CSpriteSequencer::Create(CUE_SPRITE, this, "BeamBase.spr", 1.0f, 1);
    CSpriteSequencer::Create(TIP_SPRITE, this, "BeamTip.spr", 1.0f, 1);
    CSpriteSequencer::Create(RAY_SPRITE, this, "Beam.spr", 1.0f, 1);
    for (uint32_t i = 0; i < BEAM_COLLISION_OBJECTS; ++i) new CCollisionObject(this, i);
    SetActive(false);
}

CGUIBeam::~CGUIBeam() { BeamPool.Forget(this); }

// Only switches the beam off; leaving the pool is left to the destructor.
void CGUIBeam::OnParentDeleted(CGameObject*) { SetActive(false); }

// Resets what the previous use of a pooled beam left behind. MarkTime of 0 lets the first mark
// appear once full length is reached, provided the GUI clock is already past CreateMarkPeriod.
void CGUIBeam::Start(float angle, float speedFactor) {
    Angle = angle;
    SpeedFactor = speedFactor;
    State = BEAM_WAITING_TO_FIRE;
    Radius = 0;
    StateTime = GuiNow(this);
    MarkTime = CueAlpha = WidthFactor = 0;
    PlayChildSound(this, ATTACK_SOUND);
    SetActive(true);
}

void CGUIBeam::FrameMove() {
    const STuningBeams& k = Tuning.Beams;
    float now = GuiNow(this);
    float t = now - StateTime;
    // Restarts the state clock. The value t was taken before the switch, so a new state does its
    // first work on the next frame.
    auto next = [&](int32_t state) {
        State = state;
        StateTime = now;
    };
    switch (State) {
        case BEAM_WAITING_TO_FIRE:
            CueAlpha = std::min(1.0f, t);
            if (t > k.WaitToFirePeriod) next(BEAM_EXTENDING);
            break;
        case BEAM_EXTENDING:
            // The clamp makes Radius land exactly on EndRadius, which the tests for marks and for
            // drawing the tip rely on. With Velocity 0.5, SpeedFactor 2 and a frame of 0.02
            // seconds, Radius grows by 0.02.
            Radius = std::min(k.EndRadius, Radius + GuiDelta(this) * k.Velocity * SpeedFactor);
            if (Radius >= k.EndRadius) next(BEAM_WAITING_TO_ROTATE);
            break;
        case BEAM_WAITING_TO_ROTATE:
            // Reaches 1 after a third of the period and holds there. Draw uses WidthFactor as the
            // tip's alpha, so the tip fades in here and out again before the beam retracts.
            WidthFactor = std::min(1.0f, 3 * t / k.WaitToRotatePeriod);
            if (t > k.WaitToRotatePeriod) next(BEAM_ROTATING);
            break;
        case BEAM_ROTATING:
            Angle += k.RotateRate * GuiDelta(this);
            if (t > k.RotatePeriod) next(BEAM_WAITING_TO_RETRACT);
            break;
        case BEAM_WAITING_TO_RETRACT:
            WidthFactor = 1 - std::min(1.0f, t / k.WaitToRetractPeriod);
            if (t > k.WaitToRetractPeriod) next(BEAM_RETRACTING);
            break;
        case BEAM_RETRACTING:
            // Fades the cue and the ray over a quarter of a second; Radius is left unchanged, so
            // the ray does not shorten.
            CueAlpha = 1 - std::min(1.0f, 4 * t);
            if (CueAlpha <= 0) {
                SetActive(false);
                // Leaves at once so that a beam just switched off spawns no mark and moves no
                // collision objects.
                return;
            }
            break;
    }
    SBoardSpace b;
    // Without a board the state has still advanced, but the rectangles and collision objects keep
    // their last places.
    if (!GetBoardSpace(&b)) return;
    float cueH = b.height * k.CueScale;
    // Distances from the centre scale with the board's width, sprite sizes with its height.
    CueRect = RectAbout(PointAtAngle(b.centre, Angle, b.width * k.StartRadius), cueH * SpriteAspect(ChildSprite(this, CUE_SPRITE)),
                        cueH);
    float tipH = b.height * k.TipScale;
    float tipW = tipH * SpriteAspect(ChildSprite(this, TIP_SPRITE));
    EndRect = RectAbout(PointAtAngle(b.centre, Angle, b.width * (k.StartRadius + Radius)), tipW, tipH);
    // The tip sprite stops at MaxTipRadius even when the beam is longer; EndRect follows the full
    // length and is what the ray and the collision objects use.
    TipRect = RectAbout(PointAtAngle(b.centre, Angle, b.width * (k.StartRadius + std::min(k.MaxTipRadius, Radius))),
                        tipW, tipH);
    // Marks are spaced by time, so their angular gap follows the sweep: at 0.5 radians per second
    // and a period of 0.1 they lie about 0.05 radians apart, or slightly more, as the test runs
    // once a frame.
    if (Radius >= k.EndRadius && now - MarkTime > k.CreateMarkPeriod) {
        SpawnBeamMark(Angle);
        MarkTime = now;
    }
    Vector2 p0 = Centre(CueRect), p1 = Centre(EndRect);
    float hw = (CueRect.right - CueRect.left) * k.CollisionRadius;
    float hh = (CueRect.bottom - CueRect.top) * k.CollisionRadius;
    for (uint32_t i = 0; i < BEAM_COLLISION_OBJECTS; ++i) {
        // Runs from 0 to 1 inclusive, so objects 0 and 14 sit on the two ends and object 7 in the
        // middle. While Radius is 0 all of them share the cue's centre.
        float f = float(i) / float(BEAM_COLLISION_OBJECTS - 1);
        Vector2 p{p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f};
        PlaceCollision(this, i, p, hw, hh);
    }
}

void CGUIBeam::Draw(CGUIBeam* beam) {
    if (!beam) return;
    const STuningBeams& k = Tuning.Beams;
    if (CSpriteSequencer* ray = ChildSprite(beam, RAY_SPRITE)) {
        if (RHWEffect) {
            RHWEffect->SetFloat("fShimmerAmplitude", 0.05f);
            RHWEffect->SetFloat("fShimmerFrequency", 0.25f);
        }
        // Culling is off for the ray's quad alone; D3DCULL_CCW is set again afterwards because the
        // render state would carry over to later draws.
        CGameObject::SetRenderState(D3DCULL_NONE, D3DRS_CULLMODE);
        Vector2 p0 = Centre(beam->CueRect), p1 = Centre(beam->EndRect);
        float half = (beam->CueRect.right - beam->CueRect.left) * k.Width;
        float dx = p1.x - p0.x, dy = p1.y - p0.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // A vector across the ray, of length half. For a ray from (100, 100) to (100, 300) and
        // half 4 it is (-4, 0), so the quad spans x from 96 to 104. While the two ends coincide
        // there is no direction to divide out, and Angle supplies it.
        Vector2 n = len > 0 ? Vector2{-dy / len * half, dx / len * half}
                            : Vector2{-std::sin(beam->Angle) * half, std::cos(beam->Angle) * half};
        Vector2 corners[4] = {{p0.x - n.x, p0.y - n.y}, {p1.x - n.x, p1.y - n.y}, {p1.x + n.x, p1.y + n.y},
                              {p0.x + n.x, p0.y + n.y}};
        FRECT uv = ray->GetFrameUV();
        float reveal = k.EndRadius > 0 ? beam->Radius / k.EndRadius : 1;
        // Shows only the part of the texture that matches the current length, so the image is
        // uncovered and not stretched: at a quarter of EndRadius, the left quarter of the frame.
        uv.right = uv.left + (uv.right - uv.left) * reveal;
        CTextureContainer* texture = ray->m_Definition ? ray->m_Definition->m_Texture : nullptr;
        DrawQuadSkewed(uv, corners, texture, SColor{1, 1, 1, beam->CueAlpha}, TECHNIQUE_BEAM);
        CGameObject::SetRenderState(D3DCULL_CCW, D3DRS_CULLMODE);
    }
    DrawSprite(ChildSprite(beam, CUE_SPRITE), beam->CueRect, beam->Angle + HALF_PI, SColor{1, 1, 1, beam->CueAlpha},
               TECHNIQUE_DEFAULT_WITH_FADE);
    if (beam->Radius >= k.EndRadius)
        DrawSprite(ChildSprite(beam, TIP_SPRITE), beam->TipRect, beam->Angle + HALF_PI,
                   SColor{1, 1, 1, beam->WidthFactor}, TECHNIQUE_DEFAULT_WITH_FADE);
}

void CGUIBeam::DrawAll() {
    BeamPool.ForEachActive([](CGUIBeam* b) { Draw(b); });
}

// --- CGUIBeamMark ---

CGUIBeamMark::CGUIBeamMark() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) { SetActive(false); }

CGUIBeamMark::~CGUIBeamMark() { BeamMarkPool.Forget(this); }

void CGUIBeamMark::OnParentDeleted(CGameObject*) { SetActive(false); }

void CGUIBeamMark::Start(float angle) {
    Angle = angle;
    BirthTime = GuiNow(this);
    SetActive(true);
}

void CGUIBeamMark::FrameMove() {
    const STuningBeamMarks& k = Tuning.BeamMarks;
    SBoardSpace b;
    CSpriteSequencer* sprite = ContactSprite();
    if (sprite && GetBoardSpace(&b)) {
        float hh = b.height * k.Scale;
        rect = RectAbout(PointAtAngle(b.centre, Angle, b.width * k.Radius), hh * SpriteAspect(sprite), hh);
    }
    // Tested outside the block above, so a mark still expires when there is no sprite or board.
    if (GuiNow(this) - BirthTime > k.Lifespan) SetActive(false);
}

void FillBeamCache() {
    BeamPool.Fill();
}

void FillBeamMarkCache() { BeamMarkPool.Fill(); }

void CreateBeamContactSprite() {
    if (ContactSprite()) return;
    CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, "BeamContact.spr", 1.0f, 0);
    if (!s) return;
    // The sprite must not advance by itself, as DrawBeamMark sets its phase from each mark's age.
    s->m_Playing = 0;
    SetXRef(&g_contactSprite, s);
}

CGUIBeam* AcquireBeam(float angle, float speedFactor) {
    CGUIBeam* b = BeamPool.Acquire();
    // An exhausted pool yields null, which is passed on to the caller.
    if (b) b->Start(angle, speedFactor);
    return b;
}

CGUIBeamMark* SpawnBeamMark(float angle) {
    CGUIBeamMark* m = BeamMarkPool.Acquire();
    if (m) m->Start(angle);
    return m;
}

void DrawBeamMark(CGUIBeamMark* mark) {
    CSpriteSequencer* sprite = ContactSprite();
    if (!mark || !sprite) return;
    // Set right before drawing because the marks share the sprite and differ in age. With a
    // Lifespan of 4, a mark 1 second old is drawn at phase 0.25.
    sprite->SetPhase(std::min(1.0f, (GuiNow(mark) - mark->BirthTime) / Tuning.BeamMarks.Lifespan));
    DrawSprite(sprite, mark->rect, mark->Angle + HALF_PI, SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
}

void DrawBeamMarks() {
    BeamMarkPool.ForEachActive([](CGUIBeamMark* m) { DrawBeamMark(m); });
}

int CountBeams() { return BeamPool.CountActive(); }
int CountBeamMarks() { return BeamMarkPool.CountActive(); }

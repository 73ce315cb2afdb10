/*
 * Scanning and moving are separate steps in FrameMove. A scan samples the line from the sphere
 * placement radius towards the board centre and only sets the aim ramp's target and the colour
 * found. Each frame then reads the ramp's value and places both rectangles from it, so the sight
 * follows the turning ship at once but slides in depth between scans. DrawReticle uses the
 * rectangles and spin left by the last FrameMove.
 */
#include "game/play/GUIReticle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Ramp.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUISphere.h"
#include "game/play/Tuning.h"

CGUIReticle* Reticle = nullptr;

namespace {

constexpr float SCAN_INTERVAL = 0.05f;
constexpr float MAX_AIM = 0.75f;

FRECT Square(Vector2 c, float half) { return {c.x - half, c.y - half, c.x + half, c.y + half}; }

}  // namespace

void CGUIReticle::Create(CGUIBase* ship) {
    if (!Reticle) new CGUIReticle(ship);
}

CGUIReticle::CGUIReticle(CGUIBase* ship) : CGUIBase(OBJECT_FRAME_MOVE, ship) {
    Reticle = this;
    auto* aim = new CRampTarget(RETICLE_AIM_RAMP, this);
    aim->Setup(0, 1, 3, 0);
    CSpriteSequencer::Create(RETICLE_SPRITE_BOTTOM, this, "Reticle.spr", 1, 1);
    CSpriteSequencer::Create(RETICLE_SPRITE_TARGET, this, "ReticleTarget.spr", 1, 1);
    CSpriteSequencer::Create(RETICLE_SPRITE_FIRE, this, "ReticleFire.spr", 1, 1);
}

CGUIReticle::~CGUIReticle() {
    if (Reticle == this) Reticle = nullptr;
}

void CGUIReticle::FrameMove() {
    auto* aim = static_cast<CRamp*>(FindChild(this, RETICLE_AIM_RAMP, RAMP_TARGET));
    if (!BoardFrame || !aim || !m_Parent || m_Parent->GetObjectType() != GUI_SHIP) return;
    float now = m_Timer ? m_Timer->GetRunningTime() : 0;
    float a = BoardHooks.getShipAngle ? BoardHooks.getShipAngle() : 0;
    const FRECT& b = BoardFrame->rect;
    Vector2 centre = RectCentre(b);
    Vector2 dir{std::cos(a), std::sin(a)};
    float r = (b.right - b.left) * Tuning.Board.SpherePlacementRadius;

    if (now - LastScanTime > SCAN_INTERVAL) {
        // This target stands when the line holds no resting sphere; TargetColour then keeps the
        // last colour found.
        aim->SetTarget(MAX_AIM, 0);
        for (int i = 0; i < 100; ++i) {
            float h = i * 0.01f;
            // h is the share of the way inward: with r 400, h 0.25 looks 300 pixels from the
            // centre. Going outside in makes the first hit the sphere nearest the ship.
            CGUIBoardTile* tile = FindNearestTile(centre + dir * (r * (1 - h)));
            CGUISphere* s = tile ? tile->GetSphere() : nullptr;
            if (s && s->m_Motion.state != MatchFade && s->m_Motion.state != Dying) {
                TargetColour = s->m_Motion.colour;
                // A sphere deeper than MAX_AIM still gives its colour, though the sight stops
                // short of it.
                aim->SetTarget(std::min(h, MAX_AIM), 0);
                break;
            }
        }
        LastScanTime = now;
    }

    float e = aim->GetValue();
    Vector2 point = centre + dir * (r * (1 - e));
    const FRECT& ship = static_cast<CGUIBase*>(m_Parent)->rect;
    float shipWidth = ship.right - ship.left;
    SetRect(Square(point, shipWidth * Tuning.Reticle.BottomScale / 2));
    TargetRect = Square(point, shipWidth * Tuning.Reticle.TargetScale / 2);
    // Two radians per second, whatever the frame rate.
    ReticleSpin += 2 * (m_Timer ? m_Timer->GetFrameDelta() : 0);
}

void DrawReticle() {
    if (!Reticle || !Reticle->m_Active) return;
    SColor white{1, 1, 1, 1};
    DrawSequencer(static_cast<CSpriteSequencer*>(CGameObject::FindChild(Reticle, RETICLE_SPRITE_BOTTOM, SPRITE_SEQUENCER)),
                  Reticle->rect, white, Reticle->ReticleSpin);
    DrawSequencer(static_cast<CSpriteSequencer*>(CGameObject::FindChild(Reticle, RETICLE_SPRITE_TARGET, SPRITE_SEQUENCER)),
                  Reticle->TargetRect, white, 0);
}


/*
 * Steering takes an indirect path: Steer sets the ramp's target, the ramp reports its value
 * through OnChildValueChanged, and FrameMove turns the ship by that velocity. FrameMove also loads
 * the next sphere and derives the ship, engine and collision rectangles from the new angle. Firing
 * and dying are static calls that accept a null ship, and the time stamps they and ResetShip leave
 * decide when the next shot, bomb or death is allowed. Other board code reaches the ship through
 * the hooks installed at the end.
 */
#include "game/play/GUIShip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Effect.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ramp.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/GameFlow.h"
#include "game/play/GameSettings.h"
#include "game/play/ToolShip.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

CGUIShip* Ship = nullptr;

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float PI = 3.14159265f;

// Indexed by sprite id, so the order must match the SHIP_SPRITE values.
const char* const kSpriteFiles[4] = {"JudgementClassCruiserEngine.spr", "JudgementClassCruiserTilt.spr",
                                     "PickupCollectTop.spr", "PickupCollectBottom.spr"};

CSpriteSequencer* ShipSprite(CGUIShip* ship, uint32_t id) {
    return static_cast<CSpriteSequencer*>(CGameObject::FindChild(ship, id, SPRITE_SEQUENCER));
}

// The loaded sphere is known only as a child of the ship, so no separate pointer can go stale when
// it leaves or is deleted.
CGUISphere* LoadedSphere(CGUIShip* ship) {
    for (CGameObject* c = ship->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
    return nullptr;
}

void PlayShipSound(CGUIShip* ship, uint32_t id) {
    if (auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(ship, id, SOUND_BUFFER))) s->Play(1.0f, 0.0f, false);
}

// Pickups are left out because they handle touching the ship in their own OnCollision.
bool IsTrapProjectile(uint32_t type) {
    return type == GUI_SPIKE || type == GUI_ORB || type == GUI_TENTICLE || type == GUI_BEAM;
}

Vector2 CentreOf(const FRECT& r) { return {(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}; }

FRECT Around(Vector2 c, float halfWidth, float halfHeight) {
    return {c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight};
}

IGfxTexture* SpriteTexture(CSpriteSequencer* s) {
    CSpriteDefinition* d = s ? s->m_Definition : nullptr;
    return d && d->m_Texture ? d->m_Texture->m_Texture : nullptr;
}

void DrawShipSprite(CSpriteSequencer* s, const FRECT& rect, float angle) {
    if (!s) return;
    DrawRotatedQuad(rect, angle, s->GetFrameUV(), SpriteTexture(s), SColor{1, 1, 1, 1}, TECHNIQUE_DEFAULT_WITH_FADE);
}

}  // namespace

float ShipTiltPhase(float angularVelocity) {
    float max = Tuning.PlayerShip.MaxVelocity;
    if (!(max > 0)) return 0.5f;
    // With a maximum of 3, a velocity of -3 gives 0, 0 gives 0.5 and 1.5 gives 4.5 / 6 = 0.75. The
    // speed option is not counted here, so a faster ship reaches the clamp before its own top
    // speed.
    return std::clamp((angularVelocity + max) / (2 * max), 0.0f, 1.0f);
}

float AdvanceShipAngle(float angle, float angularVelocity, float dt) {
    // One wrap is enough while a frame turns the ship less than a full circle. From 6.2 at 3
    // radians per second, 0.1 s gives 6.5, which wraps to about 0.217.
    angle += dt * angularVelocity;
    if (angle < 0)
        angle += TWO_PI;
    else if (angle > TWO_PI)
        angle -= TWO_PI;
    return angle;
}

int16_t DrawLoadedColour(int16_t last) {
    int c;
    // A last colour of -1 matches no draw, so after a reset the first one is accepted.
    do c = Rand() % 7;
    while (c == last);
    return int16_t(c);
}

void CGUIShip::Create(CGUIBase* parent) {
    if (!Ship) new CGUIShip(parent);
}

CGUIShip::CGUIShip(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    Ship = this;
    // The steering ramp does not exist yet, so this call sets only the fields and skips the ramp.
    ResetShip();
    float s = ShipSpeedOption;
    float max = Tuning.PlayerShip.MaxVelocity * s;
    auto* ramp = new CRampTarget(SHIP_STEERING_RAMP, this);
    ramp->Setup(-max, max, Tuning.PlayerShip.RateOfChange, 0);
    RequestShipTool(this);
    CSoundBuffer::Create(SOUND_UNLIMITED, "SwapSphere.wav", this, SHIP_SOUND_SWAP);
    CSoundBuffer::Create(SOUND_UNLIMITED, "Empty.wav", this, SHIP_SOUND_EMPTY);
    CSoundBuffer::Create(SOUND_UNLIMITED, "FireBomb.wav", this, SHIP_SOUND_FIRE_BOMB);
    CGUIReticle::Create(this);
    for (uint32_t id = 0; id < 4; ++id) {
        // Only the engine plays by itself; FrameMove sets the phase of the other three.
        int loop = id == SHIP_SPRITE_ENGINE;
        if (CSpriteSequencer* sprite = CSpriteSequencer::Create(id, this, kSpriteFiles[id], 1.0f, loop))
            sprite->m_Playing = loop;
    }
    new CCollisionObject(this, SHIP_COLLISION);
}

CGUIShip::~CGUIShip() {
    if (Ship == this) Ship = nullptr;
}

float CGUIShip::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

bool CGUIShip::IsInvulnerable() const { return Now() - RespawnTime < Tuning.PlayerShip.InvulnerablePeriod; }

CRamp* CGUIShip::SteeringRamp() {
    return static_cast<CRamp*>(FindChild(this, SHIP_STEERING_RAMP, RAMP_TARGET));
}

void CGUIShip::ResetShip() {
    AngularVelocity = 0;
    ShipAngle = ShipRespawnAngle;
    // Makes the fire period count as already over: with a period of 0.5, at 0.1 s the gap is 0.6
    // and FrameMove loads a sphere.
    LastFireTime = -Tuning.Spheres.FirePeriod;
    LastBombTime = 0;
    CollectFlashTime = 0;
    LastSphereColour = -1;
    RespawnTime = Now();
    if (CRamp* ramp = SteeringRamp()) {
        // Target and value are both cleared; with the value alone, the ramp would climb back to
        // the old steering target.
        ramp->SetTarget(0, 0);
        ramp->SetValue(0);
    }
}

void CGUIShip::OnChildValueChanged(CGameObject* child) {
    if (child && child->GetObjectType() == RAMP_TARGET) AngularVelocity = static_cast<CRamp*>(child)->GetValue();
}

void CGUIShip::Steer(CGUIShip* ship, float x) {
    if (!ship) return;
    if (CRamp* ramp = ship->SteeringRamp())
        ramp->SetTarget(x * Tuning.PlayerShip.MaxVelocity * ShipSpeedOption, 0);
}

void CGUIShip::ApplySpeedOption(CGUIShip* ship) {
    if (!ship) return;
    CRamp* ramp = ship->SteeringRamp();
    if (!ramp) return;
    float max = Tuning.PlayerShip.MaxVelocity * ShipSpeedOption;
    // The current target is not rescaled; the next Steer sets one that uses the new option.
    ramp->m_Minimum = -max;
    ramp->m_Maximum = max;
    ramp->m_Rate = ShipSpeedOption * Tuning.PlayerShip.RateOfChange;
}

void CGUIShip::FrameMove() {
    float now = Now();
    float dt = m_Timer ? m_Timer->GetFrameDelta() : 0;
    // Both tests are needed: the first keeps the ship to one loaded sphere, the second makes the
    // gap after a shot.
    if (!LoadedSphere(this) && now - LastFireTime > Tuning.Spheres.FirePeriod) {
        LastSphereColour = DrawLoadedColour(LastSphereColour);
        new CGUISphere(AttachingToShip, this, uint16_t(LastSphereColour));
    }
    ShipAngle = AdvanceShipAngle(ShipAngle, AngularVelocity, dt);
    if (CSpriteSequencer* tilt = ShipSprite(this, SHIP_SPRITE_TILT)) tilt->SetPhase(ShipTiltPhase(AngularVelocity));

    if (m_Parent && m_Parent->GetObjectType() == GUI_GAME_BOARD) {
        const FRECT& b = static_cast<CGUIBase*>(m_Parent)->rect;
        float w = b.right - b.left;
        float r = w * Tuning.Board.ShipPlacementRadius;
        Vector2 c = CentreOf(b);
        // Screen y grows downwards, so a growing angle runs clockwise.
        Vector2 centre{c.x + r * std::cos(ShipAngle), c.y + r * std::sin(ShipAngle)};
        float half = w * Tuning.PlayerShip.Scale / 2;
        SetRect(Around(centre, half, half));
        if (CSpriteSequencer* engine = ShipSprite(this, SHIP_SPRITE_ENGINE)) {
            float aspect = engine->GetFrameAspect();
            // This is half the engine square's side, so an aspect of 2 makes it as large as the
            // ship and an aspect of 1 twice as large. Without a usable aspect the square is empty.
            float e = aspect > 0 ? w * Tuning.PlayerShip.Scale / aspect : 0;
            EngineRect = Around(centre, e, e);
        }
    }

    if (CollectFlashTime != 0) {
        // The flash lasts one second, and its age in seconds is the phase of both sprites.
        float e = std::min(now - CollectFlashTime, 1.0f);
        if (CSpriteSequencer* top = ShipSprite(this, SHIP_SPRITE_COLLECT_TOP)) top->SetPhase(e);
        if (CSpriteSequencer* bottom = ShipSprite(this, SHIP_SPRITE_COLLECT_BOTTOM)) bottom->SetPhase(e);
        if (e >= 1) CollectFlashTime = 0;
    }

    if (auto* collision = static_cast<CCollisionObject*>(FindChild(this, SHIP_COLLISION, COLLISION_OBJECT))) {
        Vector2 centre = CentreOf(rect);
        // A share of the full size on each side of the centre, so 0.5 would cover the whole ship.
        float k = Tuning.PlayerShip.CollisionRadius;
        collision->m_Rect = Around(centre, k * (rect.right - rect.left), k * (rect.bottom - rect.top));
    }
}

void CGUIShip::FireSphere(CGUIShip* ship) {
    if (!ship) return;
    if (CGUISphere* sphere = LoadedSphere(ship)) {
        CGUISphere::Fire(sphere);
        // Starts the wait after which FrameMove loads the next sphere.
        ship->LastFireTime = ship->Now();
    }
}

void CGUIShip::FireBomb(CGUIShip* ship) {
    if (!ship) return;
    float now = ship->Now();
    // A request that comes too early is dropped without a sound. The empty sound below does not
    // stamp LastBombTime, so it can play again on the next request.
    if (!(now - ship->LastBombTime > Tuning.Bombs.FirePeriod)) return;
    if (!Hud || Hud->Bombs == 0) {
        PlayShipSound(ship, SHIP_SOUND_EMPTY);
        return;
    }
    // A bomb the full pool could not launch is not spent.
    if (!AcquireBomb(ship->ShipAngle, CentreOf(ship->rect))) return;
    // Bombs was found above 0, so this cannot wrap round to 65535.
    Hud->Bombs = uint16_t(Hud->Bombs - 1);
    PlayShipSound(ship, SHIP_SOUND_FIRE_BOMB);
    ship->LastBombTime = now;
}

bool CGUIShip::Die(CGUIShip* ship) {
    if (!ship || !ship->m_Active || !(ship->Now() - ship->RespawnTime > Tuning.PlayerShip.InvulnerablePeriod))
        return false;
    // ResetShip reads this, so the ship comes back at the angle where it died.
    ShipRespawnAngle = ship->ShipAngle;
    if (CGUIWeapon* weapon = CarriedWeapon(ship)) weapon->StartDying();
    if (CGUISphere* sphere = LoadedSphere(ship)) sphere->Delete();
    SpawnShipExplosion(ship->ShipAngle);
    ResetDangerTimers();
    // An inactive ship fails the test at the top, so further hits cannot kill it twice.
    ship->SetActive(false);
    return true;
}

void CGUIShip::Respawn(CGUIShip* ship) {
    if (!ship) return;
    ReleaseWeapon(CarriedWeapon(ship));
    // Stamps RespawnTime, which starts the invulnerable period, so it belongs to the moment the
    // ship is shown again.
    ship->ResetShip();
    ship->SetActive(true);
}

void CGUIShip::CollectPickup(CGUIShip* ship, int kind) {
    if (!ship) return;
    // The old weapon goes before the new one is acquired, so the ship never holds both.
    ReleaseWeapon(CarriedWeapon(ship));
    AcquireWeapon(kind, ship);
    ship->CollectFlashTime = ship->Now();
}

void CGUIShip::OnCollision(const SCollisionInfo* info) {
    if (!info || !info->other || !IsTrapProjectile(info->other->GetObjectType())) return;
    // Die refuses while the ship is invulnerable, and such a hit must not count as a lost ship.
    // The killShip hook leaves that step to its caller, who gets Die's answer.
    if (Die(this)) MarkShipLost();
}

void DrawShip() {
    CGUIShip* ship = Ship;
    if (!ship || !ship->m_Active) return;
    float now = ship->Now();
    // The ship blinks eight times a second, hidden for the first 0.05 s of each 0.125 s: at 1.02 s
    // it is hidden, at 1.1 s shown.
    if (ship->IsInvulnerable() && std::fmod(now, 0.125f) < 0.05f) return;
    const FRECT& r = ship->rect;
    Vector2 c = CentreOf(r);
    auto collect = [&](uint32_t id) {
        CSpriteSequencer* s = ShipSprite(ship, id);
        if (!s) return;
        // Used as a half height, so the flash is 4/3 as tall as the ship: a ship of 90 pixels gets
        // 60 each way, 120 in all.
        float h = (r.bottom - r.top) / 1.5f;
        DrawShipSprite(s, Around(c, h * s->GetFrameAspect(), h), ship->ShipAngle - PI / 2);
    };
    // Drawing order is depth here: the bottom half lies under engine and hull, the top half over
    // them.
    if (ship->CollectFlashTime != 0) collect(SHIP_SPRITE_COLLECT_BOTTOM);
    DrawShipSprite(ShipSprite(ship, SHIP_SPRITE_ENGINE), ship->EngineRect, ship->ShipAngle + PI / 2);
    DrawShipSprite(ShipSprite(ship, SHIP_SPRITE_TILT), r, ship->ShipAngle + PI / 2);
    if (ship->CollectFlashTime != 0) collect(SHIP_SPRITE_COLLECT_TOP);
}

void InstallShipHooks() {
    BoardHooks.getShipCentre = [](Vector2* centre) {
        // The caller's centre is left untouched when the answer is false.
        if (!Ship || !Ship->m_Active) return false;
        *centre = CentreOf(Ship->rect);
        return true;
    };
    BoardHooks.shipExists = [] { return Ship != nullptr; };
    // Unlike the centre, the angle is also answered while the ship is inactive.
    BoardHooks.getShipAngle = [] { return Ship ? Ship->ShipAngle : 0.0f; };
    BoardHooks.killShip = [] { return CGUIShip::Die(Ship); };
    BoardHooks.collectPickup = [](CGameObject* ship, int kind) {
        // Comparing with Ship proves what the plain object pointer is, without a cast.
        if (ship && ship == Ship) CGUIShip::CollectPickup(Ship, kind);
    };
    BoardHooks.createShip = CGUIShip::Create;
}

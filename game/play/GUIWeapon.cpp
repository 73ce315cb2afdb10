/*
 * Drives three kinds of weapon that the ship carries, two of which can ride on a fired sphere.
 * Activate starts a weapon spawning, FrameMove places it from its parent and takes it on to idle,
 * and StartDying begins a death that ends in Release. WeaponState and WeaponStateTime carry this
 * cycle. Sphere code reaches weapons through BoardHooks, so InstallWeaponHooks must run before a
 * shot can carry a weapon along or a match can end it. Catalytic and Eugenic take their colour
 * from the loaded sphere; Xenomorph gives the sphere its colour from the reticle.
 */
#include "game/play/GUIWeapon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SpriteSequencer.h"
#include "engine/core/Timer.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUISphere.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"

namespace {

constexpr float PI = 3.14159265f;

// The constructor reads entry id - 1 for each sprite id, so the order here must follow the
// WEAPON_SPRITE_ values.
const char* const kCatalyticSprites[5] = {"veskCatalytic.spr", "veskCatalyticSpawn.spr", "veskCatalyticDeath.spr",
                                          "veskCatalyticHilite.spr", "veskCatalyticDeathHilite.spr"};
const char* const kEugenicSprites[5] = {"veskEugenic.spr", "veskEugenicSpawn.spr", "veskEugenicDeath.spr",
                                        "veskEugenicHilite.spr", "veskEugenicDeathHilite.spr"};
// A null entry creates no sequencer. This kind's Draw asks for neither highlight, and FrameMove
// tests each sequencer before setting its phase.
const char* const kXenomorphSprites[5] = {"WeaponXenoIdle.spr", "WeaponXenoSpawn.spr", "WeaponXenoShot.spr", nullptr,
                                          nullptr};

// Null once the sphere has been fired, because Fire takes it out of the ship's children.
CGUISphere* LoadedSphere(CGameObject* ship) {
    for (CGameObject* c = ship ? ship->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_SPHERE) return static_cast<CGUISphere*>(c);
    return nullptr;
}

bool IsOnShip(const CGameObject* weapon) { return weapon->m_Parent && weapon->m_Parent->GetObjectType() == GUI_SHIP; }

float ShipAngle() { return BoardHooks.getShipAngle ? BoardHooks.getShipAngle() : 0; }

// The casts in these three hooks are unchecked, so callers must pass a weapon. The sphere code
// gets its own from FirstWeaponChild, which tests the class bit.
int HookOnMatched(CGameObject* w, int size) { return static_cast<CGUIWeapon*>(w)->OnMatched(size); }
void HookStartDying(CGameObject* w) { static_cast<CGUIWeapon*>(w)->StartDying(); }
void HookMoveTo(CGameObject* w, CGameObject* sphere) { static_cast<CGUIWeapon*>(w)->MoveTo(sphere); }

// Catalytic and Eugenic: their colour follows the loaded sphere while on the ship.
void FollowLoadedSphere(CGUIWeapon* w) {
    if (!IsOnShip(w)) return;
    // With no sphere loaded, or after moving onto a sphere, the weapon keeps its last colour; that
    // is the one Eugenic hands to ApplyEugenic on a match.
    if (CGUISphere* s = LoadedSphere(w->m_Parent)) w->WeaponColour = s->m_Motion.colour;
}

// Catalytic and Eugenic drawing; the Eugenic weapon also lights its spawn.
void DrawRider(CGUIWeapon* w, bool hiliteWhileSpawning) {
    SColor tint = GetSphereColor(w->WeaponColour), white{1, 1, 1, 1};
    switch (w->WeaponState) {
        case WeaponSpawning:
            w->DrawSprite(WEAPON_SPRITE_SPAWN, tint, 0);
            if (hiliteWhileSpawning) w->DrawSprite(WEAPON_SPRITE_HILITE, white, 0);
            break;
        case WeaponIdle:
            w->DrawSprite(WEAPON_SPRITE_BODY, tint, 0);
            w->DrawSprite(WEAPON_SPRITE_HILITE, white, 0);
            break;
        default:
            w->DrawSprite(WEAPON_SPRITE_DEATH, tint, 0);
            w->DrawSprite(WEAPON_SPRITE_DEATH_HILITE, white, 0);
            break;
    }
}

}  // namespace

// ---- base ----

void InstallWeaponHooks() {
    BoardHooks.weaponOnMatched = HookOnMatched;
    BoardHooks.weaponStartDying = HookStartDying;
    BoardHooks.weaponMoveTo = HookMoveTo;
}

CGUIWeapon::CGUIWeapon(const char* const sprites[5]) : CGUIBase(OBJECT_FRAME_MOVE, nullptr) {
    for (uint32_t id = WEAPON_SPRITE_BODY; id <= WEAPON_SPRITE_DEATH_HILITE; ++id) {
        const char* name = sprites[id - 1];
        if (!name) continue;
        // The body and highlight loop and play; the others are set by phase.
        bool plays = id == WEAPON_SPRITE_BODY || id == WEAPON_SPRITE_HILITE;
        if (CSpriteSequencer* s = CSpriteSequencer::Create(id, this, name, 1, plays)) s->m_Playing = plays;
    }
    SetActive(false);
}

float CGUIWeapon::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

CSpriteSequencer* CGUIWeapon::Sprite(uint32_t id) {
    return static_cast<CSpriteSequencer*>(FindChild(this, id, SPRITE_SEQUENCER));
}

void CGUIWeapon::DrawSprite(uint32_t id, const SColor& tint, float angle) { DrawSequencer(Sprite(id), rect, tint, angle); }

void CGUIWeapon::Activate(CGameObject* parent) {
    WeaponState = WeaponSpawning;
    WeaponColour = uint16_t(Rand() % 7);
    WeaponStateTime = Now();
    if (parent) AddToChildChain(this, parent);
    if (parent && parent->GetObjectType() == GUI_SHIP) {
        // The loaded sphere is deleted at once, not through the Delete request that spheres use on
        // themselves, so a caller must not keep a pointer to it across Activate.
        if (CGUISphere* loaded = LoadedSphere(parent)) {
            RemoveFromChildChain(loaded);
            delete loaded;
        }
    }
    // The call is virtual and runs the kind's own update, so rect and colour are set before the
    // weapon becomes active. It needs the parent and the state time set above.
    FrameMove();
    SetActive(true);
}

// WeaponState keeps its last value here; Activate sets it afresh on the next use.
void CGUIWeapon::Release() {
    RemoveFromChildChain(this);
    SetActive(false);
}

// State and state time are left alone, so a spawn begun on the ship carries on while riding the
// sphere.
void CGUIWeapon::MoveTo(CGameObject* parent) {
    RemoveFromChildChain(this);
    if (parent) AddToChildChain(this, parent);
}

void CGUIWeapon::StartDying() {
    // A second call would restart the death clock. That can happen in one match: OnMatched starts
    // the death, and the sphere's StartMatchFade asks for it again through the hook.
    if (WeaponState == WeaponDying) return;
    WeaponState = WeaponDying;
    WeaponStateTime = Now();
}

void CGUIWeapon::FrameMove() {
    float now = Now();
    // Stays at the origin when the parent is neither the ship nor a sphere.
    Vector2 point{0, 0};
    if (BoardFrame && IsOnShip(this)) {
        const FRECT& b = BoardFrame->rect;
        // The same circle as CGUISphere::PlaceOnShip, which keeps the weapon centred on the loaded
        // sphere.
        float a = ShipAngle(), r = (b.right - b.left) * Tuning.Board.SpherePlacementRadius;
        point = RectCentre(b) + Vector2{std::cos(a), std::sin(a)} * r;
    } else if (m_Parent && m_Parent->GetObjectType() == GUI_SPHERE) {
        point = RectCentre(static_cast<CGUIBase*>(m_Parent)->rect);
    }
    if (BoardFrame) {
        float half = (BoardFrame->rect.right - BoardFrame->rect.left) * Tuning.Weapons.Scale / 2;
        SetRect({point.x - half, point.y - half, point.x + half, point.y + half});
    }
    float spawn = Tuning.Weapons.SpawnPeriod, death = Tuning.Weapons.DeathPeriod;
    if (WeaponState == WeaponSpawning) {
        if (CSpriteSequencer* s = Sprite(WEAPON_SPRITE_SPAWN))
            s->SetPhase(spawn > 0 ? std::min((now - WeaponStateTime) / spawn, 1.0f) : 1.0f);
        if (now - WeaponStateTime > spawn) {
            WeaponState = WeaponIdle;
            WeaponStateTime = now;
        }
    } else if (WeaponState == WeaponDying) {
        float p = death > 0 ? std::min((now - WeaponStateTime) / death, 1.0f) : 1.0f;
        if (CSpriteSequencer* s = Sprite(WEAPON_SPRITE_DEATH)) s->SetPhase(p);
        if (CSpriteSequencer* s = Sprite(WEAPON_SPRITE_DEATH_HILITE)) s->SetPhase(p);
        // The clamp makes p reach exactly 1. After Release, FirstWeaponChild no longer finds this
        // weapon, so a sphere still in its match fade gets its overlay.
        if (p >= 1) Release();
    }
}

CGUIWeapon* CarriedWeapon(CGameObject* owner) { return static_cast<CGUIWeapon*>(FirstWeaponChild(owner)); }

// ---- Catalytic ----

CGUIWeaponCatalytic::CGUIWeaponCatalytic() : CGUIWeaponKind(kCatalyticSprites) {}

void CGUIWeaponCatalytic::FrameMove() {
    FollowLoadedSphere(this);
    CGUIWeapon::FrameMove();
}

int CGUIWeaponCatalytic::OnMatched(int size) {
    // Starting the death does not move the weapon, so rect still gives the centre for the effect.
    StartDying();
    return ApplyCatalytic(size, RectCentre(rect));
}

void CGUIWeaponCatalytic::Draw(CGUIWeapon* w) { DrawRider(w, false); }

// ---- Eugenic ----

CGUIWeaponEugenic::CGUIWeaponEugenic() : CGUIWeaponKind(kEugenicSprites) {}

void CGUIWeaponEugenic::FrameMove() {
    FollowLoadedSphere(this);
    CGUIWeapon::FrameMove();
}

int CGUIWeaponEugenic::OnMatched(int) {
    StartDying();
    return ApplyEugenic(WeaponColour);
}

void CGUIWeaponEugenic::Draw(CGUIWeapon* w) { DrawRider(w, true); }

// ---- Xenomorph ----

CGUIWeaponXenomorph::CGUIWeaponXenomorph() : CGUIWeaponKind(kXenomorphSprites) {}

void CGUIWeaponXenomorph::FrameMove() {
    if (IsOnShip(this)) {
        // The angle is refreshed only on the ship; otherwise the last one is kept for drawing.
        XenoAngle = ShipAngle();
        CGUIReticle* reticle = nullptr;
        for (CGameObject* c = m_Parent->m_FirstChild; c && !reticle; c = c->m_NextSibling)
            if (c->GetObjectType() == GUI_RETICLE) reticle = static_cast<CGUIReticle*>(c);
        CGUISphere* loaded = LoadedSphere(m_Parent);
        // Mended: a reticle that has found no sphere yet holds -1, which is no
        // colour; the sphere and the weapon keep theirs until it finds one.
        if (WeaponState != WeaponDying && loaded && reticle && reticle->TargetColour >= 0 &&
            reticle->TargetColour < 7) {
            // Written on each update while the weapon is not dying, so a shot leaves with the
            // colour the reticle last gave. Once the weapon is dying, the loaded sphere keeps what
            // it has.
            loaded->m_Motion.colour = uint16_t(reticle->TargetColour);
            WeaponColour = uint16_t(reticle->TargetColour);
        }
    }
    CGUIWeapon::FrameMove();
}

void CGUIWeaponXenomorph::Activate(CGameObject* parent) {
    CGUIWeapon::Activate(parent);
    XenoAngle = 0;
}

// Goes back at once without playing a death, and reports 0 to the caller.
int CGUIWeaponXenomorph::OnMatched(int) {
    Release();
    return 0;
}

// The new parent is ignored: this weapon does not ride on the shot but plays its death where it
// is.
void CGUIWeaponXenomorph::MoveTo(CGameObject*) { StartDying(); }

void CGUIWeaponXenomorph::Draw(CGUIWeapon* weapon) {
    auto* w = static_cast<CGUIWeaponXenomorph*>(weapon);
    uint32_t id = w->WeaponState == WeaponSpawning ? WEAPON_SPRITE_SPAWN
                  : w->WeaponState == WeaponIdle   ? WEAPON_SPRITE_BODY
                                                   : WEAPON_SPRITE_DEATH;
    // The quarter turn means a ship angle of PI / 2 draws the sprite unturned, and an angle of 0
    // draws it at -PI / 2.
    w->DrawSprite(id, SColor{1, 1, 1, 1}, w->XenoAngle - PI / 2);
}

void FillWeaponCatalyticCache() { CGUIWeaponCatalytic::FillCache(); }
void FillWeaponEugenicCache() { CGUIWeaponEugenic::FillCache(); }
void FillWeaponXenomorphCache() { CGUIWeaponXenomorph::FillCache(); }

void ReleaseWeapon(CGameObject* weapon) {
    // The class bit is tested before the cast, so null and objects of other kinds are ignored.
    if (weapon && (weapon->GetClassFlags() & CLASS_WEAPON)) static_cast<CGUIWeapon*>(weapon)->Release();
}

void ReleaseAllWeapons() {
    CGUIWeaponCatalytic::ReleaseAll();
    CGUIWeaponXenomorph::ReleaseAll();
    CGUIWeaponEugenic::ReleaseAll();
}

// A kind outside 0 to 2 acquires nothing, and the caller is not told whether a weapon was
// obtained.
void AcquireWeapon(int kind, CGameObject* ship) {
    switch (kind) {
        case 0: CGUIWeaponXenomorph::Acquire(ship); break;
        case 1: CGUIWeaponCatalytic::Acquire(ship); break;
        case 2: CGUIWeaponEugenic::Acquire(ship); break;
        default: break;
    }
}

// The calls set the drawing order between kinds, with Xenomorph last.
void DrawWeapons() {
    CGUIWeaponEugenic::DrawAll();
    CGUIWeaponCatalytic::DrawAll();
    CGUIWeaponXenomorph::DrawAll();
}

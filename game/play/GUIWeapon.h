#pragma once
// Weapons: what a pickup gives the ship. A weapon sits on the ship where the
// loaded sphere is, rides the next sphere the ship fires and acts when that
// sphere is matched: the Catalytic weapon blasts the spheres around it, the
// Eugenic weapon purges every sphere of its colour. The Xenomorph does not
// ride: on the ship it paints the loaded sphere in the colour the reticle aims
// at, and dies when that sphere is fired. Ten of each kind are pooled; a free
// weapon is inactive and has no parent. Main thread (pools filled on the game
// loader's thread).

#include <cstdint>

#include "engine/gui/GUIBase.h"
#include "game/play/ObjectPool.h"

constexpr int WEAPON_POOL_SIZE = 10;

enum WeaponState : int32_t {
    WeaponSpawning = 0,
    WeaponIdle = 1,
    WeaponDying = 2,
};

// Sprite children by id (Xenomorph: 1, 2, 3 only).
enum : uint32_t {
    WEAPON_SPRITE_BODY = 1,
    WEAPON_SPRITE_SPAWN = 2,
    WEAPON_SPRITE_DEATH = 3,
    WEAPON_SPRITE_HILITE = 4,
    WEAPON_SPRITE_DEATH_HILITE = 5,
};

class CGUIWeapon : public CGUIBase {
public:
    // Makes the sprite children (`sprites`: ids 1..5, null for none), then the
    // weapon is inactive and off the frame-move list; fills the weapon slots of
    // the board hooks.
    explicit CGUIWeapon(const char* const sprites[5]);
    void FrameMove() override;
    uint32_t GetClassFlags() override { return CLASS_WEAPON | CLASS_GUI; }
    uint32_t GetObjectType() override { return GUI_WEAPON_BASE; }
    // Back to the pool, so a weapon outlives the sphere it rides.
    void OnParentDeleted(CGameObject*) override { Release(); }
    void HitTest() override {}

    // Spawning under `parent` with a random colour; on the ship its loaded
    // sphere is deleted (the ship loads a new one); one FrameMove, then active.
    virtual void Activate(CGameObject* parent);
    // Detaches and hides: back to the pool.
    virtual void Release();
    // The riding sphere was matched in a match of `size`; answers bonus points.
    virtual int OnMatched(int size) = 0;
    // Moves onto a fired sphere.
    virtual void MoveTo(CGameObject* parent);

    // Dying from now, unless already dying.
    void StartDying();
    float Now() const;
    // The sprite child of an id, or null.
    class CSpriteSequencer* Sprite(uint32_t id);
    void DrawSprite(uint32_t id, const SColor& tint, float angle);

    uint16_t WeaponColour = 0;
    int32_t WeaponState = WeaponSpawning;
    float WeaponStateTime = 0;
};

// The pool of a kind: ten weapons, a free one inactive without a parent.
// `Derived::PoolName` is the plural of its "Exceeded cache for ..." line.
template <class Derived>
class CGUIWeaponKind : public CGUIWeapon {
public:
    using CGUIWeapon::CGUIWeapon;

    // The first free weapon of the pool, activated under `parent`; null (and
    // the pool's Error line) when all ten are out.
    static Derived* Acquire(CGameObject* parent) {
        Derived* w = Pool().Acquire();
        if (w) {
            w->Activate(parent);
            Pool().CountActive();
        }
        return w;
    }
    static void FillCache() { Pool().Fill(); }
    static void ReleaseAll() {
        for (int i = 0; i < WEAPON_POOL_SIZE; ++i)
            if (Derived* w = Pool()[i]) w->Release();
    }
    // Active weapons now; keeps the largest count seen.
    static int CountActive() { return Pool().CountActive(); }
    static int MaxActive() { return Pool().Peak(); }
    // Every active weapon of the pool, for the game's draw pass.
    static void DrawAll() {
        Pool().ForEachActive([](Derived* w) { Derived::Draw(w); });
    }

protected:
    // From the kind's destructor: leaves the pool (with the deletion box).
    static void Forget(Derived* w) { Pool().Forget(w); }

private:
    static CObjectPool<Derived, WEAPON_POOL_SIZE>& Pool() {
        static CObjectPool<Derived, WEAPON_POOL_SIZE> pool(Derived::PoolName);
        return pool;
    }
};

class CGUIWeaponCatalytic : public CGUIWeaponKind<CGUIWeaponCatalytic> {
public:
    static constexpr const char* PoolName = "CGUIWeaponCatalytics";
    CGUIWeaponCatalytic();
    ~CGUIWeaponCatalytic() override { Forget(this); }
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_WEAPON_CATALYTIC; }
    int OnMatched(int size) override;
    static void Draw(CGUIWeapon* weapon);
};

class CGUIWeaponEugenic : public CGUIWeaponKind<CGUIWeaponEugenic> {
public:
    static constexpr const char* PoolName = "CGUIWeaponEugenics";
    CGUIWeaponEugenic();
    ~CGUIWeaponEugenic() override { Forget(this); }
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_WEAPON_EUGENIC; }
    int OnMatched(int size) override;
    static void Draw(CGUIWeapon* weapon);
};

class CGUIWeaponXenomorph : public CGUIWeaponKind<CGUIWeaponXenomorph> {
public:
    static constexpr const char* PoolName = "CGUIWeaponXenomorphs";
    CGUIWeaponXenomorph();
    ~CGUIWeaponXenomorph() override { Forget(this); }
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_WEAPON_XENOMORPH; }
    void Activate(CGameObject* parent) override;
    int OnMatched(int size) override;
    // Fired with the sphere: dies on the ship instead.
    void MoveTo(CGameObject* parent) override;
    static void Draw(CGUIWeapon* weapon);

    float XenoAngle = 0;  // radians
};

// Steps of the game loader.
void FillWeaponCatalyticCache();
void FillWeaponEugenicCache();
void FillWeaponXenomorphCache();
// The weapon carried by an object (the ship), or null.
CGUIWeapon* CarriedWeapon(CGameObject* owner);
// CGUIWeapon::Release on one weapon (null: nothing), and on every weapon of the
// Catalytic, Xenomorph and Eugenic pools in that order (new game, menu).
void ReleaseWeapon(CGameObject* weapon);
void ReleaseAllWeapons();
// The weapon of a pickup kind (0 Xenomorph, 1 Catalytic, 2 Eugenic) acquired
// on the ship; nothing for another kind.
void AcquireWeapon(int kind, CGameObject* ship);
// The game's draw pass: every active Eugenic, then Catalytic, then Xenomorph weapon.
void DrawWeapons();

// Fills the weapon slots of the board hooks (InstallBoardHooks).
void InstallWeaponHooks();

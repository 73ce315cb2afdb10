#pragma once
// CGUIShip: the player's ship. It circles the board on a fixed radius, turned
// by the ship input tool through its steering ramp (which gives the turning
// its inertia), always carries one loaded sphere (a new one Spheres.FirePeriod
// after each shot, never the colour of the one before), fires spheres and
// bombs, collects pickups, dies when a trap's projectile hits it or a sphere in
// the danger ring comes near, and comes back invulnerable for a while. Child
// of the board frame; one instance, `Ship`; runs on the GUI timer. Main thread
// (built on the game loader's thread while the main thread only draws).

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CRamp;

class CGUIShip : public CGUIBase {
public:
    // Builds the ship under `parent` unless one exists (then nothing, silently).
    static void Create(CGUIBase* parent);
    // Clears `Ship`.
    ~CGUIShip() override;
    void OnCollision(const SCollisionInfo* info) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_SHIP; }
    void OnChildValueChanged(CGameObject* child) override;
    void HitTest() override {}

    // x in -1..1: the steering ramp's target x x PlayerShip.MaxVelocity x the
    // ship speed option, no delay.
    static void Steer(CGUIShip* ship, float x);
    // The ramp's limits follow the ship speed option, and its rate becomes
    // option x PlayerShip.RateOfChange (the options screen, on a change).
    static void ApplySpeedOption(CGUIShip* ship);
    // Fires the loaded sphere (only one in state 1 leaves); LastFireTime = now.
    static void FireSphere(CGUIShip* ship);
    // Launches a bomb when Bombs.FirePeriod has passed since the last one and
    // the HUD holds one; without bombs "Empty.wav" plays.
    static void FireBomb(CGUIShip* ship);
    // Dies unless inactive or still invulnerable; answers whether it died.
    static bool Die(CGUIShip* ship);
    // Releases the weapon, resets and shows the ship (new game, lost ship).
    static void Respawn(CGUIShip* ship);
    // A pickup touched the ship: 0 Xenomorph, 1 Catalytic, 2 Eugenic.
    static void CollectPickup(CGUIShip* ship, int kind);

    // Back to the respawn angle, no turning, a sphere due at once, no flash.
    void ResetShip();
    CRamp* SteeringRamp();
    // Seconds of the GUI timer.
    float Now() const;
    bool IsInvulnerable() const;

    FRECT EngineRect{};
    float AngularVelocity = 0;  // radians per second
    float ShipAngle = 0;        // radians, 0..2 pi; 0 right, clockwise on screen
    float LastFireTime = 0;
    float LastBombTime = 0;
    int16_t LastSphereColour = -1;  // -1 after a reset
    float CollectFlashTime = 0;     // 0: no flash
    float RespawnTime = 0;

private:
    explicit CGUIShip(CGUIBase* parent);
};

// The one ship, or null.
extern CGUIShip* Ship;

// Children by id.
enum : uint32_t {
    SHIP_STEERING_RAMP = 1,
    SHIP_SOUND_SWAP = 1,  // "SwapSphere.wav"; never played
    SHIP_SOUND_EMPTY = 2,  // "Empty.wav"
    SHIP_SOUND_FIRE_BOMB = 3,  // "FireBomb.wav"
    SHIP_SPRITE_ENGINE = 0,  // "JudgementClassCruiserEngine.spr", looping
    SHIP_SPRITE_TILT = 1,    // "JudgementClassCruiserTilt.spr"
    SHIP_SPRITE_COLLECT_TOP = 2,  // "PickupCollectTop.spr"
    SHIP_SPRITE_COLLECT_BOTTOM = 3,  // "PickupCollectBottom.spr"
    SHIP_COLLISION = 0,
};

// The tilt sprite's phase for an angular velocity: 0 full left, 0.5 straight,
// 1 full right at speed option 1; clamped to 0..1.
float ShipTiltPhase(float angularVelocity);
// The ship's angle after dt seconds of turning, wrapped once into 0..2 pi.
float AdvanceShipAngle(float angle, float angularVelocity, float dt);
// A colour index 0..6 drawn from the generator until it differs from `last`.
int16_t DrawLoadedColour(int16_t last);

// The game's draw pass, while the ship is active.
void DrawShip();
// Fills the ship's slots of the board hooks (centre, angle, kill).
void InstallShipHooks();

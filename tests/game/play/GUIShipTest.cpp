// The ship: steering through its ramp, the angle's wrap, the loaded sphere's
// colour, bombs, death and respawn, on stepped timers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CollisionObject.h"
#include "engine/core/Ramp.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIWeapon.h"
#include "support/PlayWorld.h"

namespace {

constexpr float TWO_PI = 6.2831855f;

// The frame after NewGame is what puts the first sphere on the ship, and the tests below expect to
// find it there. The ship is still invulnerable at that point, so a test that needs it to die must
// let that time pass first.
class GUIShipTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        NewGame();
        Frame();
    }
    // Past the invulnerable time after the respawn.
    void OutlastInvulnerability() { RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1); }
};

// A bare object that carries nothing but a type, so that OnCollision can be given different kinds
// of object without building a real trap, sphere or bomb.
class Projectile : public CGameObject {
public:
    explicit Projectile(uint32_t type) : CGameObject(0), m_Type(type) {}
    uint32_t GetObjectType() override { return m_Type; }
    uint32_t m_Type;
};

TEST_F(GUIShipTest, SteeringRampRisesAtTheRateAndHoldsAtTheLimit) {
    CGUIShip::Steer(Ship, 1);
    // 7 rad/s per second: 2.5 rad/s after 2.5 / 7 = 0.357 s.
    RunFor(0.2, 0.01);
    // 0.2 s at 7 rad/s per second gives 1.4. The tolerance of 0.08 is a little more than the 0.07
    // that a single 0.01 s step adds, so one step early or late still passes.
    EXPECT_NEAR(Ship->AngularVelocity, 1.4f, 0.08f);
    RunFor(0.2, 0.01);
    // After 0.4 s the plain product would be 2.8, so an exact 2.5 shows the ramp stopping on its
    // limit.
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 2.5f);
    RunFor(1.0, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 2.5f);
    CGUIShip::Steer(Ship, 0);
    RunFor(0.2, 0.01);
    EXPECT_NEAR(Ship->AngularVelocity, 1.1f, 0.08f);
    RunFor(0.2, 0.01);
    // Coming down from 2.5 for 0.4 s would reach -0.3 if nothing held it. The ramp has to stop on
    // its target of 0 and not swing over to the other side.
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, 0);
    CGUIShip::Steer(Ship, -1);
    RunFor(0.5, 0.01);
    EXPECT_FLOAT_EQ(Ship->AngularVelocity, -2.5f);
}

TEST_F(GUIShipTest, SpeedOptionSetsTheLimitAndTheRateOnlyWhenApplied) {
    struct Case {
        bool apply;
        // The limit is 2.5 * 1.5 = 3.75 in both rows, because a ship made while the option is set
        // already has it. The rate goes from 7 to 7 * 1.5 = 10.5 only through ApplySpeedOption.
        float limit, rate;
    } cases[] = {{false, 3.75f, 7.0f}, {true, 3.75f, 10.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apply);
        // The ship from SetUp was made before the option changed, so it has to be replaced. The
        // option must be set before Create, which takes the limit from it.
        delete Ship;
        ShipSpeedOption = 1.5f;
        CGUIShip::Create(frame);
        if (c.apply) CGUIShip::ApplySpeedOption(Ship);
        CRamp* ramp = Ship->SteeringRamp();
        ASSERT_NE(ramp, nullptr);
        EXPECT_FLOAT_EQ(ramp->m_Maximum, c.limit);
        EXPECT_FLOAT_EQ(ramp->m_Minimum, -c.limit);
        EXPECT_FLOAT_EQ(ramp->m_Rate, c.rate);
        CGUIShip::Steer(Ship, 1);
        RunFor(1.0, 0.01);
        // One second is enough for both rates: 3.75 / 7 is about 0.54 s and 3.75 / 10.5 about 0.36
        // s.
        EXPECT_FLOAT_EQ(Ship->AngularVelocity, c.limit);
    }
}

TEST_F(GUIShipTest, AngleIntegratesAndWrapsIntoOneTurn) {
    struct Case {
        float angle, velocity, dt, expected;
    } cases[] = {
        {1.0f, 2.0f, 0.5f, 2.0f},               // plain integration
        {0.1f, -2.5f, 0.1f, TWO_PI - 0.15f},    // below 0 wraps up
        {6.2f, 2.5f, 0.1f, 6.45f - TWO_PI},     // above 2 pi wraps down
        {-1.5707964f, 0, 0.1f, TWO_PI - 1.5707964f},  // the respawn angle comes into range
        {3.0f, 2.5f, 0, 3.0f},                  // a paused clock holds
    };
    for (const Case& c : cases) EXPECT_NEAR(AdvanceShipAngle(c.angle, c.velocity, c.dt), c.expected, 1e-5f);

    // On the board: a full right turn moves the ship clockwise and keeps it in range.
    CGUIShip::Steer(Ship, 1);
    // These are 6 s of turning. With about 0.36 s to reach 2.5 rad/s the ship covers roughly 14.5
    // rad, more than two turns, so the range check sees the wrap more than once.
    for (int i = 0; i < 600; ++i) {
        Frame(0.01);
        ASSERT_GE(Ship->ShipAngle, 0);
        ASSERT_LE(Ship->ShipAngle, TWO_PI);
    }
    // Placed on its circle about the board's centre.
    Vector2 c = {(Ship->rect.left + Ship->rect.right) / 2, (Ship->rect.top + Ship->rect.bottom) / 2};
    // The board is 1000 units wide with its centre at (500, 500), and the placement radius and the
    // ship's scale are fractions of that width.
    EXPECT_NEAR(std::hypot(c.x - 500, c.y - 500), 1000 * Tuning.Board.ShipPlacementRadius, 0.5f);
    // atan2 answers between -pi and pi while the ship's angle runs from 0 to 2 pi, so remainder
    // brings the angle into the same range. An angle of 5 becomes 5 - 6.283 = -1.283.
    EXPECT_NEAR(std::atan2(c.y - 500, c.x - 500), std::remainder(Ship->ShipAngle, TWO_PI), 1e-3f);
    EXPECT_NEAR(Ship->rect.right - Ship->rect.left, 1000 * Tuning.PlayerShip.Scale, 0.01f);
}

TEST_F(GUIShipTest, TiltPhaseFollowsTheTurn) {
    struct Case {
        // The phase is velocity / 5 + 0.5, held between 0 and 1: 1.25 gives 0.75. The speed of
        // 3.75, which the speed option allows, would give 1.25 and is cut to 1.
        float velocity, phase;
    } cases[] = {{-2.5f, 0}, {0, 0.5f}, {2.5f, 1}, {1.25f, 0.75f}, {-3.75f, 0}, {3.75f, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ShipTiltPhase(c.velocity), c.phase) << c.velocity;
}

TEST_F(GUIShipTest, ANewSphereIsLoadedAfterEachShotNeverInTheLastColour) {
    ASSERT_NE(LoadedSphere(), nullptr) << "a sphere is loaded at once after the respawn";
    // -1 is no colour, so the first sphere passes the comparison whatever it is.
    int last = -1;
    for (int shot = 0; shot < 30; ++shot) {
        Ship->ShipAngle = std::fmod(shot * 2.4f, TWO_PI);  // spread the shots over the board
        CGUISphere* s = LoadedSphere();
        ASSERT_NE(s, nullptr) << shot;
        int colour = s->m_Motion.colour;
        EXPECT_NE(colour, last) << shot;
        EXPECT_GE(colour, 0);
        EXPECT_LT(colour, 7);
        last = colour;
        RunFor(Tuning.Spheres.AttachingToShipPeriod + 0.02);
        CGUIShip::FireSphere(Ship);
        EXPECT_EQ(LoadedSphere(), nullptr) << "fired";
        // Two looks at the fire period: at half of it nothing may be loaded, and at one and a half
        // the check at the top of the next round demands a new sphere.
        RunFor(Tuning.Spheres.FirePeriod * 0.5);
        EXPECT_EQ(LoadedSphere(), nullptr) << "not before the fire period";
        RunFor(Tuning.Spheres.FirePeriod);
    }
    // After a reset any colour may come first.
    for (int i = 0; i < 50; ++i) EXPECT_LT(DrawLoadedColour(-1), 7);
}

TEST_F(GUIShipTest, DiesOnlyWhenActiveAndNoLongerInvulnerable) {
    // Stops 0.1 s short of the end of the invulnerable time; the 0.2 s further down then carries
    // the ship past it, so the two calls to Die lie on either side of the limit.
    RunFor(Tuning.PlayerShip.InvulnerablePeriod - 0.1);
    EXPECT_FALSE(CGUIShip::Die(Ship)) << "within 3 s of the respawn";
    EXPECT_TRUE(Ship->m_Active);
    RunFor(0.2);
    float angle = Ship->ShipAngle;
    CGUISphere* loaded = LoadedSphere();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(CGUIShip::Die(Ship));
    EXPECT_FALSE(Ship->m_Active);
    EXPECT_FLOAT_EQ(ShipRespawnAngle, angle);
    EXPECT_FALSE(CGUIShip::Die(Ship)) << "an inactive ship does not die again";
    // The sphere is looked for after Pump and not straight after Die, so the test does not demand
    // that it vanish inside the call.
    Pump();
    EXPECT_EQ(LoadedSphere(), nullptr) << "the loaded sphere is deleted";

    // Back at the angle where it died, blinking-invulnerable, with a new sphere at once.
    CGUIShip::Respawn(Ship);
    EXPECT_TRUE(Ship->m_Active);
    EXPECT_FLOAT_EQ(Ship->ShipAngle, angle);
    EXPECT_TRUE(Ship->IsInvulnerable());
    Frame();
    EXPECT_NE(LoadedSphere(), nullptr);
    EXPECT_FALSE(CGUIShip::Die(Ship));
}

TEST_F(GUIShipTest, TrapProjectilesKillButOtherObjectsDoNot) {
    OutlastInvulnerability();
    struct Case {
        uint32_t type;
        bool kills;
    } cases[] = {{GUI_SPHERE, false}, {GUI_BOMB, false}, {GUI_SPIKE, true}, {GUI_ORB, true},
                 {GUI_TENTICLE, true}, {GUI_BEAM, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Projectile p(c.type);
        SCollisionInfo info;
        info.other = &p;
        Ship->OnCollision(&info);
        EXPECT_EQ(Ship->m_Active != 0, !c.kills);
        // A killed ship is brought back and its new invulnerability waited out before the next
        // row. Without that, the spike would be the last type able to kill, and the orb, tenticle
        // and beam rows would fail.
        if (!Ship->m_Active) {
            CGUIShip::Respawn(Ship);
            OutlastInvulnerability();
        }
    }
}

TEST_F(GUIShipTest, CollisionRectangleFollowsTheShip) {
    auto* c = static_cast<CCollisionObject*>(CGameObject::FindChild(Ship, SHIP_COLLISION, COLLISION_OBJECT));
    ASSERT_NE(c, nullptr);
    Frame();
    float w = Ship->rect.right - Ship->rect.left;
    // The radius is a fraction of the ship's width, so the rectangle is twice that fraction wide.
    // The next check compares left + right of both rectangles, which is twice their centres.
    EXPECT_NEAR(c->m_Rect.right - c->m_Rect.left, 2 * Tuning.PlayerShip.CollisionRadius * w, 1e-3f);
    EXPECT_NEAR(c->m_Rect.left + c->m_Rect.right, Ship->rect.left + Ship->rect.right, 1e-3f);
}

TEST_F(GUIShipTest, BombWithoutBombsPlaysEmptyOnEveryPressAfterThePeriod) {
    Hud->Bombs = 0;
    RunFor(Tuning.Bombs.FirePeriod + 0.05);
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        // Silences the sound of the press before, so that finding it playing afterwards proves
        // this press started it.
        StopSound(Ship, SHIP_SOUND_EMPTY);
        CGUIShip::FireBomb(Ship);
        EXPECT_TRUE(Playing(Ship, SHIP_SOUND_EMPTY));
        EXPECT_FALSE(Playing(Ship, SHIP_SOUND_FIRE_BOMB));
        // LastBombTime is where the fire period is counted from. As an empty press leaves it at 0,
        // the presses that follow 0.05 s apart are answered too.
        EXPECT_FLOAT_EQ(Ship->LastBombTime, 0) << "an empty press is no bomb fired";
        EXPECT_EQ(Hud->Bombs, 0);
        RunFor(0.05);
    }
}

TEST_F(GUIShipTest, BombThatNoPoolLaunchesIsNotSpent) {
    RunFor(Tuning.Bombs.FirePeriod + 0.05);
    ASSERT_EQ(Hud->Bombs, 3);
    CGUIShip::FireBomb(Ship);  // no bomb pool in this world
    EXPECT_EQ(Hud->Bombs, 3);
    EXPECT_FALSE(Playing(Ship, SHIP_SOUND_FIRE_BOMB));
    EXPECT_FALSE(Playing(Ship, SHIP_SOUND_EMPTY));
}

TEST_F(GUIShipTest, BombFiresOncePerPeriodAndSpendsOne) {
    FillBombCache();
    RunFor(Tuning.Bombs.FirePeriod + 0.05);
    CGUIShip::FireBomb(Ship);
    EXPECT_EQ(Hud->Bombs, 2);
    EXPECT_TRUE(Playing(Ship, SHIP_SOUND_FIRE_BOMB));
    EXPECT_FLOAT_EQ(Ship->LastBombTime, Ship->Now());
    EXPECT_EQ(CountBombs(), 1);
    // Half a period after the first bomb the press is refused, and one and a half periods after it
    // a bomb goes out again, so the count runs 3, 2, 2, 1.
    RunFor(Tuning.Bombs.FirePeriod * 0.5);
    CGUIShip::FireBomb(Ship);
    EXPECT_EQ(Hud->Bombs, 2) << "within the fire period";
    RunFor(Tuning.Bombs.FirePeriod);
    CGUIShip::FireBomb(Ship);
    EXPECT_EQ(Hud->Bombs, 1);
}

TEST_F(GUIShipTest, DyingWithAWeaponAndASphere) {
    // The pickup takes its weapon from this cache, so the cache must be filled before
    // CollectPickup.
    FillWeaponCatalyticCache();
    RunFor(Tuning.PlayerShip.InvulnerablePeriod + 0.1);
    CGUIShip::CollectPickup(Ship, 1);
    CGUIWeapon* weapon = CarriedWeapon(Ship);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetObjectType(), GUI_WEAPON_CATALYTIC);
    EXPECT_NE(Ship->CollectFlashTime, 0);
    RunFor(1.1);
    EXPECT_EQ(Ship->CollectFlashTime, 0) << "the collect flash lasts a second";
    ASSERT_NE(LoadedSphere(), nullptr);

    ASSERT_TRUE(CGUIShip::Die(Ship));
    // Death puts the weapon into its dying state and does not remove it at once. The pointer taken
    // before the death is read here, before Pump runs.
    EXPECT_EQ(weapon->WeaponState, WeaponDying);
    Pump();
    EXPECT_EQ(LoadedSphere(), nullptr);
    CGUIShip::Respawn(Ship);
    EXPECT_EQ(CarriedWeapon(Ship), nullptr) << "the weapon went back to its pool";
    Frame();
    ASSERT_NE(LoadedSphere(), nullptr);
    EXPECT_EQ(CarriedWeapon(LoadedSphere()), nullptr) << "a new sphere without a weapon";
}

TEST_F(GUIShipTest, BoardHooksAnswerForTheShip) {
    Vector2 c;
    ASSERT_NE(BoardHooks.getShipCentre, nullptr);
    EXPECT_TRUE(BoardHooks.getShipCentre(&c));
    EXPECT_FLOAT_EQ(c.x, (Ship->rect.left + Ship->rect.right) / 2);
    EXPECT_FLOAT_EQ(BoardHooks.getShipAngle(), Ship->ShipAngle);
    EXPECT_FALSE(BoardHooks.killShip()) << "invulnerable";
    OutlastInvulnerability();
    EXPECT_TRUE(BoardHooks.killShip());
    // The same call succeeded above with a live ship. A caller has to look at the result before it
    // uses the centre.
    EXPECT_FALSE(BoardHooks.getShipCentre(&c)) << "a dead ship has no centre";
}

}  // namespace

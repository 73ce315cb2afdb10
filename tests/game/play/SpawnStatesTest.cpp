/*
 * Steps the portal's spawn states over simulated time and checks when it starts holding, asks for
 * its sphere and releases itself. RunPortal feeds a rising clock through AdvanceSpawn and notes
 * event times relative to the start, which the tests compare with the tuned periods. The
 * single-transition tests call the spawn functions directly.
 */
#include "game/play/SpawnStates.h"

#include <gtest/gtest.h>

#include "game/play/Tuning.h"

namespace {

struct PortalRun {
    // -1 marks an event that has not happened, so a missing one fails the time checks.
    float holdingAt = -1, releasedSphereAt = -1, releasedAt = -1;
    int spheres = 0;
};

// Frames of 1/60 s from `start` until the portal releases itself.
PortalRun RunPortal(float start, float dyingAfter = -1) {
    SSpawnTimes s;
    StartSpawn(s, start);
    PortalRun run;
    float phase = 0;
    // 600 frames are 10 s; a portal that never releases leaves releasedAt at -1.
    for (int i = 0; i < 600; ++i) {
        float now = start + i / 60.0f;
        // The phase is the previous frame's, as AdvanceSpawn has not run yet for this time.
        if (dyingAfter >= 0 && s.state != SpawnDying && now - start >= dyingAfter) StartSpawnDying(s, now, phase);
        SSpawnFrame f = AdvanceSpawn(s, now);
        EXPECT_GE(f.phase, 0.0f);
        EXPECT_LE(f.phase, 1.0f);
        phase = f.phase;
        if (s.state == SpawnHolding && run.holdingAt < 0) run.holdingAt = now - start;
        if (f.action == SpawnAction::ReleaseSphere) {
            ++run.spheres;
            run.releasedSphereAt = now - start;
        }
        if (f.action == SpawnAction::Release) {
            run.releasedAt = now - start;
            break;
        }
    }
    return run;
}

}  // namespace

TEST(SpawnStates, OpensHoldsReleasesAndCloses) {
    // Starts that make the phase land on either side of 0.725 in float.
    for (float start : {0.0f, 0.3f, 101.7f, 3333.25f}) {
        PortalRun run = RunPortal(start);
        EXPECT_NEAR(run.holdingAt, 0.725f, 1 / 60.0f + 1e-3f) << start;
        EXPECT_EQ(run.spheres, 1) << start;
        EXPECT_NEAR(run.releasedSphereAt, 0.725f + Tuning.Spawn.CreatingPeriod, 2 / 60.0f + 1e-3f);
        EXPECT_NEAR(run.releasedAt - run.releasedSphereAt, 1.0f - 0.725f, 1 / 60.0f + 1e-3f);
    }
}

TEST(SpawnStates, ExactHoldPhaseStartsHolding) {
    SSpawnTimes s;
    StartSpawn(s, 0);
    // Exactly reaching the hold phase must already count as holding.
    SSpawnFrame f = AdvanceSpawn(s, SPAWN_HOLD_PHASE * Tuning.Spawn.StartUpPeriod);
    EXPECT_EQ(f.phase, SPAWN_HOLD_PHASE);
    EXPECT_EQ(s.state, SpawnHolding);
}

TEST(SpawnStates, StoppedWhileOpeningFadesBackWithoutASphere) {
    PortalRun run = RunPortal(10.0f, 0.5f);
    EXPECT_EQ(run.spheres, 0);
    // From phase about 0.5 at 2 phase units per second (DyingPeriod 0.5).
    EXPECT_NEAR(run.releasedAt, 0.5f + 0.5f * Tuning.Spawn.DyingPeriod, 2 / 60.0f + 1e-3f);
}

TEST(SpawnStates, RestartClearsTheOldTimes) {
    SSpawnTimes s;
    StartSpawnDying(s, 4.0f, 0.3f);
    StartSpawn(s, 9.0f);
    EXPECT_EQ(s.state, SpawnOpening);
    EXPECT_EQ(s.openingStart, 9.0f);
    EXPECT_EQ(s.dyingPhase, 0.0f);
}

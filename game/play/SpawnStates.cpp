/*
 * Turns stored start times into a portal's sprite phase and its next action. The phase climbs to
 * SPAWN_HOLD_PHASE, waits there, then runs on to 1, while dying takes it back to 0 from where it
 * stood. A call handles one state, so a state change shows in the next call.
 */
#include "game/play/SpawnStates.h"

#include <algorithm>

#include "game/play/Tuning.h"

void StartSpawn(SSpawnTimes& s, float now) {
    s = SSpawnTimes{};
    s.openingStart = now;
}

void StartSpawnDying(SSpawnTimes& s, float now, float currentPhase) {
    s.dyingStart = now;
    s.dyingPhase = currentPhase;
    s.state = SpawnDying;
}

SSpawnFrame AdvanceSpawn(SSpawnTimes& s, float now) {
    SSpawnFrame f;
    const STuningSpawn& t = Tuning.Spawn;
    switch (s.state) {
        case SpawnOpening: {
            // PORT: the opening ends once the raw phase reaches the hold phase,
            // not when a clamped float happens to equal a double constant.
            float raw = (now - s.openingStart) / t.StartUpPeriod;
            f.phase = std::min(raw, SPAWN_HOLD_PHASE);
            if (raw >= SPAWN_HOLD_PHASE) {
                s.state = SpawnHolding;
                s.holdingStart = now;
            }
            break;
        }
        case SpawnHolding:
            f.phase = SPAWN_HOLD_PHASE;
            if (now - s.holdingStart > t.CreatingPeriod) {
                // Leaving the state in the same step makes this answer come only once per spawn.
                f.action = SpawnAction::ReleaseSphere;
                s.state = SpawnClosing;
                s.closingStart = now;
            }
            break;
        case SpawnClosing:
            // Closing starts at 0.725, so it lasts only 0.275 of ShutDownPeriod.
            f.phase = std::min((now - s.closingStart) / t.ShutDownPeriod + SPAWN_HOLD_PHASE, 1.0f);
            // The state stays as it is, so later calls repeat Release until the portal is
            // restarted.
            if (f.phase >= 1.0f) f.action = SpawnAction::Release;
            break;
        case SpawnDying:
            f.phase = std::max(s.dyingPhase - (now - s.dyingStart) / t.DyingPeriod, 0.0f);
            if (f.phase <= 0.0f) f.action = SpawnAction::Release;
            break;
        default:
            break;
    }
    return f;
}

#pragma once
// The game loader's trap and effect steps, in its order, for object tests:
// every pool filled, the shared beam-mark sprite and the four traps built.

#include "game/play/Beam.h"
#include "game/play/Explosion.h"
#include "game/play/Orb.h"
#include "game/play/ScoreText.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Trap.h"

inline void FillTrapPools() {
    FillSpikeCache();
    FillOrbCache();
    FillTenticleCache();
    FillBeamCache();
    FillBeamMarkCache();
    CreateBeamContactSprite();
    FillExplosionCache();
    FillExplosionCatalyticCache();
    FillShipExplosionCache();
    FillScoreTextCache();
    CGUITrapSpike::Create();
    CGUITrapOrb::Create();
    CGUITrapTenticle::Create();
    CGUITrapBeam::Create();
}

#pragma once
// The tuning values of play: speeds, periods, sizes, points, probabilities,
// award thresholds and the colours of spheres, board themes and the interface.
//
// Naming: every value is named Group.Key, the group being the element and the
// key the attribute of "Settings.cfg". Here each group is one record and all
// twenty records sit in the one process-wide record `Tuning`, so the value
// Spheres.Velocity is read as
//
//     Tuning.Spheres.Velocity
//
// Two groups hold an indexed run of keys as an array:
//   Board.ColorShift0 .. Board.ColorShift5  ->  Tuning.Board.ColorShift[0..5]
// (the six board colour themes, indexed by theme). The sphere colours
// Colors.Red .. Colors.Purple keep their names; their order is the sphere
// colour index 0 Red .. 6 Purple.
//
// The member initialisers below are the start values: the tuning in force in
// play. `LoadSettingsFile` is the only writer; for each group present in the
// file it sets every key of the group, to the file's value or else to the
// reader's own default (a different set of numbers, kept in Tuning.cpp).
// Main thread; plain reads, no lock.
//
// Kinds: float (32-bit), integer (int32_t), flag (uint8_t, 0 or 1), colour (SColor).

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameInterface.h"  // LoadSettingsFile

constexpr SColor TuningColor255(int r, int g, int b, int a) {
    return SColor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

struct STuningPlayerShip {
    float MaxVelocity = 2.5f;
    float RateOfChange = 7.0f;
    float Scale = 0.16f;
    float CollisionRadius = 0.5f;
    float RespawnPeriod = 3.0f;
    float InvulnerablePeriod = 3.0f;
    float ExplosionPeriod = 0.5f;
    float ExplosionScale = 0.28f;
    uint8_t DisableSphereSwap = 0;  // read and stored; nothing uses it
};

struct STuningBoard {
    float BackdropScale = 0.8f;
    float PulsePeriod = 2.0f;
    float PulseVelocity = 1.0f;
    float PulseThreshold = 0.2f;
    float PulsePower = 3.0f;
    float CenterScale = 0.22f;
    float ShipPlacementRadius = 0.55f;
    float SpherePlacementRadius = 0.48f;
    float InitialCreateSpherePeriod = 2.0f;
    float LevelUpSpherePeriodReduction = 0.025f;
    float MinSpherePeriod = 0.3f;
    int32_t InitialSpheres = 12;
    int32_t InitialMatches = 10;
    int32_t LevelsPerColorShift = 20;
    // Keys "ColorShift0" .. "ColorShift5".
    SColor ColorShift[6] = {
        {1.0f, 1.0f, 1.0f, 1.0f},    {1.0f, 0.94f, 0.0f, 1.0f},  {0.0f, 0.68f, 0.93f, 1.0f},
        {0.96f, 0.58f, 0.11f, 1.0f}, {0.0f, 0.65f, 0.31f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f},
    };
};

struct STuningHUD {
    float Scale = 0.18f;
    float MultiplierScale = 0.25f;
};

struct STuningSpheres {
    float Velocity = 3.75f;
    float AttachingToShipPeriod = 0.125f;
    float AttachingToGridPeriod = 0.5f;
    float FirePeriod = 0.1f;
    float AttachPeriod = 0.25f;
    float Scale = 0.065f;
    float MatchScale = 0.075f;
    float EugenicMatchScale = 0.0575f;
    float PointsPerMatch = 100.0f;
    float PointsPerOrphan = 25.0f;
    float MatchFadePeriod = 0.66f;
    float DeathPeriod = 2.0f;
    float ShapeFadeInStart = 0.25f;
    float ShapeFadeInPeriod = 0.5f;
    float ShapeFadeOutPeriod = 0.5f;
};

struct STuningSpawn {
    float StartUpPeriod = 1.0f;
    float CreatingPeriod = 0.33f;
    float ShutDownPeriod = 1.0f;
    float DyingPeriod = 0.5f;
    float Scale = 0.075f;
};

struct STuningBombs {
    float Velocity = 0.75f;
    float Scale = 0.055f;
    float BlastRadius = 3.2f;
    float FirePeriod = 0.25f;
    float PointsPerSphere = 100.0f;
    float CollisionRadius = 0.6f;
};

struct STuningExplosions {
    float Period = 0.75f;
    float CollisionMultiplier = 1.0f;
    float MaxCollisionRadius = 0.48f;
};

struct STuningReticle {
    float BottomScale = 0.25f;
    float TargetScale = 0.225f;
    float FireScale = 0.175f;  // read and stored; nothing uses it
};

struct STuningRules {
    int32_t PointsPerExtraLife = 100000;
    int32_t LevelsPerExtraBomb = 10;
    int32_t MaxScore = 999999;
    int32_t MaxLevel = 100;
};

struct STuningSpikes {
    float Scale = 0.07f;
    float CollisionRadius = 0.25f;
    float Velocity = 0.8f;
    float StartRadius = 0.09f;
    float FinalRadius = 0.4127f;
    float ScaleUpPeriod = 0.5f;
    float WaitingToShootPeriod = 2.0f;
    float WaitingToFadePeriod = 2.0f;
    float FadePeriod = 1.0f;
};

struct STuningOrbs {
    float Scale = 0.05f;
    float CollisionRadius = 0.25f;
    float Velocity = 0.15f;
    float StartRadius = 0.0f;
};

// The group is spelt "Tenticles" in the file and here.
struct STuningTenticles {
    float Scale = 0.25f;
    float CollisionRadius = 0.06f;
    float WaitingToEmergePeriod = 1.0f;
    float EmergingPeriod = 0.25f;
    float WaitingToStrikePeriod = 0.25f;
    float StrikingPeriod = 1.0f;
    float StartRadius = 0.65f;
    float EmergeAngle = 0.35f;
    float AttackAngle = 0.375f;
    float CollisionStartRadius = 0.525f;
};

struct STuningBeams {
    float CueScale = 0.035f;
    float TipScale = 0.06f;
    float CollisionRadius = 0.275f;
    float Velocity = 2.0f;
    float StartRadius = 0.03f;
    float EndRadius = 0.45f;
    float MaxTipRadius = 0.42f;
    float WaitToFirePeriod = 2.0f;
    float WaitToRotatePeriod = 1.0f;
    float RotatePeriod = 2.0f;
    float WaitToRetractPeriod = 1.0f;
    float RotateRate = 1.0f;
    float Width = 0.25f;
    float CreateMarkPeriod = 0.1f;
};

struct STuningBeamMarks {
    float Lifespan = 1.0f;
    float Scale = 0.05f;
    float Radius = 0.5055f;
};

struct STuningPickups {
    float Velocity = 0.2f;
    float Scale = 0.08f;
    float CollisionRadius = 0.5f;
    float XenomorphBaseProbability = 0.02f;
    float CatalyticBaseProbability = 0.0175f;
    float EugenicBaseProbability = 0.015f;
    float XenomorphMaxProbability = 0.2f;
    float CatalyticMaxProbability = 0.3f;
    float EugenicMaxProbability = 0.4f;
};

struct STuningMainMenu {
    float PulsePeriod = 1.5f;
    float PulseVelocity = 0.25f;
    float PulseThreshold = 0.05f;
    float PulsePower = 2.0f;
};

struct STuningWeapons {
    float CatalyticRadiusSmall = 1.5f;
    float CatalyticRadiusMedium = 3.0f;
    float CatalyticRadiusLarge = 4.5f;
    float CatalyticPointsPerSphere = 50.0f;
    float EugenicPointsPerSphere = 150.0f;
    float Scale = 0.11f;
    float SpawnPeriod = 0.5f;
    float DeathPeriod = 0.5f;
};

struct STuningTraps {
    float SpikeBaseProbability = 0.0007f;
    float OrbBaseProbability = 0.0007f;
    float TenticleBaseProbability = 0.0007f;
    float BeamBaseProbability = 0.0007f;
    float SpikeMaxProbability = 0.07f;
    float OrbMaxProbability = 0.07f;
    float TenticleMaxProbability = 0.07f;
    float BeamMaxProbability = 0.07f;
};

struct STuningAwards {
    int32_t MatchInOneShot = 12;
    int32_t MatchConsecutive = 12;
    int32_t ScoreMultiplier = 20;
    int32_t PaladinRank = 3;
    int32_t NumberOfAwards = 5;
    int32_t SpheresInAGame = 1000;
    int32_t EpicFailLevel = 1;
    int32_t CheaterLevel = 30;
    int32_t OrphanSpheres = 200;
    float SurviveDangerZoneTime = 600.0f;
    int32_t GetToLevel = 80;
    int32_t GainedScore = 318008;
};

// Red .. Purple in sphere colour index order (0 .. 6); Theme and ThemeText are
// copied into GUIFrameColor and GUITextColor at level load and after a read.
struct STuningColors {
    SColor Red = TuningColor255(245, 4, 4, 255);
    SColor Pink = TuningColor255(253, 111, 192, 255);
    SColor Orange = TuningColor255(255, 213, 69, 255);
    SColor Green = TuningColor255(72, 255, 51, 255);
    SColor Brown = TuningColor255(148, 66, 9, 255);
    SColor Blue = TuningColor255(28, 109, 240, 255);
    SColor Purple = TuningColor255(217, 97, 255, 255);
    SColor Theme = TuningColor255(177, 204, 244, 255);
    SColor ThemeText = TuningColor255(177, 204, 244, 255);
};

// All twenty groups, in the reader's order. A default-constructed record holds
// the start values.
struct STuningValues {
    STuningPlayerShip PlayerShip;
    STuningBoard Board;
    STuningHUD HUD;
    STuningSpheres Spheres;
    STuningSpawn Spawn;
    STuningBombs Bombs;
    STuningExplosions Explosions;
    STuningReticle Reticle;
    STuningRules Rules;
    STuningSpikes Spikes;
    STuningOrbs Orbs;
    STuningTenticles Tenticles;
    STuningBeams Beams;
    STuningBeamMarks BeamMarks;
    STuningPickups Pickups;
    STuningMainMenu MainMenu;
    STuningWeapons Weapons;
    STuningTraps Traps;
    STuningAwards Awards;
    STuningColors Colors;
};

// The process-wide tuning, holding the start values until a read replaces them.
extern STuningValues Tuning;

// One key of the reader's table: where it is stored and its reader default.
enum ETuningKind : uint8_t { TUNING_FLOAT, TUNING_INT, TUNING_FLAG, TUNING_COLOR };
struct STuningKey {
    const char* group;  // element name, exact case
    const char* key;    // attribute name, exact case
    ETuningKind kind;
    void* value;  // float*, int32_t*, uint8_t* or SColor* into `Tuning`, by kind
    float defaultFloat;
    int32_t defaultInt;  // integer and flag kinds
    SColor defaultColor;
};

// The reader's table: all keys, group after group, each in the reader's order.
// Returns the first entry; *count receives the number of entries.
const STuningKey* GetTuningKeys(int* count);


#include "game/play/Tuning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// Before any settings file is read the start values are in force, not the
// reader defaults (0.25, 64, 5000 and 0.135 for the four values below).
TEST(TuningStartValues, DifferFromReaderDefaults) {
    STuningValues start;
    EXPECT_FLOAT_EQ(start.Spheres.Velocity, 3.75f);
    EXPECT_EQ(start.Board.InitialSpheres, 12);
    EXPECT_EQ(start.Rules.PointsPerExtraLife, 100000);
    EXPECT_FLOAT_EQ(start.Orbs.StartRadius, 0.0f);
    EXPECT_EQ(start.PlayerShip.DisableSphereSwap, 0);
    EXPECT_FLOAT_EQ(start.Awards.SurviveDangerZoneTime, 600.0f);
    EXPECT_EQ(start.Board.ColorShift[3], (SColor{0.96f, 0.58f, 0.11f, 1.0f}));
    EXPECT_FLOAT_EQ(start.Colors.Red.r, 245.0f / 255.0f);
    EXPECT_FLOAT_EQ(start.Colors.Theme.b, 244.0f / 255.0f);
}

// Every key of the reader's table names a value of its own inside `Tuning`,
// of the size its kind says, and no two keys share one.
TEST(TuningKeys, EachKeyOwnsOneValue) {
    int count = 0;
    const STuningKey* keys = GetTuningKeys(&count);
    ASSERT_EQ(count, 157);
    std::set<std::string> groups, names, finished;
    std::set<const void*> targets;
    const char* base = reinterpret_cast<const char*>(&Tuning);
    size_t covered = 0;
    for (int i = 0; i < count; ++i) {
        const STuningKey& k = keys[i];
        groups.insert(k.group);
        EXPECT_TRUE(names.insert(std::string(k.group) + "." + k.key).second) << k.key;
        EXPECT_TRUE(targets.insert(k.value).second) << k.key;
        size_t size = k.kind == TUNING_COLOR ? sizeof(SColor) : k.kind == TUNING_FLAG ? 1 : 4;
        const char* at = static_cast<const char*>(k.value);
        EXPECT_GE(at, base) << k.key;
        EXPECT_LE(at + size, base + sizeof(Tuning)) << k.key;
        covered += size;
        // Groups arrive one after another: a group never comes back later.
        if (i > 0 && std::strcmp(keys[i - 1].group, k.group) != 0) {
            EXPECT_EQ(finished.count(k.group), 0u) << k.group;
            finished.insert(keys[i - 1].group);
        }
    }
    EXPECT_EQ(groups.size(), 20u);
    // Only padding after the one flag is not covered by a key.
    EXPECT_LE(sizeof(Tuning) - covered, 3u);
}

/*
 * Checks the start values of the tuning record, the table that ties settings keys to its fields,
 * and the reader that fills those fields from Settings.cfg. The table is the shared link: each
 * entry points into the global `Tuning` and carries a kind that says how to read the pointed-to
 * storage. The reader tests write a small file, load it and compare the fields with one of two
 * references, a fresh `STuningValues` or the default stored in the table entry. Because loading
 * changes globals, a fixture saves and restores them around each test.
 */
#include "game/play/Tuning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/GUIRoot.h"

namespace fs = std::filesystem;

// Before any settings file is read the start values are in force, not the
// reader defaults (0.25, 64, 5000 and 0.135 for the four values below).
TEST(TuningStartValues, DifferFromReaderDefaults) {
    // A fresh record is used instead of the global `Tuning`, so the result does not depend on
    // whether something has already loaded settings.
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
    // The count is asserted, not just expected, because the loop and the coverage sum below mean
    // little for a table of another size.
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
        // A flag takes one byte, a float or an int four, and a colour a whole SColor. A new kind
        // needs its own size here, or it is counted as four bytes.
        size_t size = k.kind == TUNING_COLOR ? sizeof(SColor) : k.kind == TUNING_FLAG ? 1 : 4;
        const char* at = static_cast<const char*>(k.value);
        EXPECT_GE(at, base) << k.key;
        EXPECT_LE(at + size, base + sizeof(Tuning)) << k.key;
        covered += size;
        // Groups arrive one after another: a group never comes back later.
        if (i > 0 && std::strcmp(keys[i - 1].group, k.group) != 0) {
            // With groups in the order A, A, B, A, the step to B marks A as finished, and the step
            // back to A then finds it in the set and fails.
            EXPECT_EQ(finished.count(k.group), 0u) << k.group;
            finished.insert(keys[i - 1].group);
        }
    }
    EXPECT_EQ(groups.size(), 20u);
    // Only padding after the one flag is not covered by a key.
    EXPECT_LE(sizeof(Tuning) - covered, 3u);
}

namespace {

// Both names are compared with case. The result points into the table itself, and is null when no
// entry matches, so callers check it before use.
const STuningKey* FindKey(const char* group, const char* key) {
    int count = 0;
    const STuningKey* keys = GetTuningKeys(&count);
    for (int i = 0; i < count; ++i)
        if (!std::strcmp(keys[i].group, group) && !std::strcmp(keys[i].key, key)) return &keys[i];
    return nullptr;
}

// The same key's storage inside another record of tuning values.
const void* Within(const STuningValues& values, const STuningKey& k) {
    // Takes the byte offset of the key's field from the start of `Tuning` and applies it to
    // `values`. This holds only while every key points inside `Tuning`, which EachKeyOwnsOneValue
    // checks.
    return reinterpret_cast<const char*>(&values) +
           (static_cast<const char*>(k.value) - reinterpret_cast<const char*>(&Tuning));
}

// Both pointers must refer to storage of the key's kind. Floats are compared exactly, since the
// values are expected to be untouched copies and not results of arithmetic.
bool SameValue(const STuningKey& k, const void* a, const void* b) {
    switch (k.kind) {
        case TUNING_FLOAT:
            return *static_cast<const float*>(a) == *static_cast<const float*>(b);
        case TUNING_INT:
            return *static_cast<const int32_t*>(a) == *static_cast<const int32_t*>(b);
        case TUNING_FLAG:
            return *static_cast<const uint8_t*>(a) == *static_cast<const uint8_t*>(b);
        case TUNING_COLOR:
            return *static_cast<const SColor*>(a) == *static_cast<const SColor*>(b);
    }
    // A kind without a case counts as different, so a newly added kind fails the tests until it is
    // handled here.
    return false;
}

bool HoldsReaderDefault(const STuningKey& k) {
    switch (k.kind) {
        case TUNING_FLOAT:
            return *static_cast<const float*>(k.value) == k.defaultFloat;
        case TUNING_INT:
            return *static_cast<const int32_t*>(k.value) == k.defaultInt;
        case TUNING_FLAG:
            // Flags have no default field of their own; they share `defaultInt` with the integers.
            return *static_cast<const uint8_t*>(k.value) == k.defaultInt;
        case TUNING_COLOR:
            return *static_cast<const SColor*>(k.value) == k.defaultColor;
    }
    return false;
}

class TuningReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copies are taken before any load, so that later tests in the same process do not
        // inherit values read here.
        saved = Tuning;
        savedFrame = GUIFrameColor;
        savedText = GUITextColor;
        oldFolder = fs::current_path();
        // The object's address and the test's name keep the folders of different tests apart, so
        // tests running side by side do not overwrite each other's Settings.cfg.
        folder = fs::temp_directory_path() /
                 ("vortizen-tuning-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        // LoadSettingsFile takes no path, so the test chooses the file by changing the current
        // folder.
        fs::current_path(folder);
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        ClearLog();
    }
    void TearDown() override {
        Tuning = saved;
        GUIFrameColor = savedFrame;
        GUITextColor = savedText;
        SetBoxPolicy({});
        // The process leaves the folder before it is deleted, as some systems refuse to remove a
        // current folder.
        fs::current_path(oldFolder);
        fs::remove_all(folder);
    }
    void Read(const std::string& body) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the load. Values from an earlier Read stay in `Tuning` unless the new file
        // names their group.
        std::ofstream("Settings.cfg") << "<?xml version=\"1.0\"?>\n<Settings>" << body << "</Settings>\n";
        LoadSettingsFile();
    }
    // Every key outside the group still holds its start value.
    void ExpectOtherGroupsUntouched(const char* group) {
        int count = 0;
        const STuningKey* keys = GetTuningKeys(&count);
        // The reference is the start record, not `saved`, so a test may call this only while the
        // other groups have not been read.
        STuningValues start;
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(keys[i].group, group) == 0) continue;
            EXPECT_TRUE(SameValue(keys[i], keys[i].value, Within(start, keys[i])))
                << keys[i].group << "." << keys[i].key;
        }
    }
    STuningValues saved;
    SColor savedFrame, savedText;
    fs::path oldFolder, folder;
};

TEST_F(TuningReaderTest, MissingOrBrokenFileChangesNothing) {
    // The null entry stands for no file at all, and the second text has an unclosed element. The
    // cast gives both entries one type, which the braced list needs.
    for (const char* content : {static_cast<const char*>(nullptr), "<Settings><Spheres></Settings>"}) {
        fs::remove("Settings.cfg");
        if (content) std::ofstream("Settings.cfg") << content;
        ClearBoxRecord();
        ClearLog();
        LoadSettingsFile();
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Cannot locate Settings.cfg.");
        EXPECT_EQ(boxes[0].caption, "Settings File Error");
        bool logged = false;
        for (auto& e : GetLogEntries())
            logged |= e.category == LOG_ERROR && e.text == "Cannot locate Settings.cfg.";
        EXPECT_TRUE(logged);
        ExpectOtherGroupsUntouched("");
    }
}

TEST_F(TuningReaderTest, AnEmptyGroupSetsItsKeysToTheReaderDefaults) {
    Read("<Spheres/>");
    EXPECT_FLOAT_EQ(Tuning.Spheres.FirePeriod, 0.25f);
    // Velocity shows the change: it starts at 3.75 and drops to 0.25 merely because the element is
    // present.
    EXPECT_FLOAT_EQ(Tuning.Spheres.Velocity, 0.25f);
    EXPECT_FLOAT_EQ(Tuning.Spheres.Scale, 0.035f);
    ExpectOtherGroupsUntouched("Spheres");
    EXPECT_TRUE(GetBoxRecord().empty());  // only colour keys report missing values

    Read("<Orbs Velocity=\"0.5\"/>");
    EXPECT_FLOAT_EQ(Tuning.Orbs.StartRadius, 0.135f);
    EXPECT_FLOAT_EQ(Tuning.Orbs.Velocity, 0.5f);
}

TEST_F(TuningReaderTest, GroupNamesMatchExactlyAndOtherNamesAreIgnored) {
    Read(
        "<spheres Velocity=\"9\"/><Sphere Velocity=\"9\"/><Unknown/><!-- x -->"
        "<Rules Bogus=\"1\" PointsPerExtraLife=\"7\" pointsperextralife=\"8\"/>");
    // Had either misspelt element matched, this would be 9; had one been taken as an empty group,
    // it would be 0.25.
    EXPECT_FLOAT_EQ(Tuning.Spheres.Velocity, 3.75f);
    EXPECT_EQ(Tuning.Rules.PointsPerExtraLife, 7);
    EXPECT_EQ(Tuning.Rules.MaxScore, 999999);  // reader default, as the start value
    EXPECT_EQ(Tuning.Rules.LevelsPerExtraBomb, 5);
    ExpectOtherGroupsUntouched("Rules");
}

TEST_F(TuningReaderTest, AGroupReadTwiceTakesTheLaterElementWhole) {
    Read("<Bombs Velocity=\"2\" Scale=\"3\"/><HUD Scale=\"4\"/><Bombs Scale=\"5\"/>");
    // The first element set 2, but the second resets all keys of the group before its own values
    // count, so nothing is merged.
    EXPECT_FLOAT_EQ(Tuning.Bombs.Velocity, 0.125f);  // the second element lacks it: default
    EXPECT_FLOAT_EQ(Tuning.Bombs.Scale, 5.0f);
    EXPECT_FLOAT_EQ(Tuning.HUD.Scale, 4.0f);
}

TEST_F(TuningReaderTest, NumbersAndFlagsParseOrFallBack) {
    struct Case {
        const char* group;
        const char* key;
        const char* text;
        // One double can hold the expected value of each kind. The fractions used, such as 0.25
        // and 12.5, are exact in a float, so widening them adds no error.
        double expected;
    } cases[] = {
        {"PlayerShip", "DisableSphereSwap", "7", 1},
        {"PlayerShip", "DisableSphereSwap", "-1", 1},
        {"PlayerShip", "DisableSphereSwap", "0", 0},
        {"PlayerShip", "DisableSphereSwap", "x", 0},
        {"Spheres", "Velocity", "1.5", 1.5},
        {"Spheres", "Velocity", "2e1", 20},
        {"Spheres", "Velocity", "abc", 0.25},
        {"Spheres", "Velocity", "", 0.25},
        {"Board", "InitialSpheres", "30", 30},
        {"Board", "InitialSpheres", "many", 64},
        {"Awards", "SurviveDangerZoneTime", "12.5", 12.5},
    };
    for (const Case& c : cases) {
        // The cases share one `Tuning`, so a bad text must replace the previous value: "abc"
        // follows "2e1" and has to give 0.25, not keep 20.
        Read(std::string("<") + c.group + " " + c.key + "=\"" + c.text + "\"/>");
        const STuningKey* k = FindKey(c.group, c.key);
        ASSERT_NE(k, nullptr);
        double got = k->kind == TUNING_FLOAT ? *static_cast<float*>(k->value)
                     : k->kind == TUNING_INT ? *static_cast<int32_t*>(k->value)
                                             : *static_cast<uint8_t*>(k->value);
        EXPECT_DOUBLE_EQ(got, c.expected) << c.key << "=\"" << c.text << "\"";
    }
}

TEST_F(TuningReaderTest, ColoursAndTheThemeColours) {
    GUIFrameColor = GUITextColor = SColor{1, 1, 1, 1};  // whatever a level load left
    Read(
        "<Colors Red=\"0.5,0.25,0,1\" Pink=\"0xFFB5BEFF\" Orange=\"1,2,3\" Theme=\"0x102030FF\""
        " ThemeText=\"0.1,0.2,0.3,0.4\"/>");
    EXPECT_EQ(Tuning.Colors.Red, (SColor{0.5f, 0.25f, 0, 1}));
    // The hex form is read as red, green, blue, alpha: FF, B5, BE, FF become 255, 181, 190, 255.
    EXPECT_EQ(Tuning.Colors.Pink, TuningColor255(255, 181, 190, 255));
    EXPECT_EQ(Tuning.Colors.Orange, TuningColor255(255, 215, 0, 255));   // malformed: reader default
    EXPECT_EQ(Tuning.Colors.Green, TuningColor255(233, 255, 127, 255));  // missing: reader default
    EXPECT_EQ(GUIFrameColor, TuningColor255(0x10, 0x20, 0x30, 0xFF));
    EXPECT_EQ(GUITextColor, (SColor{0.1f, 0.2f, 0.3f, 0.4f}));
    // The colour reader reports the malformed and the four missing colours.
    auto boxes = GetBoxRecord();
    // Orange has three components instead of four and gives one box; the missing colours give the
    // other four. The size is asserted because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].caption, "Orange");
    EXPECT_EQ(boxes[0].text, "Checksum Error in CXMLDocument::GetSColor()");

    // Without a Colors group the theme colours stay as they are.
    GUIFrameColor = SColor{1, 1, 1, 1};
    Read("<Board/>");
    EXPECT_EQ(GUIFrameColor, (SColor{1, 1, 1, 1}));
    EXPECT_EQ(Tuning.Board.ColorShift[1], (SColor{1, 0.94f, 0, 1}));
}

// Each key of the table reaches its own value: a file naming only that key sets
// it and leaves every other key of its group at the reader default.
TEST_F(TuningReaderTest, EveryKeyIsReadIntoItsOwnValue) {
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });  // missing colours of the group
    int count = 0;
    const STuningKey* keys = GetTuningKeys(&count);
    for (int i = 0; i < count; ++i) {
        const STuningKey& k = keys[i];
        // Each text parses to a value that an exact comparison can check; 1234.5, for instance,
        // has no rounding in a float.
        const char* text = k.kind == TUNING_FLOAT  ? "1234.5"
                           : k.kind == TUNING_INT  ? "4321"
                           : k.kind == TUNING_FLAG ? "1"
                                                   : "0.25,0.5,0.75,1";
        Read(std::string("<") + k.group + " " + k.key + "=\"" + text + "\"/>");
        switch (k.kind) {
            case TUNING_FLOAT:
                EXPECT_EQ(*static_cast<float*>(k.value), 1234.5f) << k.key;
                break;
            case TUNING_INT:
                EXPECT_EQ(*static_cast<int32_t*>(k.value), 4321) << k.key;
                break;
            case TUNING_FLAG:
                EXPECT_EQ(*static_cast<uint8_t*>(k.value), 1) << k.key;
                break;
            case TUNING_COLOR:
                EXPECT_EQ(*static_cast<SColor*>(k.value), (SColor{0.25f, 0.5f, 0.75f, 1})) << k.key;
                break;
        }
        for (int j = 0; j < count; ++j) {
            // Other groups are skipped because they still hold the last value an earlier pass gave
            // them. Within the group, each read first returns the previous pass's key to its
            // default, so a value left elsewhere means two keys are mixed up.
            if (j == i || std::strcmp(keys[j].group, k.group) != 0) continue;
            EXPECT_TRUE(HoldsReaderDefault(keys[j])) << k.key << " then " << keys[j].key;
        }
    }
}

}  // namespace

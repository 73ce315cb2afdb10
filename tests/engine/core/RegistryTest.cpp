/*
 * Checks that engine settings pass correctly between the engine's global variables, the profile
 * read and write calls, and a text file of sections and typed values. Each test works in its own
 * temporary home, so it starts with no settings file. Values are stored through the API or by
 * writing the file directly, then read back and compared, along with the log and the file's exact
 * text. The globals and the log outlive a test, so the fixture resets the log and Windowed around
 * each one.
 */
#include "engine/core/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLog(); }
    void TearDown() override {
        ClearLog();
        // Several tests leave Windowed at 0, and the next test would inherit that.
        Windowed = 1;
    }
    // The settings file as the store keeps it, relative to the temporary home.
    const std::string settings = "config/Quillfern/Vortizen/Settings.ini";
    TempHome home;
};

TEST_F(RegistryTest, NothingStoredGivesTheDefaultsAndCreatesNothing) {
    // Set to the opposite of the default, so that the 1 expected below must come from the load and
    // not from an earlier value.
    Windowed = 0;
    LoadEngineSettings();
    EXPECT_EQ(ShadowMode, 3);
    EXPECT_EQ(ShaderMode, 0);
    EXPECT_EQ(RenderFlags, 1);
    EXPECT_EQ(Windowed, 1);
    EXPECT_EQ(HaltTextureThread, 0);
    EXPECT_EQ(TextureQuality, 0);
    EXPECT_EQ(GammaFactor, 1.0f);
    RECT rect;
    LoadWindowRect(rect);
    EXPECT_EQ(rect, (RECT{0, 0, 1024, 768}));
    // A volume that was never stored is full, not the 0.65 floor that applies to stored values.
    EXPECT_EQ(ReadVolumeSetting("SoundVolume"), 1.0f);
    EXPECT_EQ(ReadProfileInt("Terrain", "GridSize", 17), 17);
    EXPECT_EQ(ReadProfileString("StartLevel", "none"), "none");
    // A null default is allowed and gives an empty string.
    EXPECT_EQ(ReadProfileString("StartLevel", nullptr), "");
    // Reading must not create even the directory; the first write does that.
    EXPECT_FALSE(fs::exists(home.Root() / "config/Quillfern"));
    EXPECT_TRUE(GetLogEntries().empty());
}

TEST_F(RegistryTest, GammaIsClampedToTheOptionsRange) {
    struct Case {
        int32_t stored;
        float factor;
    } cases[] = {{0, 0.25f}, {10, 0.25f}, {25, 0.25f}, {100, 1.0f}, {500, 5.0f}, {20000, 5.0f}, {-1, 5.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(WriteProfileInt(c.stored, GLOBAL_SETTINGS, "Gamma"), 1);
        LoadEngineSettings();
        EXPECT_EQ(GammaFactor, c.factor) << c.stored;
    }
}

TEST_F(RegistryTest, ValuesOfTheWrongTypeOrTooLongAreIgnored) {
    // The write succeeds and replaces whatever type the name had; it is the later read that
    // rejects a type it did not ask for and falls back to the default.
    ASSERT_EQ(WriteProfileString("150", "Gamma"), 1);
    ASSERT_EQ(WriteProfileInt(7, GLOBAL_SETTINGS, "Title"), 1);
    LoadEngineSettings();
    EXPECT_EQ(GammaFactor, 1.0f);
    EXPECT_EQ(ReadProfileString("Title", "dflt"), "dflt");

    struct Case {
        size_t length;
        bool kept;
    } cases[] = {{0, true}, {259, true}, {260, false}, {1000, false}};
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        ASSERT_EQ(WriteProfileString(text.c_str(), "Username"), 1);
        EXPECT_EQ(ReadProfileString("Username", "dflt"), c.kept ? text : "dflt") << c.length;
    }
    // Text with line breaks, quotes and escapes survives the file.
    const char* odd = "a \"quoted\"\n\tline \\x41 ] [end]";
    ASSERT_EQ(WriteProfileString(odd, "Odd"), 1);
    EXPECT_EQ(ReadProfileString("Odd", nullptr), odd);
}

TEST_F(RegistryTest, ABadWindowRectangleBuildsTheDefaultWindow) {
    struct Case {
        int32_t l, t, r, b;
        bool bad;
    } cases[] = {
        {100, 50, 100, 600, true}, {0, 0, 800, 0, true}, {500, 0, 400, 300, true}, {10, 20, 810, 620, false}};
    for (const Case& c : cases) {
        ClearLog();
        SaveWindowRect({c.l, c.t, c.r, c.b});
        WriteProfileInt(0, GLOBAL_SETTINGS, "Windowed");
        LoadEngineSettings();
        EXPECT_EQ(Windowed, 0);
        RECT rect;
        // This call, not LoadEngineSettings, detects the bad rectangle, and it also sets Windowed
        // back to 1. It must therefore run after the settings are loaded, or the stored 0 would
        // overwrite that.
        LoadWindowRect(rect);
        auto log = GetLogEntries();
        if (c.bad) {
            EXPECT_EQ(rect, (RECT{0, 0, 1024, 768}));
            EXPECT_EQ(Windowed, 1);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].text, "Bad window coords loaded from registry. Built default window.");
            EXPECT_EQ(log[0].category, LOG_ERROR);
        } else {
            EXPECT_EQ(rect, (RECT{c.l, c.t, c.r, c.b}));
            EXPECT_EQ(Windowed, 0);
            EXPECT_TRUE(log.empty());
        }
    }
    // Negative left and top are stored as 0 while the right edge is kept. The default of 5 tells a
    // stored 0 from a missing value.
    SaveWindowRect({-8, -30, 1280, 1024});
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "WindowLeft", 5), 0);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "WindowTop", 5), 0);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "WindowRight", 5), 1280);
}

TEST_F(RegistryTest, VolumesAreClampedAndSavedBack) {
    struct Case {
        int32_t stored;
        float factor;
        int32_t saved;
    } cases[] = {{50, 0.65f, 65},  {65, 0.65f, 65},  {66, 0.66f, 66}, {99, 0.99f, 99},
                 {150, 1.0f, 100}, {-20, 0.65f, 65}, {100, 1.0f, 100}};
    for (const Case& c : cases) {
        WriteProfileInt(c.stored, GLOBAL_SETTINGS, "SoundVolume");
        float f = ReadVolumeSetting("SoundVolume");
        EXPECT_FLOAT_EQ(f, c.factor) << c.stored;
        // Saved under another name, so the number read back comes from the float and not from the
        // original: 50 is read as 0.65 and saved as 65.
        WriteVolumeSetting("MusicVolume", f);
        EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "MusicVolume", 0), c.saved) << c.stored;
    }
}

TEST_F(RegistryTest, ShutDownValuesReadBack) {
    RenderFlags = 7;
    ShadowMode = 3;
    ShaderMode = 2;
    Windowed = 0;
    TextureQuality = 1;
    GammaFactor = 0.7f;
    DeveloperControls = 0;
    SaveEngineSettings();
    SaveWindowRect({0, 0, 1280, 1024});
    WriteProfileString("Vortizen.lvl", "StartLevel");
    // A null string is refused with a log entry, and the value stored just before stays, as the
    // file text below shows.
    EXPECT_EQ(WriteProfileString(nullptr, "StartLevel"), 0);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Attempt to write a NULL profile string to registry StartLevel Global Settings");

    std::string text = home.Read(settings);
    // Finding the text at position 0 means the file starts with it. Numbers are written as eight
    // hex digits, so gamma 0.7 becomes 70, which is 00000046.
    EXPECT_EQ(text.rfind("[Global Settings]\n\"RenderFlags\"=dword:00000007\n", 0), 0u) << text;
    EXPECT_NE(text.find("\"DeveloperControls\"=dword:00000000\n"), std::string::npos);
    EXPECT_NE(text.find("\"Gamma\"=dword:00000046\n"), std::string::npos);
    EXPECT_NE(text.find("\"StartLevel\"=\"Vortizen.lvl\"\n"), std::string::npos);

    // Changed away from the saved values, so the load has to bring them back.
    RenderFlags = ShaderMode = TextureQuality = 0;
    GammaFactor = 0;
    Windowed = 1;
    LoadEngineSettings();
    EXPECT_EQ(RenderFlags, 7);
    EXPECT_EQ(ShaderMode, 2);
    EXPECT_EQ(Windowed, 0);
    EXPECT_EQ(TextureQuality, 1);
    EXPECT_FLOAT_EQ(GammaFactor, 0.7f);
    RECT rect;
    LoadWindowRect(rect);
    EXPECT_EQ(rect, (RECT{0, 0, 1280, 1024}));
    // Names are found without regard to case, as in the registry.
    EXPECT_EQ(ReadProfileInt("global settings", "renderflags", 0), 7);

    struct stat st;
    ASSERT_EQ(::stat(home.Path(settings).c_str(), &st), 0);
    // The mask drops the file type bits; the owner alone may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, ADamagedFileGivesDefaultsUntilAGoodOneIsWritten) {
    const std::string damaged = "[Global Settings]\n\"RenderFlags\"=dword:00000007\n\"Windowed\"=dword:zz\n";
    home.Write(settings, damaged);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "RenderFlags", 1), 1);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "Windowed", 1), 1);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].category, LOG_ERROR);
    EXPECT_NE(log[0].text.find("is damaged at line 3"), std::string::npos) << log[0].text;
    EXPECT_EQ(home.Read(settings), damaged);

    EXPECT_EQ(WriteProfileInt(5, GLOBAL_SETTINGS, "RenderFlags"), 1);
    // The first write keeps the damaged text under a new name and starts an empty file, so nothing
    // from the old one is carried over.
    EXPECT_EQ(home.Read(settings + ".damaged"), damaged);
    EXPECT_EQ(home.Read(settings), "[Global Settings]\n\"RenderFlags\"=dword:00000005\n");
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "RenderFlags", 1), 5);

    // In order: a value before any section, an unclosed header, an unclosed string, an unknown
    // escape, nine hex digits, and a line of no known form.
    for (const char* bad : {"\"Orphan\"=dword:1\n", "[Open\n", "[S]\n\"Name\"=\"unterminated\n",
                            "[S]\n\"N\"=\"a\\q\"\n", "[S]\n\"N\"=dword:123456789\n", "garbage\n"}) {
        home.Write(settings, bad);
        EXPECT_EQ(ReadProfileInt("S", "N", -1), -1) << bad;
    }
    // Comments, blank lines and CRLF endings are accepted, and FFFFFFFF reads as the signed value
    // -1. The file was replaced behind the store's back, so reads must notice such changes.
    home.Write(settings, "; comment\n\n[S]\r\n\"N\"=dword:FFFFFFFF\r\n");
    EXPECT_EQ(ReadProfileInt("S", "N", 0), -1);
}

TEST_F(RegistryTest, ABatchWritesTheFileOnce) {
    WriteProfileInt(1, GLOBAL_SETTINGS, "Windowed");
    const std::string before = home.Read(settings);
    BeginSettingsBatch();
    // Batches nest: each Begin needs its own End, and the outermost End writes the file.
    BeginSettingsBatch();
    WriteProfileInt(0, GLOBAL_SETTINGS, "Windowed");
    WriteProfileString("Vortizen.lvl", "StartLevel");
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "Windowed", 7), 0);  // reads see the batch
    EXPECT_TRUE(EndSettingsBatch());
    EXPECT_EQ(home.Read(settings), before);  // still nested
    EXPECT_TRUE(EndSettingsBatch());
    EXPECT_EQ(home.Read(settings),
              "[Global Settings]\n\"Windowed\"=dword:00000000\n\"StartLevel\"=\"Vortizen.lvl\"\n");

    // A batch that only reads leaves even a damaged file alone; one that writes
    // moves it aside first.
    home.Write(settings, "damaged");
    BeginSettingsBatch();
    // The damaged file gives the default here too, and without a write the closing End has nothing
    // to save.
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "Windowed", 7), 7);
    EXPECT_TRUE(EndSettingsBatch());
    EXPECT_EQ(home.Read(settings), "damaged");
    BeginSettingsBatch();
    WriteProfileInt(3, "Terrain", "Size");
    EXPECT_TRUE(EndSettingsBatch());
    EXPECT_EQ(home.Read(settings + ".damaged"), "damaged");
    EXPECT_EQ(ReadProfileInt("Terrain", "Size", 0), 3);
}

}  // namespace

/*
 * Checks how the game's settings travel between the profile store and the global variables the
 * game plays with. Each test seeds the store or the globals, calls the load or save functions,
 * then compares the other side, sometimes reading the raw file as well. Percentages are stored as
 * whole numbers and used as fractions, and the password is sealed on its way out and opened on its
 * way in. The globals outlive a test, while the store lives in a home directory made for each one.
 */
#include "game/play/GameSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Registry.h"
#include "game/frontend/MusicManager.h"
#include "game/online/Connection.h"
#include "platform/Protect.h"
#include "tests/support/TempHome.h"

namespace {

const char* const SETTINGS_FILE = "config/Quillfern/Vortizen/Settings.ini";

class GameSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Zero differs from the forced modes 3 and 2 and from the default flags 7, so a load that
        // leaves these untouched fails the test.
        ShadowMode = 0;
        ShaderMode = 0;
        RenderFlags = 0;
        LoginUserName.clear();
        LoginPassword.clear();
    }
    TempHome home;
};

TEST_F(GameSettings, FreshStoreGivesTheDefaultsAndForcesTheRenderModes) {
    EXPECT_STREQ(LoadGameSettings(), "Vortizen.lvl");
    EXPECT_EQ(PracticeStartLevel, 1);
    EXPECT_FLOAT_EQ(ShipSpeedOption, 1.0f);
    EXPECT_FLOAT_EQ(MusicManagerStoredVolume, 0.15f);
    EXPECT_EQ(RenderFlags, 7);
    EXPECT_EQ(ShadowMode, 3);
    EXPECT_EQ(ShaderMode, 2);
    // A first start has no login yet: the fields are empty, not the values' names.
    EXPECT_EQ(LoginUserName, "");
    EXPECT_EQ(LoginPassword, "");
}

TEST_F(GameSettings, SeededValuesComeBackUnchangedAfterARun) {
    WriteProfileInt(12, GLOBAL_SETTINGS, "LevelSelect");
    WriteProfileInt(7, GLOBAL_SETTINGS, "MusicManagerVolume");
    WriteProfileInt(105, GLOBAL_SETTINGS, "ShipSpeedMultiplier");
    WriteProfileInt(1, GLOBAL_SETTINGS, "RenderFlags");
    WriteProfileInt(0, GLOBAL_SETTINGS, "ShadowMode");
    WriteProfileInt(0, GLOBAL_SETTINGS, "ShaderMode");
    // The engine's settings load before the game's, and the stored flags of 1 must survive both
    // calls.
    LoadEngineSettings();
    LoadGameSettings();
    EXPECT_EQ(PracticeStartLevel, 12);
    EXPECT_FLOAT_EQ(ShipSpeedOption, 1.05f);
    EXPECT_FLOAT_EQ(MusicManagerStoredVolume, 0.07f);
    EXPECT_EQ(RenderFlags, 1);  // a stored value wins over the game's default 7
    EXPECT_EQ(ShadowMode, 3);
    EXPECT_EQ(ShaderMode, 2);
    // Saving turns the fractions back into percentages: 1.05f times 100 falls just below 105, so
    // cutting it off would store 104.
    SaveGameSettings();
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "LevelSelect", 0), 12);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "MusicManagerVolume", 0), 7);
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "ShipSpeedMultiplier", 0), 105);
}

TEST_F(GameSettings, StoredPracticeLevelIsClampedToTheLevelsThereAre) {
    // Values below 1 become 1 and values above 100 become 100; both limits themselves pass
    // unchanged.
    const std::pair<int32_t, int32_t> cases[] = {{150, 100}, {-1, 1}, {0, 1}, {100, 100}, {1, 1}, {57, 57}};
    for (auto [stored, level] : cases) {
        WriteProfileInt(stored, GLOBAL_SETTINGS, "LevelSelect");
        LoadGameSettings();
        EXPECT_EQ(PracticeStartLevel, level) << stored;
    }
}

TEST_F(GameSettings, PercentagesRoundInsteadOfTruncating) {
    struct Case {
        float value;
        int32_t stored;
    } cases[] = {{1.05f, 105}, {1.5f, 150}, {0.07f, 7}, {0.15f, 15}, {0.999f, 100}, {0.0f, 0}, {0.29f, 29}};
    for (const Case& c : cases) EXPECT_EQ(PercentOf(c.value), c.stored) << c.value;
}

TEST_F(GameSettings, PasswordIsStoredSealedAndReadBack) {
    LoginUserName = "pilot";
    LoginPassword = "hunter2-secret";
    SaveGameSettings();
    EXPECT_TRUE(LoginPassword.empty());  // wiped after use
    const std::string file = home.Read(SETTINGS_FILE);
    EXPECT_NE(file.find("pilot"), std::string::npos);
    EXPECT_EQ(file.find("hunter2-secret"), std::string::npos);
    EXPECT_NE(ReadProfileString("Password", ""), "hunter2-secret");

    // The save has emptied the password in memory, so the text compared below can only come from
    // opening the stored seal.
    LoadGameSettings();
    EXPECT_EQ(LoginUserName, "pilot");
    EXPECT_EQ(LoginPassword, "hunter2-secret");
}

TEST_F(GameSettings, StoredPasswordThatIsNotSealed) {
    // An older clear value is taken as it is (and sealed at the next save); a
    // sealed value that does not open gives an empty password, never the seal.
    WriteProfileString("plain-old", "Password");
    LoadLoginFromRegistry();
    EXPECT_EQ(LoginPassword, "plain-old");
    SaveGameSettings();
    EXPECT_EQ(home.Read(SETTINGS_FILE).find("plain-old"), std::string::npos);

    std::string sealed;
    ASSERT_TRUE(ProtectString("abc", sealed));
    // Swaps one character near the end for a different one, whatever it was, so the seal keeps its
    // form but no longer opens.
    sealed[sealed.size() - 2] = sealed[sealed.size() - 2] == 'A' ? 'B' : 'A';
    WriteProfileString(sealed.c_str(), "Password");
    LoadLoginFromRegistry();
    EXPECT_EQ(LoginPassword, "");
}

}  // namespace

// The real program keeps the game's settings between runs: a stored clear
// password is sealed at exit, the percentages come back unchanged, and the
// game's data files are found at the level load.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so the search strings match the stored bytes with their line ends. A file that
// can't be opened gives an empty string, which fails the searches for expected lines.
std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(GameSettingsRun, ClearPasswordIsSealedAndValuesComeBack) {
    CGameHome home;
    const fs::path settings = home.Path("config/Quillfern/Vortizen/Settings.ini");
    fs::create_directories(settings.parent_path());
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // the game starts. The dwords are hexadecimal: 00000069 is 105 percent and 0000000C is level
    // 12.
    std::ofstream(settings, std::ios::binary) << "[Global Settings]\n"
                                                 "\"Username\"=\"pilot\"\n"
                                                 "\"Password\"=\"hunter2-clear\"\n"
                                                 "\"ShipSpeedMultiplier\"=dword:00000069\n"
                                                 "\"LevelSelect\"=dword:0000000C\n"
                                                 "\"MusicManagerVolume\"=dword:00000007\n"
                                                 "\"ShadowMode\"=dword:00000000\n";
    fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);

    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitUntilRunning(20000)) << game.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // An exit status of 0 shows that the game handled the signal and shut down by itself, which is
    // when it writes the settings back.
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20000), 0) << game.Errors();

    const std::string after = ReadFile(settings);
    // ShadowMode is seeded as 0 but expected as 3, because loading forces the mode. The password
    // is matched only up to its "v1:" prefix, since the sealed text after it is not compared.
    for (const char* line : {"\"Username\"=\"pilot\"\n", "\"ShipSpeedMultiplier\"=dword:00000069\n",
                             "\"LevelSelect\"=dword:0000000C\n", "\"MusicManagerVolume\"=dword:00000007\n",
                             "\"ShadowMode\"=dword:00000003\n", "\"Password\"=\"v1:"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    EXPECT_EQ(after.find("hunter2-clear"), std::string::npos) << after;
    for (const SBoxRecord& box : home.Boxes()) {
        EXPECT_NE(box.caption, "Achievements File Error") << box.text;
        EXPECT_NE(box.caption, "Achievement Error") << box.text;
        EXPECT_NE(box.caption, "TrapScript File Error") << box.text;
    }
}

}  // namespace

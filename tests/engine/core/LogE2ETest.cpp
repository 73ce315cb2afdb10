// The real program: a normal exit writes the log file and the settings, a second
// run reads the settings back, and a crash leaves one dump and exit code 1 and
// saves nothing.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Runs the game until it answers, lets it run a moment, then sends the signal.
int RunAndSignal(const CGameHome& home, int signal, std::string* errors = nullptr) {
    CGameProcess game(home);
    EXPECT_TRUE(game.Start());
    EXPECT_TRUE(game.WaitUntilRunning(20000)) << game.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Signal(signal);
    // A crash writes its dump and starts the box process before the game ends; under a
    // sanitizer on a loaded machine that takes well over the 20 s a plain build needs.
    int code = game.Wait(60000);
    if (errors) *errors = game.Errors();
    return code;
}

TEST(LogAndSettings, NormalExitWritesTheLogAndTheSettingsAndTheNextRunReadsThem) {
    CGameHome home;
    const fs::path settings = home.Path("config/Quillfern/Vortizen/Settings.ini");
    ASSERT_EQ(RunAndSignal(home, SIGTERM), 0);

    std::string text = ReadFile(settings);
    for (const char* line : {"\"DeveloperControls\"=dword:00000000\n", "\"StartLevel\"=\"Vortizen.lvl\"\n",
                             "\"Windowed\"=dword:00000001\n", "\"Gamma\"=dword:00000064\n",
                             "\"WindowLeft\"=dword:", "\"WindowRight\"=dword:", "\"WindowBottom\"=dword:"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The terrain layout goes into its own section.
    EXPECT_NE(text.find("[Terrain]\n\"WorldUnitsPerTileX\"=dword:00000032\n"), std::string::npos) << text;
    std::string log = ReadFile(home.WorkFolder() / "Logs" / "Log.log");
    EXPECT_EQ(log.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LogEntries>", 0), 0u) << log;
    EXPECT_NE(log.find("\r\n  <Generic>"), std::string::npos) << log;

    // Values changed between runs are read at start-up and written back at exit,
    // clamped where the engine clamps them; a bad rectangle gives the default window.
    auto set = [&](const std::string& name, const std::string& value) {
        std::regex re("\"" + name + "\"=dword:[0-9A-F]+");
        text = std::regex_replace(text, re, "\"" + name + "\"=dword:" + value);
    };
    set("Gamma", "00000096");
    set("TextureQuality", "00000001");
    set("WindowLeft", "00000200");
    set("WindowRight", "00000200");
    set("SoundVolume", "00000032");
    WriteFile(settings, text);
    ASSERT_EQ(RunAndSignal(home, SIGINT), 0);

    std::string after = ReadFile(settings);
    for (const char* line : {"\"Gamma\"=dword:00000096\n", "\"TextureQuality\"=dword:00000001\n",
                             "\"SoundVolume\"=dword:00000041\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    EXPECT_EQ(after.find("\"WindowLeft\"=dword:00000200"), std::string::npos) << after;
    log = ReadFile(home.WorkFolder() / "Logs" / "Log.log");
    EXPECT_NE(log.find("<Error>Bad window coords loaded from registry. Built default window.</Error>"),
              std::string::npos)
        << log;
    bool errorsBox = false;
    for (const SBoxRecord& box : home.Boxes())
        if (box.caption == "Error(s) Logged." && box.text.find("Bad window coords") != std::string::npos)
            errorsBox = true;
    EXPECT_TRUE(errorsBox);
}

TEST(LogAndSettings, CrashWritesOneDumpAndSavesNothing) {
    CGameHome home;
    const fs::path settings = home.Path("config/Quillfern/Vortizen/Settings.ini");
    const std::string before = "[Global Settings]\n\"Windowed\"=dword:00000001\n\"Gamma\"=dword:00000050\n";
    WriteFile(settings, before);

    std::string errors;
    EXPECT_EQ(RunAndSignal(home, SIGSEGV, &errors), 1) << errors;

    std::vector<std::string> dumps;
    for (auto& e : fs::directory_iterator(home.WorkFolder()))
        if (e.path().filename().string().rfind("CrashDump", 0) == 0)
            dumps.push_back(e.path().filename().string());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(std::regex_match(dumps[0], std::regex(R"(CrashDump \d\d-\d\d-\d{4} \d\d-\d\d-\d\d\.dmp)")))
        << dumps[0];
    std::string dump = ReadFile(home.WorkFolder() / dumps[0]);
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)"), std::string::npos);
    EXPECT_NE(dump.find("Backtrace:"), std::string::npos);

    EXPECT_FALSE(fs::exists(home.WorkFolder() / "Logs" / "Log.log"));
    EXPECT_EQ(ReadFile(settings), before);
    // The crash box comes from the game started again once the crashed one is gone.
    auto boxes = home.Boxes();
    for (int i = 0; i < 200 && boxes.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        boxes = home.Boxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Orvanta Game Engine");
    EXPECT_NE(boxes[0].text.find("Please attach the file: " + dumps[0]), std::string::npos) << boxes[0].text;
}

}  // namespace

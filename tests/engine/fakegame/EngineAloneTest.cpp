// The engine linked with the fake game alone (no game/ code in this program):
// it starts, loads the fake game's level, draws frames, quits and shuts down,
// calling the game only through GameInterface.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FakeGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// The data set's entries linked into the test's working folder (the engine's
// effects, textures and fonts), with a level folder of the fake game's own.
void MakeDataFolder(const TempHome& home) {
    for (const auto& e : fs::directory_iterator(VORTIZEN_DATA_DIR))
        if (e.path().filename() != "Levels" && e.path().filename() != "Logs")
            fs::create_symlink(e.path(), home.Root() / "work" / e.path().filename());
    home.Write("work/Levels/FakeGame.lvl",
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Level>\n  <MusicManager/>\n</Level>\n");
}

size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

}  // namespace

TEST(EngineAlone, RunsTheFakeGameFromStartToShutDown) {
    TempHome home;
    MakeDataFolder(home);
    std::vector<SBoxRecord> boxes;
    SetBoxPolicy([&](const SBoxRecord& box) {
        boxes.push_back(box);
        return DefaultBoxAnswer(box.type);
    });
    FakeGameCalls.clear();

    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    SetBoxPolicy(nullptr);

    for (const SBoxRecord& b : boxes) ADD_FAILURE() << "box \"" << b.caption << "\": " << b.text;
    const std::vector<std::string>& calls = FakeGameCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw"), FAKE_GAME_FRAMES);
    for (const char* once : {"LoadGameSettings", "CreateMusicManager", "OnLevelLoaded", "StartNetworking",
                             "SaveGameSettings", "StopNetworking"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), once), 1) << once;
    // Start-up, the level header, the network start, frames, then the shut-down.
    EXPECT_LT(IndexOf(calls, "LoadGameSettings"), IndexOf(calls, "CreateMusicManager"));
    EXPECT_LT(IndexOf(calls, "CreateMusicManager"), IndexOf(calls, "OnLevelLoaded"));
    EXPECT_LT(IndexOf(calls, "OnLevelLoaded"), IndexOf(calls, "StartNetworking"));
    EXPECT_LT(IndexOf(calls, "StartNetworking"), IndexOf(calls, "draw"));
    EXPECT_LT(IndexOf(calls, "draw"), IndexOf(calls, "SaveGameSettings"));
    EXPECT_LT(IndexOf(calls, "SaveGameSettings"), IndexOf(calls, "StopNetworking"));
    EXPECT_EQ(StartLevel, "FakeGame.lvl");

    // Start-up filled the hook table once: the game's functions in their slots,
    // the engine's empty frame hook, every other slot empty.
    const struct {
        int slot;
        EngineHook hook;
    } filled[] = {
        {HOOK_START_NETWORKING, StartNetworking}, {HOOK_STOP_NETWORKING, StopNetworking},
        {HOOK_LEVEL_LOADED, OnLevelLoaded},       {HOOK_INPUT_DISPATCH, KeepAliveHook},
        {HOOK_DEACTIVATE, MuteMusic},             {HOOK_ACTIVATE, RestoreMusicVolume},
    };
    for (int slot = 0; slot < ENGINE_HOOK_COUNT; ++slot) {
        const auto it = std::find_if(std::begin(filled), std::end(filled), [&](auto& f) { return f.slot == slot; });
        if (it != std::end(filled))
            EXPECT_EQ(EngineHooks[slot], it->hook) << "slot " << slot;
        else if (slot == HOOK_FRAME)
            EXPECT_NE(EngineHooks[slot], nullptr) << "the engine's empty frame hook";
        else
            EXPECT_EQ(EngineHooks[slot], nullptr) << "slot " << slot;
    }
}

class EngineAloneTools : public ObjectWorld {};

// The engine's tool factory asks the game first and builds its own tools when
// the game has none of the type.
TEST_F(EngineAloneTools, FactoryAsksTheGameFirst) {
    FakeGameCalls.clear();
    CreateTool(SToolRequest{FAKE_TOOL_TYPE, nullptr});
    EXPECT_NE(FindTool(FAKE_TOOL_TYPE), nullptr);
    EXPECT_EQ(FakeGameCalls, std::vector<std::string>{"CreateGameTool"});
    CreateTool(SToolRequest{TOOL_GUI, nullptr});
    EXPECT_NE(FindTool(TOOL_GUI), nullptr);
    ClearBoxRecord();
    SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
    CreateTool(SToolRequest{FAKE_TOOL_TYPE + 1, nullptr});
    SetBoxPolicy(nullptr);
    const std::vector<SBoxRecord> boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown Tool");
}

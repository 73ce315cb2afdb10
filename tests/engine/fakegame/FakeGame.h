#pragma once
// The least game the engine links with: every function of GameInterface.h,
// each writing its name to a log a test reads. Its start level is
// "FakeGame.lvl"; after three drawn frames it asks the window to quit.

#include <cstdint>
#include <string>
#include <vector>

// Each call of the game's functions, in order ("LoadGameSettings", "draw", ...).
extern std::vector<std::string> FakeGameCalls;

// A tool type only this game makes (CreateGameTool answers 1 for it).
constexpr int32_t FAKE_TOOL_TYPE = 4000;

// The number of DrawGameLayer calls after which the game posts its quit.
constexpr int FAKE_GAME_FRAMES = 3;

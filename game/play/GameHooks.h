#pragma once
// The game's side of the engine's calls: the level-header hook, the game's tool
// factory, the game's draw pass, the pause toggle, the cursor rule, the
// statistics overlay's pool counts and the changed-file function. Main thread.

#include <cstddef>
#include <cstdint>

class CCamera;
struct SToolRequest;

// Fills every slot of the board hooks (BoardHooks.h) from their owners, once at
// the game's start-up (LoadGameSettings), before any board piece exists. The
// high-score table's and pause menu's makers come with those screens.
void InstallBoardHooks();

// Hook slot 17, after the level header: the theme colours into GUIFrameColor and
// GUITextColor, the achievements and trap scripts read, the first fade-in from
// black over one second, the intro screen.
void OnLevelLoaded();

// The game's tool factory, asked first by CreateTool: builds the game's tool of
// the request's type (it joins the tool list under its owner) and answers 1;
// 0 for any other type, which the engine then builds itself.
int CreateGameTool(const SToolRequest& request);

// A game tool's maker; null until that tool exists.
using GameToolMaker = void (*)(const SToolRequest& request);
struct SGameToolType {
    int32_t type;
    GameToolMaker make;
};
// The game's tool types with their makers.
const SGameToolType* GetGameToolTypes(int* count);

// The game's draw pass for a camera, in its fixed order; with the pause menu or
// the options up only the background, the board frame, the ship, the eye, the
// pickups, bombs and explosions are drawn. Texture stages 0 and 1 address with
// clamp while it runs and go back to wrap after.
void DrawGameLayer(CCamera* camera);

// Pause menu present: resume when it is up, else pause. Always 1.
int TogglePause();

// Hidden during play (the board frame up, no message box, pause menu, high-score
// table or options), and while a movie or the credits are up.
bool IsCursorVisible();

// For a pooled game class, rewrites the label (a buffer of `size` bytes, at most
// 260) as "label (activeA/peakP)"; any other type leaves it unchanged.
void AppendPoolCounts(uint32_t objectType, char* label, size_t size);

// A changed ".xml" file (any case): the trap scripts read again, and the credits
// made anew at the same scroll position when they are up.
void OnGameFileChanged(const char* path);

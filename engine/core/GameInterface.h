#pragma once
// The game as the engine sees it: every function the engine calls in the game it
// is linked with. The engine declares them here and never includes a game
// header; the game defines every one of them (a second game linked with the
// engine defines its own, tests/engine/fakegame shows the least one can do).
// All are called on the main thread.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

class CCamera;
class XMLNode;
struct SToolRequest;

// ---- Start-up and shut-down (EngineInit, ShutdownEngine) ----

// Reads the game's own settings after the engine's, and may override the
// engine's render settings (RenderFlags, ShadowMode, ShaderMode). Answers the
// start level's file name (owned by the game, alive for the run); null or ""
// for none.
const char* LoadGameSettings();
// Writes the game's settings, once, at a normal shut-down.
void SaveGameSettings();

// ---- The hook table (EngineHooks, Engine.h): EngineInit puts these in their
// slots; every other slot stays empty ----

// HOOK_START_NETWORKING: once before the message loop starts.
void StartNetworking();
// HOOK_STOP_NETWORKING: at shut-down, after SaveGameSettings.
void StopNetworking();
// HOOK_LEVEL_LOADED: the level loader has read a level header.
void OnLevelLoaded();
// HOOK_INPUT_DISPATCH: before each input event is dispatched to the tools.
void KeepAliveHook();
// HOOK_DEACTIVATE and HOOK_ACTIVATE: the window lost (or was minimised) and
// regained the focus.
void MuteMusic();
void RestoreMusicVolume();

// ---- Called by name ----

// The main loop, every frame after the timers: the game's per-frame work that
// runs before the frame-move pass.
void UpdateOrphanTimer();
void ShowNextAchievement();

// The window procedure's WM_SOCKET: the low word of the parameter is the
// socket event, the high word the error.
void OnSocketMessage(LPARAM lParam);

// Asked first by CreateTool: builds the game's tool of the request's type (it
// joins the tool list under its owner) and answers 1; 0 for a type that is not
// the game's, which the engine then builds itself.
int CreateGameTool(const SToolRequest& request);

// The scene render, for each camera after the transparent chain: the game's
// own drawing. Render states left as found.
void DrawGameLayer(CCamera* camera);

// The GUI tool's and the third-person camera tool's pause action: pauses a
// running game or resumes a paused one. Answers 1 when the action is consumed.
int TogglePause();

// The program's cursor, every frame: whether the mouse cursor shows.
bool IsCursorVisible();

// The statistics overlay, for each line: the game may rewrite the label of
// one of its object types (a buffer of `size` bytes, at most 260) with more
// detail; any other type leaves it unchanged.
void AppendPoolCounts(uint32_t objectType, char* label, size_t size);

// The level header's "MusicManager" element: the game makes its music manager
// from it.
void CreateMusicManager(const XMLNode& node);

// The dropped-file and changed-file handlers: the game's tuning file is read
// again.
void LoadSettingsFile();
// The changed-file handler, before the engine reloads by extension: the game's
// part for a changed file (a path as the file watcher gives it).
void OnGameFileChanged(const char* path);

#pragma once
// The game's side of the engine's calls (declared in engine/core/GameInterface.h
// and defined in GameHooks.cpp: the level-header hook, the game's tool factory,
// the game's draw pass, the pause toggle, the cursor rule, the statistics
// overlay's pool counts and the changed-file function), and the tables the
// game fills at its start-up. Main thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/GameInterface.h"

class CQuadCache;
class SPacketBase;
struct SToolRequest;

// One message on the server socket; false when it cannot be sent (offline).
bool SendPacketToServer(const SPacketBase& packet);
// The client holds a server socket.
bool HasServerSocket();
// The main window is the foreground window.
bool IsMainWindowInFront();

// The game's draw pass, item by item, for the board pieces built in play.
void DrawBoardTilesLayer();
void DrawSpheres();
void DrawSphereShapes();
void DrawSpawnPortals();
void DrawGameEye();
void DrawMatchOverlays();
// The spike trap's opening eye, over the spheres.
void DrawSpikeTrapEye();

// Fills every slot of the board hooks (BoardHooks.h) from their owners, once at
// the game's start-up (LoadGameSettings), before any board piece exists. The
// high-score table's and pause menu's makers come with those screens.
void InstallBoardHooks();

// A game tool's maker: the tool joins the tool list under the request's owner.
using GameToolMaker = void (*)(const SToolRequest& request);
struct SGameToolType {
    int32_t type;
    GameToolMaker make;
};
// The game's tool types with their makers.
const SGameToolType* GetGameToolTypes(int* count);

// Keeps the game layer's unchanged quads (DrawGameLayer); its last frame tells the tests.
extern CQuadCache GameLayerCache;

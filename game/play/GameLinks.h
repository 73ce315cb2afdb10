#pragma once
// What the game's hooks reach in screens and play objects that live elsewhere:
// the front end's screens, the music manager, the socket layer and the drawing
// of each kind of play object. The hooks call them only through the table
// `GameLinks`, whose entries start as the functions below (tests put recorders
// in). Until its owner builds one, each function is a stand-in in
// GameLinkStubs.cpp; the owner defines it in its own file and deletes the
// stand-in in the same change. Main thread.

#include <cstdint>
#include <string>

#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIBackground.h"
#include "game/online/Connection.h"
#include "game/play/Beam.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUIWeapon.h"
#include "game/play/Orb.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Trap.h"

class CGUIBase;
class SPacketBase;

// ---- The server (the network client's socket layer) ----
// One message on the server socket; false when it cannot be sent (offline).
bool SendPacketToServer(const SPacketBase& packet);
// The client holds a server socket.
bool HasServerSocket();

// ---- Screens: each answers the screen, or null while it does not exist ----
CGUIBase* FindPauseMenu();
CGUIBase* FindOptionsScreen();
CGUIBase* FindHighScoreTable();
CGUIBase* FindIntroScreen();
CGUIBase* FindStoryIntro();
CGUIBase* FindStoryOutro();
CGUIBase* FindCreditsScreen();
CGUIBase* FindShip();
// The main window is the foreground window.
bool IsMainWindowInFront();
// The game manager's message box is shown.
bool IsGameManagerMessageShown();
void PauseGame();
void ResumeGame();
// The intro movie screen (made once at the level load).
void CreateIntroScreen();
// The credits screen: its scroll position, and making it anew (reading its file).
float GetCreditsScroll();
void SetCreditsScroll(float scroll);
void ShowCredits();

// ---- The game's draw pass, item by item ----
void RenderMainMenuBoard();
void DrawShip();
void DrawSpheres();
void DrawSphereShapes();
void DrawSpawnPortals();
void DrawGameEye();
void DrawMatchOverlays();
// The spike trap's opening eye, over the spheres.
void DrawSpikeTrapEye();
void DrawBoardTilesLayer();

struct SGameLinks {
    bool (*sendPacket)(const SPacketBase&) = SendPacketToServer;
    bool (*hasServerSocket)() = HasServerSocket;

    CGUIBase* (*pauseMenu)() = FindPauseMenu;
    CGUIBase* (*optionsScreen)() = FindOptionsScreen;
    CGUIBase* (*highScoreTable)() = FindHighScoreTable;
    CGUIBase* (*introScreen)() = FindIntroScreen;
    CGUIBase* (*storyIntro)() = FindStoryIntro;
    CGUIBase* (*storyOutro)() = FindStoryOutro;
    CGUIBase* (*creditsScreen)() = FindCreditsScreen;
    CGUIBase* (*ship)() = FindShip;
    bool (*mainWindowInFront)() = IsMainWindowInFront;
    bool (*gameManagerMessageShown)() = IsGameManagerMessageShown;
    void (*pauseGame)() = PauseGame;
    void (*resumeGame)() = ResumeGame;
    void (*createIntro)() = CreateIntroScreen;
    float (*getCreditsScroll)() = GetCreditsScroll;
    void (*setCreditsScroll)(float) = SetCreditsScroll;
    void (*showCredits)() = ShowCredits;

    // In the order DrawGameLayer calls them.
    void (*drawBackground)() = DrawBackground;
    void (*renderMainMenuBoard)() = RenderMainMenuBoard;
    void (*drawBoard)() = DrawBoard;
    void (*drawTiles)() = DrawBoardTilesLayer;
    void (*drawBeamMarks)() = DrawBeamMarks;
    void (*drawShip)() = DrawShip;
    void (*drawTenticles)() = CGUITenticle::DrawAll;
    void (*drawTenticleTints)() = CGUITenticle::DrawAllTints;
    void (*drawSpheres)() = DrawSpheres;
    void (*drawWeapons)() = DrawWeapons;
    void (*drawSphereShapes)() = DrawSphereShapes;
    void (*drawSpawnPortals)() = DrawSpawnPortals;
    void (*drawTrapEyes)() = DrawTrapEyes;
    void (*drawEye)() = DrawGameEye;
    void (*drawMatchOverlays)() = DrawMatchOverlays;
    void (*drawSpikes)() = CGUISpike::DrawAll;
    void (*drawOrbs)() = DrawOrbs;
    void (*drawBeams)() = CGUIBeam::DrawAll;
    void (*drawSpikeTrapEye)() = DrawSpikeTrapEye;
    void (*drawReticle)() = DrawReticle;
    void (*drawPickups)() = DrawPickups;
    void (*drawBombs)() = DrawBombs;
    void (*drawExplosions)() = DrawExplosions;
    void (*drawCatalyticExplosions)() = DrawCatalyticExplosions;
    void (*drawShipExplosions)() = DrawShipExplosions;
};

extern SGameLinks GameLinks;

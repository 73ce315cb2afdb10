#pragma once
// What the game's hooks (GameHooks.cpp) reach in the front end's screens, the
// socket layer and the drawing of each kind of play object. The hooks call them
// only through the table `GameLinks`; the game fills it once, in
// DefaultGameLinks (GameHooks.cpp), and tests put recorders in and restore it
// from there. Main thread.

class CGUIBase;
class SPacketBase;

struct SGameLinks {
    bool (*sendPacket)(const SPacketBase&) = nullptr;
    bool (*hasServerSocket)() = nullptr;

    CGUIBase* (*pauseMenu)() = nullptr;
    CGUIBase* (*optionsScreen)() = nullptr;
    CGUIBase* (*highScoreTable)() = nullptr;
    CGUIBase* (*introScreen)() = nullptr;
    CGUIBase* (*storyIntro)() = nullptr;
    CGUIBase* (*storyOutro)() = nullptr;
    CGUIBase* (*creditsScreen)() = nullptr;
    CGUIBase* (*ship)() = nullptr;
    bool (*mainWindowInFront)() = nullptr;
    bool (*gameManagerMessageShown)() = nullptr;
    void (*pauseGame)() = nullptr;
    void (*resumeGame)() = nullptr;
    void (*createIntro)() = nullptr;
    float (*getCreditsScroll)() = nullptr;
    void (*setCreditsScroll)(float) = nullptr;
    void (*showCredits)() = nullptr;

    // In the order DrawGameLayer calls them.
    void (*drawBackground)() = nullptr;
    void (*renderMainMenuBoard)() = nullptr;
    void (*drawBoard)() = nullptr;
    void (*drawTiles)() = nullptr;
    void (*drawBeamMarks)() = nullptr;
    void (*drawShip)() = nullptr;
    void (*drawTenticles)() = nullptr;
    void (*drawTenticleTints)() = nullptr;
    void (*drawSpheres)() = nullptr;
    void (*drawWeapons)() = nullptr;
    void (*drawSphereShapes)() = nullptr;
    void (*drawSpawnPortals)() = nullptr;
    void (*drawTrapEyes)() = nullptr;
    void (*drawEye)() = nullptr;
    void (*drawMatchOverlays)() = nullptr;
    void (*drawSpikes)() = nullptr;
    void (*drawOrbs)() = nullptr;
    void (*drawBeams)() = nullptr;
    void (*drawSpikeTrapEye)() = nullptr;
    void (*drawReticle)() = nullptr;
    void (*drawPickups)() = nullptr;
    void (*drawBombs)() = nullptr;
    void (*drawExplosions)() = nullptr;
    void (*drawCatalyticExplosions)() = nullptr;
    void (*drawShipExplosions)() = nullptr;
};

// The game's functions, every slot filled.
extern const SGameLinks DefaultGameLinks;
// The table the game's hooks call; starts as DefaultGameLinks.
extern SGameLinks GameLinks;

#pragma once
// The sprite players of the board pieces and their drawing: fills the sprite
// slots of BoardHooks (exists, aspects, frame count, draw) with sprite
// sequencers drawn as screen quads. The players are shared by file name,
// created without a parent, not looping and set not playing (the pieces set
// their phases before drawing), except the gauge ring, which loops and plays.
// Main thread (the loader's steps run on its worker while the main thread waits).

enum BoardSpriteGroup : int {
    BOARD_SPRITES_TILES = 0,    // "EmptyHexNode.spr", "DangerZonePulse.spr"
    BOARD_SPRITES_SPHERES = 1,  // the 21 sphere sprites
    BOARD_SPRITES_EYE = 2,      // the eye's five
    BOARD_SPRITES_PORTAL = 3,   // "veskSpawn.spr"
};

class CSpriteSequencer;
struct FRECT;
struct SColor;

// Draws a player's current frame over the rectangle, tinted, rotated by
// `angle` radians about its centre, with the screen fade (technique 36).
// Null: nothing.
void DrawSequencer(CSpriteSequencer* sprite, const FRECT& rect, const SColor& tint, float angle);

// Makes every player of a group again (an existing one without a parent is
// deleted first; one that has a parent is left alone) and installs the hooks.
void CreateBoardSprites(BoardSpriteGroup group);
// The two shared tile sprites; a step of the game loader.
void CreateTileSprites();

// Fills the sprite slots of the board hooks (InstallBoardHooks).
void InstallBoardSpriteHooks();

#pragma once
// CGUIBoardTile: one of the 246 places of the board, a child of the eye. It
// places itself from the eye's rectangle, fades in while a sphere rests on or
// next to it, runs the danger-zone rule and its timer, and is drawn by the
// game's draw pass. A resting sphere and an open spawn portal are its children.
// BoardTiles holds every tile by place. Main thread (built on the game loader's
// thread while the main thread only draws the loading screen).

#include <cstdint>

#include "engine/gui/GUIBase.h"
#include "game/play/BoardGrid.h"

class CGUISphere;
class CGUISpawn;

class CGUIBoardTile : public CGUIBase {
public:
    CGUIBoardTile(CGUIBase* eye, int column, int row, BoardTileKind kind);
    // Clears the tile's BoardTiles entry.
    ~CGUIBoardTile() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_BOARD_TILE; }
    void RestoreDeviceObjects() override;
    // A tile never becomes the hover object.
    void HitTest() override {}

    // The sphere resting on the tile: where a fading sphere still waits for its
    // deletion under a sphere that landed after it, the newer one. Null if none.
    CGUISphere* GetSphere() const;
    // The oldest sphere child (the one that is drawn first), or null.
    CGUISphere* GetFirstSphere() const;
    // The open spawn portal, or null.
    CGUISpawn* GetSpawn() const;
    Vector2 GetCentre() const { return RectCentre(rect); }
    // Tile index 0..245 in walk order.
    int GetTileIndex() const { return BoardTileIndex(row, column); }

    int16_t column = 0;
    int16_t row = 0;
    BoardTileKind kind = BoardTileKind::Open;
    SColor color{1, 1, 1, 0};  // alpha: the current alpha
    float TargetAlpha = 0;
    float DangerStartTime = 0;  // GUI-timer seconds; 0 while no danger runs
    float OffsetX = 0;
    float OffsetY = 0;
};

// Every tile by place, null where there is none.
extern CGUIBoardTile* BoardTiles[BOARD_ROWS][BOARD_COLUMNS];
inline CGUIBoardTile* BoardTileAt(int tile) {
    const SBoardPlace& p = BoardPlace(tile);
    return BoardTiles[p.row][p.column];
}

// Creates every tile of the layout as a child of the eye.
void BuildBoardGrid(CGUIBase* eye);
// The tile's rectangle from the eye's; only while its parent is the eye.
void LayoutBoardTile(CGUIBoardTile* tile);
// Draws every active tile, column by column; the game's draw pass.
void DrawBoardTiles();
// The searches over the tiles (ties: the tile met first); null when none qualifies.
CGUIBoardTile* FindNearestTile(Vector2 point);
CGUIBoardTile* FindNearestEmptyTile(Vector2 point);  // neither sphere nor portal
CGUIBoardTile* FindNearestFreeTile(Vector2 point);   // no sphere, or a fading one
bool IsPointOnBoard(Vector2 point);
bool HasSphereNeighbour(CGUIBoardTile* tile);
// Restarts every danger-zone timer; when the ship dies.
void ResetDangerTimers();

#pragma once
// The board's fixed hexagonal layout: 246 tiles on 17 rows by 19 columns around
// the eye, their kinds, their six neighbours and where each one sits relative to
// the eye. Plain data and pure functions: no window, device or object needed.
//
// Tiles are numbered 0..245 in the board's walk order: column by column from
// column 0, rows 0..16 within a column. Every search and rule that visits the
// tiles uses this order, so ties always go to the tile met first.

#include <cstdint>

#include "engine/core/CoreTypes.h"

constexpr int BOARD_ROWS = 17;
constexpr int BOARD_COLUMNS = 19;
constexpr int BOARD_TILE_COUNT = 246;
// The eye's centre lies on this place (which holds no tile).
constexpr int BOARD_EYE_ROW = 8;
constexpr int BOARD_EYE_COLUMN = 9;
// Tile width as a share of the eye's width.
constexpr float BOARD_TILE_WIDTH_PER_EYE = 0.33333334f;

enum class BoardTileKind : int32_t {
    Open = 0,        // ordinary place
    InnerRing = 1,   // the ring just inside the danger zone
    DangerZone = 2,  // the outer ring
    Anchor = 3,      // around the eye; the orphan test starts here
};

struct SBoardPlace {
    int16_t column = 0;
    int16_t row = 0;
    BoardTileKind kind = BoardTileKind::Open;
    // Centre from the eye's centre: in tile widths across, tile heights down.
    float offsetX = 0;
    float offsetY = 0;
    // Neighbour tile indexes in the fixed test order; the first neighbourCount
    // entries are valid (places off the grid or without a tile are left out).
    int16_t neighbours[6] = {-1, -1, -1, -1, -1, -1};
    int16_t neighbourCount = 0;
};

// Layout value of a place: 0 no tile, 1..4 a tile of kind value - 1; 0 off the grid.
int BoardLayoutValue(int row, int column);
// Tile index at a place, or -1 where there is no tile (or off the grid).
int BoardTileIndex(int row, int column);
// The place of tile 0..245.
const SBoardPlace& BoardPlace(int tile);

// The aspect (width / height) used for a tile or sprite frame: a missing
// texture (aspect 0) or a nonsensical one counts as square, so no rectangle
// ever becomes infinite.
float SafeAspect(float aspect);
// Tile width and height for an eye rectangle and the empty-tile texture aspect.
float BoardTileWidth(const FRECT& eye);
float BoardTileHeight(const FRECT& eye, float textureAspect);
// The rectangle of a tile for an eye rectangle and the empty-tile texture aspect.
FRECT BoardTileRect(const FRECT& eye, float textureAspect, int tile);

// Mid-point of a rectangle.
inline Vector2 RectCentre(const FRECT& r) { return {(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}; }
// Inclusive on all four edges.
inline bool PointInFRect(const Vector2& p, const FRECT& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
inline float DistanceSquared(const Vector2& a, const Vector2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

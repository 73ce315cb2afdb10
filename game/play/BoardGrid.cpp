/*
 * Turns a text layout into tables of tiles, centres and neighbours, built once on first use. The
 * lookup functions read these tables, and the rectangle functions scale the stored offsets by the
 * size of the eye. Everything is constant after construction, so results depend only on the
 * arguments.
 */
#include "game/play/BoardGrid.h"

#include <cmath>

namespace {

// Rows 0..16, columns 0..18: 0 no tile, 1 Open, 2 InnerRing, 3 DangerZone, 4 Anchor.
const char* const kLayout[BOARD_ROWS] = {
    "0000000303030000000",  //
    "0000033232323300000",  //
    "0003322121212233000",  //
    "0032211111111122300",  //
    "0332111111111112330",  //
    "0321111111111111230",  //
    "3221111114111111223",  //
    "3211111440441111123",  //
    "3211111400041111123",  //
    "3211111400041111123",  //
    "3211111144411111123",  //
    "3321111111111111233",  //
    "0322111111111112230",  //
    "0032111111111112300",  //
    "0033221111111223300",  //
    "0000332222222330000",  //
    "0000003333333000000",  //
};

// (row change, column change) in the fixed test order, by column parity.
const int kEvenColumnSteps[6][2] = {{-1, -1}, {0, -1}, {-1, 0}, {+1, 0}, {-1, +1}, {0, +1}};
// Odd columns sit half a tile lower, so in the columns beside them they touch rows r and r + 1,
// where even columns touch r - 1 and r.
const int kOddColumnSteps[6][2] = {{0, -1}, {+1, -1}, {-1, 0}, {+1, 0}, {0, +1}, {+1, +1}};

struct SBoardTables {
    int16_t index[BOARD_ROWS][BOARD_COLUMNS];
    SBoardPlace places[BOARD_TILE_COUNT];
    int count = 0;

    SBoardTables() {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            for (int r = 0; r < BOARD_ROWS; ++r) {
                // Reads the layout directly. Calling BoardTileIndex here would enter Tables()
                // again while its static object is still being built.
                int v = BoardLayoutValue(r, c);
                index[r][c] = -1;
                if (v == 0 || count >= BOARD_TILE_COUNT) continue;
                SBoardPlace& p = places[count];
                p.column = static_cast<int16_t>(c);
                p.row = static_cast<int16_t>(r);
                p.kind = static_cast<BoardTileKind>(v - 1);
                // Columns are 0.75 of a tile apart, so neighbouring hexagons interlock. Both
                // offsets come to 0 at column 9, row 8, the eye's place.
                p.offsetX = 0.75f * c - 6.75f;
                p.offsetY = ((c & 1) ? r + 0.5f : static_cast<float>(r)) - 8.5f;
                index[r][c] = static_cast<int16_t>(count++);
            }
        }
        // A second pass is needed because neighbours can have higher numbers than the tile itself.
        // Tile 0, at row 6 of column 0, gets 1, 7 and 8.
        for (int i = 0; i < count; ++i) {
            SBoardPlace& p = places[i];
            const int(*steps)[2] = (p.column & 1) ? kOddColumnSteps : kEvenColumnSteps;
            for (int k = 0; k < 6; ++k) {
                int r = p.row + steps[k][0], c = p.column + steps[k][1];
                if (r < 0 || r >= BOARD_ROWS || c < 0 || c >= BOARD_COLUMNS || index[r][c] < 0) continue;
                p.neighbours[p.neighbourCount++] = index[r][c];
            }
        }
    }
};

const SBoardTables& Tables() {
    static const SBoardTables tables;
    return tables;
}

}  // namespace

int BoardLayoutValue(int row, int column) {
    if (row < 0 || row >= BOARD_ROWS || column < 0 || column >= BOARD_COLUMNS) return 0;
    return kLayout[row][column] - '0';
}

int BoardTileIndex(int row, int column) {
    if (row < 0 || row >= BOARD_ROWS || column < 0 || column >= BOARD_COLUMNS) return -1;
    return Tables().index[row][column];
}

// There is no range check, so a -1 from BoardTileIndex must be filtered out first.
const SBoardPlace& BoardPlace(int tile) { return Tables().places[tile]; }

float SafeAspect(float aspect) {
    // PORT: a sprite without a texture answers 0; dividing by it made infinite
    // rectangles. Such a frame is treated as square.
    return (std::isfinite(aspect) && aspect > 0) ? aspect : 1.0f;
}

float BoardTileWidth(const FRECT& eye) { return (eye.right - eye.left) * BOARD_TILE_WIDTH_PER_EYE; }

float BoardTileHeight(const FRECT& eye, float textureAspect) {
    return BoardTileWidth(eye) / SafeAspect(textureAspect);
}

FRECT BoardTileRect(const FRECT& eye, float textureAspect, int tile) {
    const SBoardPlace& p = BoardPlace(tile);
    float w = BoardTileWidth(eye);
    float h = BoardTileHeight(eye, textureAspect);
    Vector2 eyeCentre = RectCentre(eye);
    // With an eye 300 wide and an aspect of 1.25 a tile is 100 x 80; tile 0, with offsets -6.75
    // and -2.5, is centred 675 left of and 200 above the eye's centre.
    float cx = w * p.offsetX + eyeCentre.x;
    float cy = h * p.offsetY + eyeCentre.y;
    return {cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f};
}

/*
 * Checks the fixed hex board both as a table and as rectangles. The first tests walk the places by
 * row and column and compare layout values, tile numbers, kinds and neighbour lists with a hex
 * distance worked out here, so the tables are not checked against themselves. The later ones lay
 * tile rectangles about an eye rectangle and measure their centres and sizes. BoardTileIndex gives
 * the number that leads to a place or a rectangle, and the tests share no state.
 */
#include "game/play/BoardGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/play/Tuning.h"
#include "support/FakeBoardHost.h"

namespace {

// Cube distance between two places of the column-shifted hex grid (odd
// columns half a tile lower).
int HexDistance(int r1, int c1, int r2, int c2) {
    // Cube coordinates undo the column shift, and x + y + z stays 0. Place (5, 4) becomes (4, -7,
    // 3) and (5, 5) becomes (5, -8, 3), so they differ by 1, 1 and 0 and lie one step apart.
    auto cube = [](int r, int c, int& x, int& y, int& z) {
        x = c;
        z = r - (c - (c & 1)) / 2;
        y = -x - z;
    };
    int x1, y1, z1, x2, y2, z2;
    cube(r1, c1, x1, y1, z1);
    cube(r2, c2, x2, y2, z2);
    // Each step changes two of the three coordinates by one, so the largest difference is the
    // number of steps.
    return std::max({std::abs(x1 - x2), std::abs(y1 - y2), std::abs(z1 - z2)});
}

}  // namespace

TEST(BoardGrid, LayoutHoldsTheKindsAndCounts) {
    // A layout value is 0 where there is no tile, otherwise the kind plus one. The four counts
    // below add up to 246, which must also be BOARD_TILE_COUNT.
    int kinds[4] = {};
    int tiles = 0;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (int v = BoardLayoutValue(r, c)) {
                ++kinds[v - 1];
                ++tiles;
                EXPECT_EQ(BoardPlace(BoardTileIndex(r, c)).kind, static_cast<BoardTileKind>(v - 1));
            }
    EXPECT_EQ(tiles, BOARD_TILE_COUNT);
    EXPECT_EQ(kinds[0], 132);
    EXPECT_EQ(kinds[1], 48);
    EXPECT_EQ(kinds[2], 54);
    EXPECT_EQ(kinds[3], 12);
    // The eye's place and the six around it hold no tile.
    EXPECT_EQ(BoardTileIndex(BOARD_EYE_ROW, BOARD_EYE_COLUMN), -1);
    // Distance 0 or 1 covers the eye's own place and its six neighbours.
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (HexDistance(r, c, BOARD_EYE_ROW, BOARD_EYE_COLUMN) <= 1) {
                EXPECT_EQ(BoardTileIndex(r, c), -1);
            }
    // A row or column off the board must answer -1, which lets callers probe past the edge without
    // checking the range first.
    EXPECT_EQ(BoardTileIndex(-1, 0), -1);
    EXPECT_EQ(BoardTileIndex(0, BOARD_COLUMNS), -1);
}

// Both sides are sets of tile numbers. A ring place without a tile would put -1 into the ring,
// which the anchor set cannot contain, so the comparison would fail.
TEST(BoardGrid, AnchorsAreExactlyRingTwoAroundTheEye) {
    std::set<int> ring, anchors;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (HexDistance(r, c, BOARD_EYE_ROW, BOARD_EYE_COLUMN) == 2) ring.insert(BoardTileIndex(r, c));
    for (int t = 0; t < BOARD_TILE_COUNT; ++t)
        if (BoardPlace(t).kind == BoardTileKind::Anchor) anchors.insert(t);
    EXPECT_EQ(ring.size(), 12u);
    EXPECT_EQ(anchors, ring);
}

// Columns are the outer loop: numbers run down a column before they move to the next. The board
// searches settle ties by smaller column and then smaller row, which is the same order.
TEST(BoardGrid, TilesAreNumberedInWalkOrder) {
    int expected = 0;
    for (int c = 0; c < BOARD_COLUMNS; ++c)
        for (int r = 0; r < BOARD_ROWS; ++r)
            if (BoardLayoutValue(r, c)) {
                // Stops at the first wrong number, since the running count would put later tiles
                // out of step too.
                ASSERT_EQ(BoardTileIndex(r, c), expected);
                EXPECT_EQ(BoardPlace(expected).row, r);
                EXPECT_EQ(BoardPlace(expected).column, c);
                ++expected;
            }
}

TEST(BoardGrid, NeighboursAreAdjacentSymmetricAndConnected) {
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        const SBoardPlace& p = BoardPlace(t);
        int adjacent = 0;
        // Counts the neighbours by brute force over the whole board, so the stored count must
        // leave out places without a tile.
        for (int r = 0; r < BOARD_ROWS; ++r)
            for (int c = 0; c < BOARD_COLUMNS; ++c)
                if (BoardTileIndex(r, c) >= 0 && HexDistance(r, c, p.row, p.column) == 1) ++adjacent;
        EXPECT_EQ(p.neighbourCount, adjacent) << "tile " << t;
        for (int k = 0; k < p.neighbourCount; ++k) {
            const SBoardPlace& n = BoardPlace(p.neighbours[k]);
            EXPECT_EQ(HexDistance(n.row, n.column, p.row, p.column), 1);
            // Each neighbour must list this tile in return; a one-way link would make a flood fill
            // depend on where it starts.
            bool back = false;
            for (int j = 0; j < n.neighbourCount; ++j) back |= n.neighbours[j] == t;
            EXPECT_TRUE(back) << "tile " << t << " neighbour " << p.neighbours[k];
        }
    }
    // Flood fill from tile 0. A tile is marked when it is pushed, not when it is popped, so one
    // with several visited neighbours is still counted once.
    std::vector<bool> seen(BOARD_TILE_COUNT);
    std::vector<int> open{0};
    seen[0] = true;
    int reached = 1;
    while (!open.empty()) {
        const SBoardPlace& p = BoardPlace(open.back());
        open.pop_back();
        for (int k = 0; k < p.neighbourCount; ++k)
            if (!seen[p.neighbours[k]]) {
                seen[p.neighbours[k]] = true;
                ++reached;
                open.push_back(p.neighbours[k]);
            }
    }
    EXPECT_EQ(reached, BOARD_TILE_COUNT);
}

// The order depends on the column's parity: an even column touches rows r - 1 and r beside it, an
// odd one r and r + 1. From (0, 7) five offsets stay in range but three neighbours are expected,
// so gaps in the layout are dropped as well as rows off the board.
TEST(BoardGrid, NeighboursFollowTheFixedOrder) {
    // Even column 4, row 5: (-1,-1) (0,-1) (-1,0) (+1,0) (-1,+1) (0,+1).
    const SBoardPlace& even = BoardPlace(BoardTileIndex(5, 4));
    const int evenExpected[6] = {BoardTileIndex(4, 3), BoardTileIndex(5, 3), BoardTileIndex(4, 4),
                                 BoardTileIndex(6, 4), BoardTileIndex(4, 5), BoardTileIndex(5, 5)};
    ASSERT_EQ(even.neighbourCount, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(even.neighbours[k], evenExpected[k]);
    // Odd column 5, row 5: (0,-1) (+1,-1) (-1,0) (+1,0) (0,+1) (+1,+1).
    const SBoardPlace& odd = BoardPlace(BoardTileIndex(5, 5));
    const int oddExpected[6] = {BoardTileIndex(5, 4), BoardTileIndex(6, 4), BoardTileIndex(4, 5),
                                BoardTileIndex(6, 5), BoardTileIndex(5, 6), BoardTileIndex(6, 6)};
    ASSERT_EQ(odd.neighbourCount, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(odd.neighbours[k], oddExpected[k]);
    // A corner of the board keeps only the neighbours that exist.
    EXPECT_EQ(BoardPlace(BoardTileIndex(0, 7)).neighbourCount, 3);
}

TEST(BoardGrid, TilesSitAboutTheEye) {
    // An eye 300 wide gives tiles 100 wide, as a tile is a third of the eye.
    FRECT eye{350, 350, 650, 650};
    float a = CFakeBoardHost::kHexAspect;
    float w = BoardTileWidth(eye), h = BoardTileHeight(eye, a);
    EXPECT_NEAR(w, 100.0f, 1e-3f);
    EXPECT_NEAR(w / h, a, 1e-5f);
    // Rows 6 and 10 of the eye's column lie two rows from its centre: 6 + 0.5 - 8.5 = -2 and 10 +
    // 0.5 - 8.5 = 2 tile heights.
    Vector2 above = RectCentre(BoardTileRect(eye, a, BoardTileIndex(6, 9)));
    Vector2 below = RectCentre(BoardTileRect(eye, a, BoardTileIndex(10, 9)));
    EXPECT_NEAR(above.x, 500.0f, 1e-3f);
    EXPECT_NEAR(above.y, 500.0f - 2 * h, 1e-3f);
    EXPECT_NEAR(below.y, 500.0f + 2 * h, 1e-3f);
    FRECT r = BoardTileRect(eye, a, BoardTileIndex(0, 7));
    EXPECT_NEAR(r.right - r.left, w, 1e-3f);
    EXPECT_NEAR(r.bottom - r.top, h, 1e-3f);
    EXPECT_NEAR(RectCentre(r).x, 500.0f - 1.5f * w, 1e-3f);  // 0.75 x 7 - 6.75 = -1.5
    EXPECT_NEAR(RectCentre(r).y, 500.0f - 8.0f * h, 1e-3f);  // odd column: 0 + 0.5 - 8.5
}

TEST(BoardGrid, RegularHexagonsMakeARoundBoard) {
    // With the regular flat-topped aspect all six neighbours are equally far.
    FRECT eye{350, 350, 650, 650};
    float a = CFakeBoardHost::kHexAspect;
    // The height is the distance to the tile above or below. A sideways neighbour is 0.75 widths
    // across and half a height down: with width 100 and height 86.6, that is 75 and 43.3, again
    // 86.6 apart.
    float h = BoardTileHeight(eye, a);
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        Vector2 c = RectCentre(BoardTileRect(eye, a, t));
        const SBoardPlace& p = BoardPlace(t);
        for (int k = 0; k < p.neighbourCount; ++k) {
            Vector2 n = RectCentre(BoardTileRect(eye, a, p.neighbours[k]));
            EXPECT_NEAR(std::sqrt(DistanceSquared(c, n)), h, 1e-2f);
        }
    }
}

TEST(BoardGrid, EveryDangerTileIsWithinTheShipsReach) {
    // The ship circles the board centre (the eye's centre) at ShipPlacementRadius
    // of the board's width and is caught within 1.125 tile widths of a danger tile.
    float boardWidth = 1000.0f;
    float eyeHalf = boardWidth * Tuning.Board.CenterScale * 0.5f;
    FRECT eye{500 - eyeHalf, 500 - eyeHalf, 500 + eyeHalf, 500 + eyeHalf};
    float shipRadius = boardWidth * Tuning.Board.ShipPlacementRadius;
    float w = BoardTileWidth(eye);
    int danger = 0;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (BoardPlace(t).kind != BoardTileKind::DangerZone) continue;
        ++danger;
        Vector2 c = RectCentre(BoardTileRect(eye, CFakeBoardHost::kHexAspect, t));
        float fromCentre = std::sqrt(DistanceSquared(c, {500, 500}));
        // The ship comes nearest when it stands at the tile's own angle, where the gap is the
        // difference of the two radii. The absolute value covers tiles inside the ship's circle as
        // well as outside it.
        EXPECT_LT(std::fabs(fromCentre - shipRadius), 1.125f * w) << "tile " << t;
    }
    // Shows that the loop really tested the danger tiles and did not pass by skipping them.
    EXPECT_EQ(danger, 54);
}

TEST(BoardGrid, MissingTextureAspectGivesFiniteRectangles) {
    FRECT eye{350, 350, 650, 650};
    // The height is the width divided by the aspect, so an aspect of zero, below zero or not
    // finite is replaced by 1 and the tile becomes a 100 by 100 square.
    for (float bad : {0.0f, -2.0f, NAN, INFINITY}) {
        EXPECT_EQ(SafeAspect(bad), 1.0f);
        FRECT r = BoardTileRect(eye, bad, BoardTileIndex(0, 9));
        EXPECT_TRUE(std::isfinite(r.top) && std::isfinite(r.bottom));
        EXPECT_NEAR(r.bottom - r.top, 100.0f, 1e-3f);
    }
    EXPECT_EQ(SafeAspect(1.5f), 1.5f);
}

/*
 * Drives the board's rules against a fake host that holds the spheres, gauge and multiplier and
 * records each effect the rules ask for. A test places spheres, calls one rule and then reads the
 * host's lists of fades, deaths, scores and awards. The searches come first, then matches, weapon
 * areas and finally the sweep for spheres that no anchor holds. Matches also write to the global
 * MatchRecords, which has to be cleared before a test that counts them.
 */
#include "game/play/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/play/Tuning.h"
#include "support/FakeBoardHost.h"

namespace {

class BoardRulesTest : public ::testing::Test {
protected:
    // MatchRecords is global and outlives a test, while the tables below expect exactly one record
    // after a match.
    void SetUp() override { ClearMatchRecords(); }
    CFakeBoardHost host;
    // Keeps a reference to the host, so it must be declared after it: members are built in order
    // of declaration.
    CBoardRules rules{host};

    // True if the tile was faded for whatever reason; each entry of fades pairs a tile with its
    // match reason.
    bool Faded(int row, int column) const {
        int t = BoardTileIndex(row, column);
        return std::any_of(host.fades.begin(), host.fades.end(), [&](auto& f) { return f.first == t; });
    }
};

// A board whose tile centres are exact in float: square tiles 64 px wide.
class SquareBoardHost : public CFakeBoardHost {
public:
    SquareBoardHost() {
        // The eye is 608 - 416 = 192 wide, so a tile is 64. With aspect 1 columns are 48 apart and
        // the half row is 32, all whole numbers, so a midpoint is exactly as far from one tile as
        // from the other and ties are real.
        eye = {416, 416, 608, 608};
        aspect = 1.0f;
        // Runs after the new eye and aspect are set, because the tile rectangles are derived from
        // them.
        Layout();
    }
};

Vector2 Midpoint(const CFakeBoardHost& h, int a, int b) {
    Vector2 p = h.Centre(a), q = h.Centre(b);
    return {(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f};
}

}  // namespace

// ---- searches ----

TEST(BoardSearch, TiesGoToTheSmallerColumnThenTheSmallerRow) {
    // Needs the exact centres of the square board; with rounded ones the nearer tile would win by
    // chance and the tie rule would go untested.
    SquareBoardHost h;
    // Same column: rows 3 and 4 of column 4.
    EXPECT_EQ(FindNearestTile(h, Midpoint(h, h.At(3, 4), h.At(4, 4))), h.At(3, 4));
    // Neighbours in two columns: (5, 4) and (5, 5).
    EXPECT_EQ(FindNearestTile(h, Midpoint(h, h.At(5, 5), h.At(5, 4))), h.At(5, 4));
    // A point on a tile's centre must give that tile, with no tie involved.
    EXPECT_EQ(FindNearestTile(h, h.Centre(h.At(12, 3))), h.At(12, 3));
}

TEST(BoardSearch, EmptyAndFreeTilesSkipWhatTheyMust) {
    SquareBoardHost h;
    Vector2 p = h.Centre(h.At(5, 4));
    // Three ways for a tile not to be empty: a resting sphere, a portal and a fading sphere. Free
    // is the looser test, which refuses just the resting sphere of these three.
    h.Put(5, 4, 1);
    h.portals[h.At(4, 4)] = true;
    h.Put(6, 4, 2, MatchFade);
    // Ties among the rest: (5, 3) and (4, 3)/(6, 4)... take the tile met first.
    int empty = FindNearestEmptyTile(h, p);
    EXPECT_NE(empty, h.At(5, 4));
    EXPECT_NE(empty, h.At(4, 4));
    EXPECT_NE(empty, h.At(6, 4));
    EXPECT_FALSE(h.TileSphere(empty) || h.TileHasPortal(empty));
    // A portal tile counts as free; a fading sphere too, a resting one not.
    EXPECT_EQ(FindNearestFreeTile(h, h.Centre(h.At(6, 4))), h.At(6, 4));
    EXPECT_NE(FindNearestFreeTile(h, p), h.At(5, 4));
    EXPECT_EQ(FindNearestFreeTile(h, h.Centre(h.At(4, 4))), h.At(4, 4));
}

TEST(BoardSearch, FullBoardOffersNoEmptyOrFreeTile) {
    CFakeBoardHost h;
    // With a sphere on each tile the searches for an empty or free tile answer -1, while the plain
    // nearest search ignores spheres and fails only when the tiles themselves are missing.
    h.FillNoMatches();
    EXPECT_EQ(FindNearestEmptyTile(h, {500, 500}), -1);
    EXPECT_EQ(FindNearestFreeTile(h, {500, 500}), -1);
    EXPECT_GE(FindNearestTile(h, {500, 500}), 0);
    for (bool& m : h.missing) m = true;
    EXPECT_EQ(FindNearestTile(h, {500, 500}), -1);
}

TEST(BoardSearch, InitialSpheresFillTheAnchorsFirst) {
    CFakeBoardHost h;
    Vector2 eyeCentre = RectCentre(h.eye);
    // Each placed sphere takes its tile out of the next search, so repeated searches from the
    // eye's centre fill outwards. The anchors are the ring closest to the eye, so they fill first,
    // and a growing sphere already counts as occupying its tile.
    for (int i = 0; i < Tuning.Board.InitialSpheres; ++i) {
        int t = FindNearestEmptyTile(h, eyeCentre);
        ASSERT_GE(t, 0);
        h.spheres[t] = SSphereFacts{AttachingToGrid, 0, 0};
    }
    for (int t = 0; t < BOARD_TILE_COUNT; ++t)
        EXPECT_EQ(h.TileSphere(t) != nullptr, BoardPlace(t).kind == BoardTileKind::Anchor) << "tile " << t;
}

TEST(BoardSearch, PointOnBoardIncludesEdgesAndNotTheMiddle) {
    SquareBoardHost h;
    // The corners of the rectangle belong to it, and one pixel above the top row is off the board.
    // The eye's centre is off it as well, since no tile lies there.
    FRECT r = h.rects[h.At(0, 9)];
    EXPECT_TRUE(IsPointOnBoard(h, {r.left, r.top}));
    EXPECT_TRUE(IsPointOnBoard(h, {r.right, r.top}));
    EXPECT_FALSE(IsPointOnBoard(h, {r.left, r.top - 1}));
    EXPECT_FALSE(IsPointOnBoard(h, RectCentre(h.eye)));
    EXPECT_FALSE(HasSphereNeighbour(h, h.At(5, 4)));
    h.Put(6, 4, 3);
    EXPECT_TRUE(HasSphereNeighbour(h, h.At(5, 4)));
    // The tile's own sphere does not count: (6, 4) holds the sphere but has nothing beside it.
    EXPECT_FALSE(HasSphereNeighbour(h, h.At(6, 4)));
}

// ---- match test ----

struct MatchCase {
    const char* name;
    int line;                    // spheres of colour 1 in column 4 from row 4 down, the first one landed
    // Shows which states let a sphere join; a sphere that cannot join also cuts off the rest of
    // the line.
    int32_t secondState;         // state of the sphere at row 5
    int expectedCount;           // spheres faded
    int expectedPoints;
    int expectedGauge;           // from 10
};

// Joins the fixture's host and rules with one table row per test.
class MatchTable : public BoardRulesTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTable, ScoresFadesAndDrains) {
    const MatchCase& c = GetParam();
    // The line's spheres carry shot numbers 70 and up. The landed one is put again below with shot
    // 42, so the match record can be seen to take its number from the landed sphere.
    for (int i = 0; i < c.line; ++i) host.Put(4 + i, 4, 1, i == 1 ? c.secondState : OnGrid, 70 + i);
    host.Put(4, 3, 2);  // another colour beside never joins
    // Replaces the sphere at the head of the line. A sphere just landed is still Attaching, and
    // the match must start from that state.
    host.Put(4, 4, 1, Attaching, 42);
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(static_cast<int>(host.fades.size()), c.expectedCount);
    // The drain is the number of spheres divided by 3 without the remainder: five spheres take 5 /
    // 3 = 1 and leave 9, six take 2 and leave 8.
    EXPECT_EQ(host.gauge, c.expectedGauge);
    if (c.expectedPoints) {
        ASSERT_EQ(host.scores.size(), 1u);
        EXPECT_EQ(host.scores[0], c.expectedPoints);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0], std::make_pair(c.expectedPoints, host.At(4, 4)));
        ASSERT_EQ(MatchRecords.size(), 1u);
        EXPECT_EQ(MatchRecords[0].shotNumber, 42);
        EXPECT_EQ(MatchRecords[0].count, c.expectedCount);
        EXPECT_EQ(MatchRecords[0].time, host.now);
        EXPECT_EQ(host.matchSounds, 1);
        // Once for the whole match, not once per sphere.
        EXPECT_EQ(host.pickupRolls, 1);
        for (auto& f : host.fades) EXPECT_EQ(f.second, MATCH_REASON_MATCH);
        EXPECT_FALSE(Faded(4, 3));
    } else {
        EXPECT_TRUE(host.scores.empty());
        EXPECT_TRUE(MatchRecords.empty());
        EXPECT_EQ(host.matchSounds, 0);
    }
    // The marks belong to one ResolveMatch call and must be gone afterwards, even when the match
    // was too small to score.
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) EXPECT_FALSE(rules.IsMatched(t));
}

// Fewer than three spheres do nothing. In the fading case the sphere at row 5 does not join, so
// the landed one cannot reach row 6 and stays alone; a dying sphere joins like a resting one.
INSTANTIATE_TEST_SUITE_P(
    Board, MatchTable,
    ::testing::Values(MatchCase{"Lone", 1, OnGrid, 0, 0, 10}, MatchCase{"Pair", 2, OnGrid, 0, 0, 10},
                      MatchCase{"Three", 3, OnGrid, 3, 300, 9}, MatchCase{"Five", 5, OnGrid, 5, 500, 9},
                      MatchCase{"Six", 6, OnGrid, 6, 600, 8},
                      MatchCase{"FadingNeighbourBlocks", 3, MatchFade, 0, 0, 10},
                      MatchCase{"DyingNeighbourJoins", 3, Dying, 3, 300, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardRulesTest, GaugeCarriesOverALevelUp) {
    // A gauge that reaches 0 or less gains 10, so the excess is carried over: 2 - 2 = 0 becomes
    // 10, and 1 - 2 = -1 becomes 9. A gauge of 3 - 2 = 1 stays above zero and raises no level.
    struct {
        int32_t before;
        int line;
        int32_t after;
        int levelUps;
    } cases[] = {{3, 6, 1, 0}, {2, 6, 10, 1}, {1, 6, 9, 1}, {1, 3, 10, 1}};
    for (auto& c : cases) {
        // One rules object serves all the cases, so the spheres and the recorded calls of the case
        // before must go.
        host.Clear();
        host.ResetRecords();
        host.gauge = c.before;
        for (int i = 0; i < c.line; ++i) host.Put(4 + i, 4, 5);
        rules.ResolveMatch(host.At(4, 4));
        EXPECT_EQ(host.gauge, c.after) << c.before << " - " << c.line << " / 3";
        EXPECT_EQ(host.levelUps, c.levelUps);
    }
    // Without an eye the gauge is left alone.
    host.Clear();
    // Without an eye there is no gauge to drain, though three spheres would otherwise take 1 and
    // raise the level.
    host.hasEye = false;
    host.gauge = 1;
    for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 5);
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(host.gauge, 1);
}

TEST_F(BoardRulesTest, MultiplierFactorAndCount) {
    // The factor is the count before this match, but at least 1. With a count of 4 the three
    // spheres score 300 x 4 = 1200, and the count then becomes 5; without a multiplier the count
    // stays as it is.
    struct {
        bool exists;
        int count;
        int points;
    } cases[] = {{false, 0, 300}, {true, 0, 300}, {true, 1, 300}, {true, 4, 1200}};
    for (auto& c : cases) {
        host.Clear();
        host.ResetRecords();
        host.hasMultiplier = c.exists;
        host.multiplier = c.count;
        for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 0);
        rules.ResolveMatch(host.At(4, 4));
        ASSERT_EQ(host.scores.size(), 1u);
        EXPECT_EQ(host.scores[0], c.points);
        EXPECT_EQ(host.multiplier, c.exists ? c.count + 1 : c.count);
        EXPECT_TRUE(host.awards.empty());
    }
    // Reaching the award count awards achievement 2.
    host.Clear();
    // One short of the award, so the increase made by this match is what reaches it.
    host.multiplier = Tuning.Awards.ScoreMultiplier - 1;
    for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 0);
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(host.awards, std::vector<int>{ACHIEVEMENT_SCORE_MULTIPLIER});
}

TEST_F(BoardRulesTest, WeaponBonusAndOnlineChecks) {
    for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 0);
    // The weapon's points are added to those of the match: 300 + 150 = 450, reported as one score.
    host.weaponPoints[host.At(5, 4)] = 150;
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(host.scores, std::vector<int>{450});
    EXPECT_EQ(host.matchAwardChecks, 0);
    host.Clear();
    // The check of match awards belongs to online play; the same match offline did not ask for it.
    host.online = true;
    for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 0);
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(host.matchAwardChecks, 1);
}

TEST_F(BoardRulesTest, MatchFollowsBranches) {
    // A Y of one colour: the landed sphere at (5, 5) joins (4, 5), (5, 4) and (6, 6).
    host.Put(4, 5, 3);
    host.Put(5, 4, 3);
    host.Put(6, 6, 3);
    // Does not touch (5, 5) and joins only through (6, 6), so the match has to spread from each
    // sphere it finds and not just look around the landed one.
    host.Put(7, 6, 3);
    host.Put(5, 5, 3);
    rules.ResolveMatch(host.At(5, 5));
    EXPECT_EQ(host.fades.size(), 5u);
    EXPECT_EQ(MatchRecords.at(0).count, 5);
}

// A weapon that purges its colour from inside the match, as the Eugenic does.
class EugenicHost : public CFakeBoardHost {
public:
    // Set after both objects exist, because the rules need the host when they are built.
    CBoardRules* rules = nullptr;
    int WeaponOnMatched(int tile, int) override {
        // Runs the purge from one tile of the match, so it happens once and not for each matched
        // sphere. The return value is the bonus that the match adds to its score.
        return tile == At(5, 4) ? rules->ApplyEugenic(TileSphere(tile)->colour) : 0;
    }
};

TEST(BoardAreas, EugenicCountsOnlySpheresOutsideTheMatch) {
    ClearMatchRecords();
    EugenicHost host;
    // The purge calls back into the same rules object while ResolveMatch is still running, so the
    // marks of the match must already be set for it to tell matched spheres from others.
    CBoardRules rules(host);
    host.rules = &rules;
    for (int i = 0; i < 3; ++i) host.Put(4 + i, 4, 2);
    host.Put(10, 14, 2);
    host.Put(12, 12, 2, MatchFade);  // any state is purged
    host.Put(3, 10, 2);
    host.Put(3, 11, 4);
    host.gauge = 10;
    rules.ResolveMatch(host.At(4, 4));
    // 3 x 100 for the match and 3 x 150 for the three others.
    EXPECT_EQ(host.scores, std::vector<int>{750});
    EXPECT_EQ(host.eugenicSounds, 1);
    // A sphere of another colour is left alone even when it lies beside a purged one.
    EXPECT_EQ(host.TileSphere(host.At(3, 11))->state, OnGrid);
    EXPECT_EQ(host.TileSphere(host.At(10, 14))->state, MatchFade);
    // The purge drains 3 / 3 and the match 3 / 3.
    EXPECT_EQ(host.gauge, 8);
    // Six fades carry the purge's reason: the three matched spheres are purged along with the
    // three others, but they earn no purge points.
    int eugenicFades = 0;
    for (auto& f : host.fades) eugenicFades += f.second == MATCH_REASON_EUGENIC;
    EXPECT_EQ(eugenicFades, 6);
}

TEST(BoardAreas, CatalyticRadiusBySizeAndSkipsTheMatch) {
    // Sizes 3 to 5 reach 1.5 tile widths, 6 to 8 reach 3 and 9 reaches 4.5. The row for size 2
    // shows that a size below 3 also takes the widest reach.
    struct {
        int size;
        float factor;
    } cases[] = {{3, 1.5f}, {5, 1.5f}, {6, 3.0f}, {7, 3.0f}, {8, 3.0f}, {9, 4.5f}, {2, 4.5f}};
    for (auto& c : cases) {
        CFakeBoardHost host;
        CBoardRules rules(host);
        // With a sphere on each tile, the number of fades equals the number of tiles in reach.
        host.FillNoMatches();
        Vector2 point = host.Centre(host.At(8, 4));
        float w = host.TileW();
        // The expected number is counted from the tile centres. The limit is strict, and the tile
        // at the point itself, at distance 0, is included.
        int expected = 0;
        for (int t = 0; t < BOARD_TILE_COUNT; ++t)
            expected += std::sqrt(DistanceSquared(point, host.Centre(t))) < c.factor * w;
        int points = rules.ApplyCatalytic(c.size, point);
        EXPECT_EQ(static_cast<int>(host.fades.size()), expected) << "size " << c.size;
        // 50 points per sphere caught, half of what a matched one earns.
        EXPECT_EQ(points, expected * 50);
        ASSERT_EQ(host.explosions.size(), 1u);
        // The explosion's size follows the same factor: 1.5 gives 0.15 and 4.5 gives 0.45.
        EXPECT_FLOAT_EQ(host.explosions[0], c.factor * 0.1f);
        EXPECT_EQ(host.catalyticSounds, 1);
        EXPECT_EQ(host.gauge, 10);  // no drain
    }
}

TEST(BoardAreas, CatalyticInsideAMatchOfSevenSkipsTheMatched) {
    ClearMatchRecords();
    struct CatalyticHost : CFakeBoardHost {
        CBoardRules* rules = nullptr;
        int bonus = 0;
        int WeaponOnMatched(int tile, int size) override {
            // Answers for the landed tile alone, so a single blast goes off.
            if (tile != At(4, 4)) return 0;
            bonus = rules->ApplyCatalytic(size, Centre(tile));
            return bonus;
        }
    } host;
    CBoardRules rules(host);
    host.rules = &rules;
    // Seven spheres choose the reach of 3 widths, and several of them lie within it. They must not
    // be counted again: the bonus is 50 for the one sphere outside the match, and 700 + 50 = 750.
    for (int i = 0; i < 7; ++i) host.Put(4 + i, 4, 6);
    host.Put(5, 5, 1);   // within 3 widths: caught
    // Eight columns away is 8 x 0.75 = 6 widths, twice the reach.
    host.Put(4, 12, 1);  // far: left
    rules.ResolveMatch(host.At(4, 4));
    EXPECT_EQ(host.bonus, 50);
    EXPECT_EQ(host.scores, std::vector<int>{750});
    EXPECT_EQ(host.TileSphere(host.At(4, 12))->state, OnGrid);
}

TEST(BoardAreas, BombBlastCatchesWithinItsRadius) {
    CFakeBoardHost host;
    CBoardRules rules(host);
    Vector2 point = host.Centre(host.At(8, 3));
    float w = host.TileW();
    // The sphere at the point of the blast is caught too, which makes three with the two marked
    // below.
    host.Put(8, 3, 0);
    host.Put(8, 5, 1, Dying);  // 1.5 widths: caught, even while dying
    host.Put(9, 4, 2, MatchFade);  // already fading: not counted
    host.Put(8, 8 - 1, 3);         // column 7, 4 x 0.75 = 3 widths: caught
    host.Put(8, 12, 4);            // far: left
    // Guards the setup: the sphere at (8, 7) must lie under 3.2 widths, or the count of three
    // would mean something else.
    ASSERT_LT(std::sqrt(DistanceSquared(point, host.Centre(host.At(8, 7)))), 3.2f * w);
    host.gauge = 2;
    rules.ApplyBombBlast(point);
    EXPECT_EQ(host.fades.size(), 3u);
    for (auto& f : host.fades) EXPECT_EQ(f.second, MATCH_REASON_BOMB);
    EXPECT_EQ(host.scores, std::vector<int>{300});
    // The points appear at the tile under the blast.
    EXPECT_EQ(host.shown, (std::vector<std::pair<int, int>>{{300, host.At(8, 3)}}));
    EXPECT_EQ(host.gauge, 1);  // 2 - 3 / 3
    EXPECT_EQ(host.levelUps, 0);
}

TEST(BoardAreas, BombThatCatchesNothingScoresNothing) {
    CFakeBoardHost host;
    CBoardRules rules(host);
    host.Put(0, 9, 1);
    // The sphere is sixteen rows from the blast. With nothing caught no score is reported at all,
    // not even one of 0 points.
    rules.ApplyBombBlast(host.Centre(host.At(16, 9)));
    EXPECT_TRUE(host.fades.empty());
    EXPECT_TRUE(host.scores.empty());
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.gauge, 10);
}

// ---- orphans ----

TEST_F(BoardRulesTest, SpheresHeldByAnAnchorStay) {
    // Anchor (6, 9) up the column to (2, 9).
    for (int r = 2; r <= 6; ++r) host.Put(r, 9, r % 7, r == 4 ? MatchFade : OnGrid);
    // The fading sphere at row 4 still links the chain; if it did not, rows 2 and 3 would fall.
    // The colours differ from row to row, so holding does not depend on colour.
    rules.OrphanSweep();
    EXPECT_TRUE(host.dying.empty());
    EXPECT_TRUE(host.scores.empty());
}

TEST_F(BoardRulesTest, SpheresBehindAnEmptyAnchorFall) {
    // (5, 9) reaches the ring of anchors only through (6, 9); with that anchor
    // empty the column falls, though another anchor holds a sphere.
    for (int r = 3; r <= 5; ++r) host.Put(r, 9, r % 7);
    // Holds itself, but no chain of spheres leads from it to the column. An anchor somewhere on
    // the board is not enough.
    host.Put(10, 9, 1);
    host.Put(1, 5, 2, Dying);  // already dying: not counted again
    host.hasMultiplier = true;
    host.multiplier = 2;
    host.gauge = 1;
    rules.OrphanSweep();
    EXPECT_EQ(host.dying.size(), 3u);
    // 25 points per orphan times the multiplier of 2 gives 150.
    EXPECT_EQ(host.scores, std::vector<int>{3 * 25 * 2});
    ASSERT_EQ(host.shown.size(), 1u);
    // At the tile nearest the orphans' mean.
    EXPECT_EQ(host.shown[0], std::make_pair(150, host.At(4, 9)));
    EXPECT_EQ(host.gauge, 1);
    // Orphans use the multiplier without raising it, unlike a match, and they leave the gauge
    // alone.
    EXPECT_EQ(host.multiplier, 2);
    EXPECT_TRUE(host.awards.empty());
    EXPECT_EQ(host.TileSphere(host.At(10, 9))->state, OnGrid);
}

TEST_F(BoardRulesTest, OrphanAwardAtTwoHundred) {
    // The two counts stand on either side of the award limit, which is reached at exactly 200.
    for (int count : {199, 200}) {
        host.Clear();
        host.ResetRecords();
        int placed = 0;
        // Anchors are skipped, so nothing is held and each placed sphere is an orphan. The board's
        // 246 tiles less 12 anchors leave 234, enough for 200.
        for (int t = 0; t < BOARD_TILE_COUNT && placed < count; ++t)
            if (BoardPlace(t).kind != BoardTileKind::Anchor) {
                host.spheres[t] = SSphereFacts{OnGrid, 0, 0};
                ++placed;
            }
        rules.OrphanSweep();
        EXPECT_EQ(static_cast<int>(host.dying.size()), count);
        EXPECT_EQ(host.scores, std::vector<int>{count * 25});
        EXPECT_EQ(host.awards.size(), count >= 200 ? 1u : 0u) << count;
    }
}

TEST_F(BoardRulesTest, OrphanTimerSweepsOncePerSecond) {
    host.Put(2, 9, 1);
    // The wait must be longer than a second: 1.0 after a last sweep at 0 is not enough, 1.01 is.
    rules.UpdateOrphanTimer(1.0f);
    EXPECT_TRUE(host.dying.empty());
    rules.UpdateOrphanTimer(1.01f);
    EXPECT_EQ(host.dying.size(), 1u);
    EXPECT_EQ(rules.LastSweepTime(), 1.01f);
    host.Put(3, 9, 1);
    // Timed from the sweep at 1.01: 2.0 is 0.99 later and waits, 2.5 is 1.49 later and sweeps.
    rules.UpdateOrphanTimer(2.0f);
    EXPECT_EQ(host.dying.size(), 1u);
    rules.UpdateOrphanTimer(2.5f);
    // The first sphere is already dying and is not added again, so the second sweep adds one.
    EXPECT_EQ(host.dying.size(), 2u);
}

TEST_F(BoardRulesTest, BranchLeftByAMatchFallsAtTheNextSweep) {
    // Anchor (6, 9) holds red (5, 9), (4, 9); blue (3, 9), (2, 9) hang behind.
    host.Put(6, 9, 0);
    host.Put(5, 9, 0);
    host.Put(3, 9, 5);
    host.Put(2, 9, 5);
    host.Put(4, 9, 0, Attaching);
    rules.ResolveMatch(host.At(4, 9));
    EXPECT_EQ(host.gauge, 9);
    // The fading spheres still hold the branch until they are deleted.
    rules.OrphanSweep();
    EXPECT_TRUE(host.dying.empty());
    // Stands for the end of the fade, when the matched spheres are deleted.
    for (int r : {4, 5, 6}) host.spheres[host.At(r, 9)].reset();
    rules.OrphanSweep();
    EXPECT_EQ(host.dying.size(), 2u);
    // Still the 9 left by the match, as the two fallen spheres drain nothing.
    EXPECT_EQ(host.gauge, 9);
}

/*
 * Stands in for the game behind the board rules' interface, so a test can set up a position, run a
 * rule and read what it asked for. Queries answer from public fields the test fills in; effects
 * are appended to lists or counted. Some calls also change the board: fades and deaths alter the
 * sphere's state, and the gauge and multiplier are updated in place, so later queries see the
 * result.
 */
#pragma once
// A board for the rules without objects: spheres and portals in plain arrays,
// tiles laid out about a fixed eye with the regular-hexagon aspect, and every
// effect the rules ask for recorded. Header-only so the benchmarks share it.

#include <cmath>
#include <optional>
#include <vector>

#include "game/play/BoardRules.h"

class CFakeBoardHost : public IBoardHost {
public:
    // Eye 300 px wide about (500, 500): tiles 100 px wide, 100 x sqrt(3) / 2 high.
    static constexpr float kHexAspect = 1.1547005f;  // 2 / sqrt(3)
    FRECT eye{350, 350, 650, 650};
    float aspect = kHexAspect;

    // An empty entry is a tile without a sphere. These arrays are all indexed by tile number,
    // which the methods do not range-check.
    std::optional<SSphereFacts> spheres[BOARD_TILE_COUNT];
    bool portals[BOARD_TILE_COUNT] = {};
    bool missing[BOARD_TILE_COUNT] = {};
    // Worked out by Layout; after a change to eye or aspect, call it again or the tiles keep their
    // old places.
    FRECT rects[BOARD_TILE_COUNT];

    float now = 10.0f;
    bool hasMultiplier = false;
    int multiplier = 0;
    // When false, Gauge returns null; the eye rectangle and the tiles stay as they are.
    bool hasEye = true;
    int32_t gauge = 10;
    bool online = false;
    int weaponPoints[BOARD_TILE_COUNT] = {};

    // Recorded effects.
    std::vector<std::pair<int, MatchReason>> fades;
    std::vector<int> dying;
    // The order of the lists is the order of the calls, so a test can check the sequence too.
    std::vector<std::pair<int, int>> shown;  // points, tile
    std::vector<int> scores;
    std::vector<int> awards;
    int levelUps = 0;
    int matchAwardChecks = 0;
    int pickupRolls = 0;
    int matchSounds = 0, eugenicSounds = 0, catalyticSounds = 0;
    std::vector<float> explosions;

    CFakeBoardHost() { Layout(); }

    void Layout() {
        for (int t = 0; t < BOARD_TILE_COUNT; ++t) rects[t] = BoardTileRect(eye, aspect, t);
    }

    int At(int row, int column) const { return BoardTileIndex(row, column); }
    Vector2 Centre(int tile) const { return RectCentre(rects[tile]); }
    float TileW() const { return rects[0].right - rects[0].left; }

    void Put(int row, int column, uint16_t colour, int32_t state = OnGrid, int32_t shot = 0) {
        spheres[At(row, column)] = SSphereFacts{state, colour, shot};
    }
    // Empties the spheres alone; portals, missing tiles and the records stay.
    void Clear() {
        for (auto& s : spheres) s.reset();
    }
    // Fills every tile, colours cycling so no three of one colour touch.
    void FillNoMatches() {
        for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
            const SBoardPlace& p = BoardPlace(t);
            // One column on adds 2 and one row on adds 1, modulo 7: row 3, column 4 gets colour 4,
            // and column 5 beside it gets 6. Tiles marked missing are filled as well.
            spheres[t] = SSphereFacts{OnGrid, static_cast<uint16_t>((p.column * 2 + p.row) % 7), 0};
        }
    }
    // Leaves the board, gauge and multiplier alone, so a test can measure a second step from where
    // the first one ended.
    void ResetRecords() {
        fades.clear();
        dying.clear();
        shown.clear();
        scores.clear();
        awards.clear();
        levelUps = matchAwardChecks = pickupRolls = matchSounds = eugenicSounds = catalyticSounds = 0;
        explosions.clear();
    }

    bool TileExists(int tile) const override { return !missing[tile]; }
    FRECT TileRect(int tile) const override { return rects[tile]; }
    // Points into the array, so a state changed later shows through it; clearing the tile ends its
    // use.
    const SSphereFacts* TileSphere(int tile) const override {
        return spheres[tile] ? &*spheres[tile] : nullptr;
    }
    bool TileHasPortal(int tile) const override { return portals[tile]; }
    // The tile must hold a sphere. It stays there in its new state, as it does in StartDying,
    // until the test removes it.
    void StartMatchFade(int tile, MatchReason reason) override {
        spheres[tile]->state = MatchFade;
        fades.emplace_back(tile, reason);
    }
    void StartDying(int tile) override {
        spheres[tile]->state = Dying;
        dying.push_back(tile);
    }
    // Answers with the points the test set for the tile, whatever the second argument; the call is
    // not recorded.
    int WeaponOnMatched(int tile, int) override { return weaponPoints[tile]; }
    float Now() const override { return now; }
    int MultiplierCount() const override { return hasMultiplier ? multiplier : 0; }
    // Returns the count after adding, so 2 becomes 3; without a multiplier it returns -1 and the
    // stored count stays unchanged.
    int AddMultiplierMatch() override { return hasMultiplier ? ++multiplier : -1; }
    // The rules write through this pointer, so the test reads the new level from gauge itself.
    int32_t* Gauge() override { return hasEye ? &gauge : nullptr; }
    // Counted only; the gauge keeps the value the rules left in it.
    void OnGaugeEmptied() override { ++levelUps; }
    void ShowScore(int points, int tile) override { shown.emplace_back(points, tile); }
    // Each award is kept apart: 100 and then 50 gives two entries, not 150.
    void AddScore(int points) override { scores.push_back(points); }
    void AwardAchievement(int achievement) override { awards.push_back(achievement); }
    bool IsOnline() const override { return online; }
    void CheckMatchAwards() override { ++matchAwardChecks; }
    void RollPickupDrop(Vector2, int) override { ++pickupRolls; }
    void PlayMatchSound() override { ++matchSounds; }
    void PlayMatchEugenicSound() override { ++eugenicSounds; }
    void PlayMatchCatalyticSound() override { ++catalyticSounds; }
    // The size is kept and the position dropped.
    void SpawnCatalyticExplosion(Vector2, float size) override { explosions.push_back(size); }
};

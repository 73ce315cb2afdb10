#pragma once
// The rules that run over the board's tiles: the nearest-tile searches, the
// match test after a sphere lands, the orphan sweep, the bomb, Eugenic and
// Catalytic areas and the eye's gauge. They work through IBoardHost, which the
// play objects implement over the real tiles and spheres and tests implement
// over plain arrays; times and effects come in through it, so the rules need
// no window, device or timer of their own. Main thread; no lock.

#include <cstdint>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "game/play/BoardGrid.h"

// Sphere states (the sphere's state machine).
enum SphereState : int32_t {
    AttachingToShip = 0,
    OnShip = 1,
    Flying = 2,
    AttachingToGrid = 3,
    Attaching = 4,
    OnGrid = 5,
    MatchFade = 6,
    Dying = 7,
};

// Why a sphere started its match fade.
enum MatchReason : int32_t {
    MATCH_REASON_MATCH = 0,
    MATCH_REASON_DANGER_ZONE = 1,
    MATCH_REASON_BOMB = 2,
    MATCH_REASON_EUGENIC = 3,
    MATCH_REASON_CATALYTIC = 4,
};

// Achievement numbers these rules award.
constexpr int ACHIEVEMENT_SCORE_MULTIPLIER = 2;
constexpr int ACHIEVEMENT_ORPHAN_SPHERES = 9;

// What the rules read of a sphere resting on a tile.
struct SSphereFacts {
    int32_t state = OnGrid;
    uint16_t colour = 0;
    int32_t shotNumber = 0;
};

// One successful match.
struct SMatchRecord {
    int32_t shotNumber = 0;  // shot counter of the landed sphere; 0 without one
    uint16_t count = 0;      // spheres in the match
    float time = 0;          // GUI-timer seconds
};

// The board and the game around it, as the rules see them.
class IBoardHost {
public:
    virtual ~IBoardHost() = default;

    // Tile 0..245 exists (the play board always has all of them).
    virtual bool TileExists(int tile) const = 0;
    // Screen rectangle of an existing tile.
    virtual FRECT TileRect(int tile) const = 0;
    // The sphere resting on the tile, or null. Where a tile holds a fading
    // sphere and one that landed after it, this is the one that landed.
    virtual const SSphereFacts* TileSphere(int tile) const = 0;
    virtual bool TileHasPortal(int tile) const = 0;
    // Sphere changes on the tile's sphere (it has one).
    virtual void StartMatchFade(int tile, MatchReason reason) = 0;
    virtual void StartDying(int tile) = 0;
    // The weapon riding on the tile's sphere acts on a match of `size`;
    // answers its bonus points, 0 without a weapon.
    virtual int WeaponOnMatched(int tile, int size) = 0;

    // GUI-timer running time, seconds.
    virtual float Now() const = 0;
    // The score multiplier's count; 0 when there is no multiplier.
    virtual int MultiplierCount() const = 0;
    // Counts one match on the multiplier and restarts its timeout; answers the
    // new count, or -1 when there is no multiplier.
    virtual int AddMultiplierMatch() = 0;
    // The eye's gauge, or null without an eye.
    virtual int32_t* Gauge() = 0;
    // The gauge was emptied and refilled: level-up sound and level up.
    virtual void OnGaugeEmptied() = 0;
    // A floating score number at a tile (nothing when its pool is used up).
    virtual void ShowScore(int points, int tile) = 0;
    virtual void AddScore(int points) = 0;
    virtual void AwardAchievement(int achievement) = 0;
    // The network client holds a socket.
    virtual bool IsOnline() const = 0;
    virtual void CheckMatchAwards() = 0;
    virtual void RollPickupDrop(Vector2 at, int size) = 0;
    virtual void PlayMatchSound() = 0;
    virtual void PlayMatchEugenicSound() = 0;
    virtual void PlayMatchCatalyticSound() = 0;
    virtual void SpawnCatalyticExplosion(Vector2 at, float size) = 0;
};

// Nearest searches over the tiles in walk order; a tile replaces the best so
// far only when strictly nearer (squared distance to its rectangle's centre).
// Each answers -1 when no tile qualifies.
int FindNearestTile(const IBoardHost& host, Vector2 point);
// Holds neither a sphere nor a spawn portal.
int FindNearestEmptyTile(const IBoardHost& host, Vector2 point);
// Holds no sphere, or one in its match fade.
int FindNearestFreeTile(const IBoardHost& host, Vector2 point);
// Inside the rectangle of any tile, edges included.
bool IsPointOnBoard(const IBoardHost& host, Vector2 point);
// Any of the six neighbours holds a sphere.
bool HasSphereNeighbour(const IBoardHost& host, int tile);

// The process-wide list of matches in order; read by the match-streak
// achievements and the odds overlay.
extern std::vector<SMatchRecord> MatchRecords;
void RecordMatch(const SMatchRecord& record);
void ClearMatchRecords();

// Matches a full gauge holds: Board.InitialMatches, or its start value when that
// is 0 or less (a gauge refilled with nothing would level up at every match).
int GaugeCapacity();

class CBoardRules {
public:
    explicit CBoardRules(IBoardHost& host) : m_host(host) {}

    // The match test, run when a sphere comes to rest on `tile`.
    void ResolveMatch(int tile);
    // Drops every sphere no longer connected to a sphere on an anchor.
    void OrphanSweep();
    // Runs OrphanSweep when more than a second of `now` (GUI-timer seconds)
    // has passed since the last sweep.
    void UpdateOrphanTimer(float now);
    void ApplyBombBlast(Vector2 point);
    // Answer the bonus points; the caller adds them to the match's points.
    int ApplyEugenic(int colour);
    int ApplyCatalytic(int size, Vector2 point);
    // Gauge -= count / 3; an emptied gauge refills and raises the level.
    void DrainGauge(int count);

    // Multiplier factor applied to every score.
    int MultiplierFactor() const;
    // Marks of the running match (set by the flood, clear between calls).
    bool IsMatched(int tile) const { return m_matched[tile] != 0; }
    float LastSweepTime() const { return m_lastSweepTime; }
    void SetLastSweepTime(float t) { m_lastSweepTime = t; }

private:
    void FloodMatch(int tile, uint16_t colour, int& count);
    void FloodConnected(int tile);
    float TileWidth(int tile) const;

    IBoardHost& m_host;
    uint8_t m_matched[BOARD_TILE_COUNT] = {};
    uint8_t m_connected[BOARD_TILE_COUNT] = {};
    float m_lastSweepTime = 0;
};

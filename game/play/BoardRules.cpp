/*
 * Settles what a landed sphere, a bomb or a weapon does to the tiles, doing all reads and changes
 * through the host. ResolveMatch is the centre: its flood leaves marks in m_matched, which the
 * Eugenic and Catalytic areas consult when they run during a match, and it wipes them before
 * returning. The orphan sweep works apart from this, on a timer and with marks of its own.
 * Matches, bombs and Eugenic hits feed the same gauge through DrainGauge.
 */
#include "game/play/BoardRules.h"

#include <cmath>

#include "game/play/Tuning.h"

std::vector<SMatchRecord> MatchRecords;

void RecordMatch(const SMatchRecord& record) { MatchRecords.push_back(record); }
void ClearMatchRecords() { MatchRecords.clear(); }

namespace {

// The walk shared by the three nearest searches.
template <class Accept>
int FindNearest(const IBoardHost& host, Vector2 point, Accept accept) {
    int best = -1;
    float bestDistance = 0;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (!host.TileExists(t) || !accept(t)) continue;
        float d = DistanceSquared(point, RectCentre(host.TileRect(t)));
        // The first accepted tile is taken whatever its distance, so bestDistance needs no large
        // start value. On a tie the lower index stays.
        if (best < 0 || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// Scores are computed in floating point and truncated, as the counts and
// points are floats in the tuning.
int Points(int count, float pointsPer, int factor) {
    // The fraction is dropped once, from the whole product: 3 spheres at 2.5 points with factor 1
    // give 7, not 6.
    return static_cast<int>(static_cast<float>(count) * pointsPer * static_cast<float>(factor));
}

}  // namespace

int FindNearestTile(const IBoardHost& host, Vector2 point) {
    return FindNearest(host, point, [](int) { return true; });
}

int FindNearestEmptyTile(const IBoardHost& host, Vector2 point) {
    // A fading sphere still occupies its tile here, unlike in FindNearestFreeTile.
    return FindNearest(host, point, [&](int t) { return !host.TileSphere(t) && !host.TileHasPortal(t); });
}

int FindNearestFreeTile(const IBoardHost& host, Vector2 point) {
    return FindNearest(host, point, [&](int t) {
        const SSphereFacts* s = host.TileSphere(t);
        return !s || s->state == MatchFade;
    });
}

bool IsPointOnBoard(const IBoardHost& host, Vector2 point) {
    for (int t = 0; t < BOARD_TILE_COUNT; ++t)
        if (host.TileExists(t) && PointInFRect(point, host.TileRect(t))) return true;
    return false;
}

bool HasSphereNeighbour(const IBoardHost& host, int tile) {
    const SBoardPlace& p = BoardPlace(tile);
    for (int k = 0; k < p.neighbourCount; ++k)
        if (host.TileExists(p.neighbours[k]) && host.TileSphere(p.neighbours[k])) return true;
    return false;
}

int CBoardRules::MultiplierFactor() const {
    int count = m_host.MultiplierCount();
    return count > 1 ? count : 1;
}

float CBoardRules::TileWidth(int tile) const {
    FRECT r = m_host.TileRect(tile);
    return r.right - r.left;
}

void CBoardRules::FloodMatch(int tile, uint16_t colour, int& count) {
    const SBoardPlace& p = BoardPlace(tile);
    for (int k = 0; k < p.neighbourCount; ++k) {
        int nb = p.neighbours[k];
        if (m_matched[nb] || !m_host.TileExists(nb)) continue;
        const SSphereFacts* s = m_host.TileSphere(nb);
        if (!s || s->colour != colour || s->state == MatchFade) continue;
        ++count;
        // The start tile is marked only once a partner is found, and before the recursion, so that
        // a neighbour cannot walk back and count it again. A lone sphere leaves no mark.
        m_matched[tile] = 1;
        m_matched[nb] = 1;
        FloodMatch(nb, colour, count);
    }
}

void CBoardRules::ResolveMatch(int tile) {
    if (tile < 0 || tile >= BOARD_TILE_COUNT) return;
    // The flood starts from the sphere that landed: where the tile still holds
    // a fading sphere, the host answers the newer one.
    const SSphereFacts* landed = m_host.TileSphere(tile);
    int n = 1;
    if (landed) FloodMatch(tile, landed->colour, n);

    if (n >= 3) {
        // Read before AddMultiplierMatch below, so a match is scored with the count from before
        // it: at a count of 2, four spheres at 10 points give 80.
        int m = MultiplierFactor();
        int points = Points(n, Tuning.Spheres.PointsPerMatch, m);
        for (int t = 0; t < BOARD_TILE_COUNT; ++t)
            if (m_matched[t]) m_host.StartMatchFade(t, MATCH_REASON_MATCH);
        // A second pass, so that every matched sphere has been told to fade before a weapon acts.
        // The marks must still be set, because the area weapons use them to leave this match out
        // of their counts. The bonus is added as it comes: those areas have already applied the
        // factor.
        for (int t = 0; t < BOARD_TILE_COUNT; ++t)
            if (m_matched[t]) points += m_host.WeaponOnMatched(t, n);

        SMatchRecord record;
        record.shotNumber = landed ? landed->shotNumber : 0;
        record.count = static_cast<uint16_t>(n);
        record.time = m_host.Now();
        RecordMatch(record);

        m_host.ShowScore(points, tile);
        m_host.AddScore(points);
        DrainGauge(n);
        int multiplier = m_host.AddMultiplierMatch();
        if (multiplier >= Tuning.Awards.ScoreMultiplier) m_host.AwardAchievement(ACHIEVEMENT_SCORE_MULTIPLIER);
        if (m_host.IsOnline()) m_host.CheckMatchAwards();
        m_host.RollPickupDrop(RectCentre(m_host.TileRect(tile)), n);
        m_host.PlayMatchSound();
    }
    // Needed even when there was no match: a pair also leaves marks, and the next flood would skip
    // those tiles.
    for (uint8_t& m : m_matched) m = 0;
}

int GaugeCapacity() {
    int n = Tuning.Board.InitialMatches;
    return n > 0 ? n : STuningBoard{}.InitialMatches;
}

void CBoardRules::DrainGauge(int count) {
    int32_t* gauge = m_host.Gauge();
    if (!gauge) return;
    *gauge -= count / 3;
    // Any overshoot carries into the refill: with a capacity of 10, a gauge at 1 and 9 spheres, 1
    // - 3 = -2 becomes 8. The callback runs after the refill, so it finds the new value in the
    // gauge.
    if (*gauge <= 0) {
        *gauge += GaugeCapacity();
        m_host.OnGaugeEmptied();
    }
}

// Spreads through spheres of any colour and state, so a fading sphere still holds up those behind
// it for as long as the host reports it on its tile.
void CBoardRules::FloodConnected(int tile) {
    if (!m_host.TileSphere(tile)) return;
    m_connected[tile] = 1;
    const SBoardPlace& p = BoardPlace(tile);
    for (int k = 0; k < p.neighbourCount; ++k) {
        int nb = p.neighbours[k];
        if (m_connected[nb] || !m_host.TileExists(nb) || !m_host.TileSphere(nb)) continue;
        m_connected[nb] = 1;
        FloodConnected(nb);
    }
}

void CBoardRules::OrphanSweep() {
    for (int t = 0; t < BOARD_TILE_COUNT; ++t)
        if (BoardPlace(t).kind == BoardTileKind::Anchor && m_host.TileExists(t)) FloodConnected(t);

    int orphans = 0;
    Vector2 sum;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (!m_connected[t] && m_host.TileExists(t)) {
            const SSphereFacts* s = m_host.TileSphere(t);
            // Spheres already on their way out are passed over, so an orphan still dying from an
            // earlier sweep is not scored twice.
            if (s && s->state != MatchFade && s->state != Dying) {
                m_host.StartDying(t);
                sum += RectCentre(m_host.TileRect(t));
                ++orphans;
            }
        }
        m_connected[t] = 0;
    }
    if (orphans == 0) return;

    int score = Points(orphans, Tuning.Spheres.PointsPerOrphan, MultiplierFactor());
    m_host.AddScore(score);
    // The whole group gets one number, at the tile nearest its mean centre: orphans at x 100 and
    // 140 place it near x 120.
    float inv = 1.0f / static_cast<float>(orphans);
    int at = FindNearestTile(m_host, {sum.x * inv, sum.y * inv});
    if (at >= 0) m_host.ShowScore(score, at);
    if (orphans >= Tuning.Awards.OrphanSpheres) m_host.AwardAchievement(ACHIEVEMENT_ORPHAN_SPHERES);
}

void CBoardRules::UpdateOrphanTimer(float now) {
    if (now - m_lastSweepTime > 1.0f) {
        OrphanSweep();
        // Restarting from now, rather than adding a second, makes a long pause end in one sweep
        // instead of a burst of them.
        m_lastSweepTime = now;
    }
}

void CBoardRules::ApplyBombBlast(Vector2 point) {
    int caught = 0;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (!m_host.TileExists(t)) continue;
        const SSphereFacts* s = m_host.TileSphere(t);
        if (!s || s->state == MatchFade) continue;
        float d = std::sqrt(DistanceSquared(point, RectCentre(m_host.TileRect(t))));
        // The reach is counted in tile widths and so scales with the layout: a radius of 1.5 on
        // 40-pixel tiles catches centres less than 60 pixels away.
        if (d < Tuning.Bombs.BlastRadius * TileWidth(t)) {
            m_host.StartMatchFade(t, MATCH_REASON_BOMB);
            ++caught;
        }
    }
    if (caught == 0) return;
    int at = FindNearestTile(m_host, point);
    if (at < 0) return;
    int score = Points(caught, Tuning.Bombs.PointsPerSphere, MultiplierFactor());
    m_host.ShowScore(score, at);
    m_host.AddScore(score);
    DrainGauge(caught);
}

int CBoardRules::ApplyEugenic(int colour) {
    int caught = 0;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (!m_host.TileExists(t)) continue;
        const SSphereFacts* s = m_host.TileSphere(t);
        if (!s || s->colour != colour) continue;
        m_host.StartMatchFade(t, MATCH_REASON_EUGENIC);
        // The spheres of the match that fired the weapon are not counted again.
        if (!m_matched[t]) ++caught;
    }
    // Only the extra spheres drain the gauge here, as ResolveMatch drains for the match itself.
    // Each call rounds down separately: 2 extra and 4 matched spheres take 0 + 1, not 2.
    m_host.PlayMatchEugenicSound();
    DrainGauge(caught);
    return Points(caught, Tuning.Weapons.EugenicPointsPerSphere, MultiplierFactor());
}

int CBoardRules::ApplyCatalytic(int size, Vector2 point) {
    // The large radius also serves as the fallback, for 9 or more and for sizes below 3.
    float factor = Tuning.Weapons.CatalyticRadiusLarge;
    if (size >= 3 && size <= 5)
        factor = Tuning.Weapons.CatalyticRadiusSmall;
    else if (size >= 6 && size <= 8)
        factor = Tuning.Weapons.CatalyticRadiusMedium;

    int caught = 0;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) {
        if (m_matched[t] || !m_host.TileExists(t) || !m_host.TileSphere(t)) continue;
        float d = std::sqrt(DistanceSquared(point, RectCentre(m_host.TileRect(t))));
        if (d < factor * TileWidth(t)) {
            m_host.StartMatchFade(t, MATCH_REASON_CATALYTIC);
            // The count is tested before it is raised, so only the first sphere caught spawns the
            // explosion; if none is caught, none appears.
            if (caught++ == 0) m_host.SpawnCatalyticExplosion(point, factor * 0.1f);
        }
    }
    m_host.PlayMatchCatalyticSound();
    return Points(caught, Tuning.Weapons.CatalyticPointsPerSphere, MultiplierFactor());
}

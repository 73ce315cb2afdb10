// The board rules on a full board of 246 tiles. Aim: each under 10 us.
#include <benchmark/benchmark.h>

#include "game/play/BoardRules.h"
#include "tests/support/FakeBoardHost.h"

namespace {

// Counts the changes instead of making them, so every iteration sees the same board.
class BenchHost : public CFakeBoardHost {
public:
    int changes = 0;
    void StartMatchFade(int, MatchReason) override { ++changes; }
    void StartDying(int) override { ++changes; }
    void ShowScore(int, int) override {}
    void AddScore(int) override {}
};

void ResolveMatchNoMatch(benchmark::State& state) {
    BenchHost host;
    host.FillNoMatches();
    CBoardRules rules(host);
    int tile = host.At(4, 4);
    for (auto _ : state) rules.ResolveMatch(tile);
}
BENCHMARK(ResolveMatchNoMatch);

// Every tile one colour: the flood covers the whole board.
void ResolveMatchWholeBoard(benchmark::State& state) {
    BenchHost host;
    for (int t = 0; t < BOARD_TILE_COUNT; ++t) host.spheres[t] = SSphereFacts{OnGrid, 3, 0};
    CBoardRules rules(host);
    int tile = host.At(4, 4);
    for (auto _ : state) {
        rules.ResolveMatch(tile);
        ClearMatchRecords();
    }
    benchmark::DoNotOptimize(host.changes);
}
BENCHMARK(ResolveMatchWholeBoard);

// Everything held by the anchors: nothing falls.
void OrphanSweepConnected(benchmark::State& state) {
    BenchHost host;
    host.FillNoMatches();
    CBoardRules rules(host);
    for (auto _ : state) rules.OrphanSweep();
    benchmark::DoNotOptimize(host.changes);
}
BENCHMARK(OrphanSweepConnected);

// No anchor holds a sphere: all 234 others fall.
void OrphanSweepAllFall(benchmark::State& state) {
    BenchHost host;
    host.FillNoMatches();
    for (int t = 0; t < BOARD_TILE_COUNT; ++t)
        if (BoardPlace(t).kind == BoardTileKind::Anchor) host.spheres[t].reset();
    CBoardRules rules(host);
    for (auto _ : state) rules.OrphanSweep();
    benchmark::DoNotOptimize(host.changes);
}
BENCHMARK(OrphanSweepAllFall);

}  // namespace

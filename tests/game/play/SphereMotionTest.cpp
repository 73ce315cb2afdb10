/*
 * Checks a sphere's flight across a fake board and the timed states it goes through afterwards.
 * FlySphere moves an SSphereMotion in sub-steps and reports to an ISphereFlight; FlightSink counts
 * those calls and answers with the fake board's tile rectangles. The flight tests recompute the
 * position with FlightPoint from the progress left in the motion, while the state tests set a
 * state and start times by hand and advance the clock from there.
 */
#include "game/play/SphereMotion.h"

#include <gtest/gtest.h>

#include "game/play/Tuning.h"
#include "support/FakeBoardHost.h"

namespace {

// Records what a flight asks of the sphere; resting spheres fill their tile.
class FlightSink : public ISphereFlight {
public:
    explicit FlightSink(const CFakeBoardHost& h) : host(h) {}
    // Held by reference, so the board must be declared before the sink and outlive it.
    const CFakeBoardHost& host;
    int moves = 0;
    int landings = 0;
    Vector2 last;
    FRECT RestingSphereRect(int tile) const override { return host.rects[tile]; }
    void MoveTo(Vector2 p) override {
        ++moves;
        last = p;
    }
    void Land() override { ++landings; }
};

struct FlightBoard {
    CFakeBoardHost host;
    Vector2 centre;
    float width;
    FlightBoard() {
        centre = RectCentre(host.eye);
        // The eye spans CenterScale of the board's width, so dividing gives the full width back.
        width = (host.eye.right - host.eye.left) / Tuning.Board.CenterScale;
    }
};

}  // namespace

TEST(SphereFlight, SubStepsPerFrame) {
    // The rows fit sub-steps of at most 0.075: 0.05 s gives 2 x 0.075 = 0.15 and 0.1 s gives 5 x
    // 0.075 = 0.375, while 1/60 s moves 0.0625 in one step.
    struct {
        float dt;
        int steps;
        float advance;
    } cases[] = {{1 / 60.0f, 1, 0.0625f}, {1 / 30.0f, 1, 0.075f}, {0.05f, 2, 0.15f}, {0.1f, 5, 0.375f}};
    for (auto& c : cases) {
        FlightBoard b;
        FlightSink sink(b.host);
        SSphereMotion s;
        s.state = Flying;
        EXPECT_FALSE(FlySphere(s, c.dt, b.centre, b.width, b.host.eye, b.host, sink));
        EXPECT_EQ(FlightSubSteps(c.dt).count, c.steps) << c.dt;
        EXPECT_EQ(sink.moves, c.steps) << c.dt;
        EXPECT_NEAR(s.progress, c.advance, 1e-6f) << c.dt;
        Vector2 expected = FlightPoint(s.progress, 0, b.centre, b.width);
        EXPECT_NEAR(sink.last.x, expected.x, 1e-3f);
    }
}

TEST(SphereFlight, EmptyBoardLandsInTheEyeNextToAnAnchor) {
    for (float angle : {0.0f, 1.0f, 2.5f, 4.2f}) {
        FlightBoard b;
        FlightSink sink(b.host);
        SSphereMotion s;
        s.state = Flying;
        s.angle = angle;
        // At 0.0625 a frame, progress reaches 1 in 16 frames, so the cap of 100 matters only if
        // the sphere never lands.
        int frames = 0;
        while (!FlySphere(s, 1 / 60.0f, b.centre, b.width, b.host.eye, b.host, sink) && frames < 100) ++frames;
        ASSERT_EQ(sink.landings, 1);
        EXPECT_LT(s.progress, 1.0f);
        Vector2 at = FlightPoint(s.progress, angle, b.centre, b.width);
        EXPECT_FALSE(IsPointOnBoard(b.host, at));
        EXPECT_TRUE(PointInFRect(at, b.host.eye));
        int tile = FindNearestFreeTile(b.host, at);
        ASSERT_GE(tile, 0);
        EXPECT_EQ(BoardPlace(tile).kind, BoardTileKind::Anchor) << angle;
    }
}

TEST(SphereFlight, PassesFadingSpheresAndStopsAtRestingOnes) {
    for (int32_t state : {MatchFade, Dying, OnGrid, Attaching}) {
        FlightBoard b;
        FlightSink sink(b.host);
        // The obstacle sits at 0.4 of the same path, so the flight meets it before the eye.
        int tile = FindNearestTile(b.host, FlightPoint(0.4f, 0, b.centre, b.width));
        b.host.spheres[tile] = SSphereFacts{state, 1, 0};
        SSphereMotion s;
        s.state = Flying;
        while (!FlySphere(s, 1 / 60.0f, b.centre, b.width, b.host.eye, b.host, sink) && s.progress < 1.0f) {
        }
        bool stops = state != MatchFade && state != Dying;
        Vector2 at = FlightPoint(s.progress, 0, b.centre, b.width);
        EXPECT_EQ(PointInFRect(at, b.host.rects[tile]), stops) << state;
        EXPECT_EQ(PointInFRect(at, b.host.eye), !stops) << state;
    }
}

TEST(SphereStates, TimedStatesEndOnTime) {
    const STuningSpheres& t = Tuning.Spheres;
    // Rows past the period check the clamping: AttachingToGrid a second late still gives alpha 1,
    // and Dying 0.1 s late gives 0, not a negative value.
    struct {
        int32_t from;
        float after;  // seconds after the state's start
        int32_t to;
        bool remove;
        float alpha;  // -1: unchanged
    } cases[] = {
        {AttachingToShip, t.AttachingToShipPeriod * 0.5f, AttachingToShip, false, 0.5f},
        {AttachingToShip, t.AttachingToShipPeriod, OnShip, false, 1.0f},
        {AttachingToGrid, t.AttachingToGridPeriod * 0.25f, AttachingToGrid, false, 0.25f},
        {AttachingToGrid, t.AttachingToGridPeriod + 1, OnGrid, false, 1.0f},
        {Attaching, t.AttachPeriod * 0.5f, Attaching, false, -1},
        {Attaching, t.AttachPeriod, OnGrid, false, -1},
        {MatchFade, t.MatchFadePeriod * 0.5f, MatchFade, false, 0.5f},
        {MatchFade, t.MatchFadePeriod + 0.01f, MatchFade, true, 0.0f},
        {Dying, t.DeathPeriod * 0.75f, Dying, false, 0.25f},
        {Dying, t.DeathPeriod + 0.1f, Dying, true, 0.0f},
        {OnGrid, 100, OnGrid, false, -1},
    };
    for (auto& c : cases) {
        SSphereMotion s;
        s.state = c.from;
        float start = 50.0f;
        // Setting all four start times alike lets one loop serve every state, whichever time it
        // reads.
        s.creationTime = s.landingTime = s.matchFadeStart = s.deathStart = start;
        SSphereFrame f = AdvanceSphere(s, start + c.after);
        EXPECT_EQ(s.state, c.to) << c.from << " +" << c.after;
        EXPECT_EQ(f.remove, c.remove) << c.from;
        EXPECT_EQ(f.setAlpha, c.alpha >= 0) << c.from;
        if (c.alpha >= 0) {
            EXPECT_NEAR(f.alpha, c.alpha, 1e-4f) << c.from;
        }
    }
}

TEST(SphereStates, MatchFadeKeepsItsStartAndTakesTheNewReason) {
    SSphereMotion s;
    s.state = OnGrid;
    EXPECT_TRUE(StartSphereMatchFade(s, MATCH_REASON_MATCH, 3.0f));
    // False means a fade was already running: the start stays at 3.0, so repeated matches cannot
    // prolong it, but the reason is replaced.
    EXPECT_FALSE(StartSphereMatchFade(s, MATCH_REASON_EUGENIC, 3.5f));
    EXPECT_EQ(s.matchFadeStart, 3.0f);
    EXPECT_EQ(s.matchReason, MATCH_REASON_EUGENIC);
    // Dying may take over from a match fade; a second call is refused so the death clock is not
    // restarted.
    EXPECT_TRUE(StartSphereDying(s, 4.0f));
    EXPECT_FALSE(StartSphereDying(s, 5.0f));
    EXPECT_EQ(s.deathStart, 4.0f);
}

TEST(SphereColours, IndexesOutsideTheSevenAreWhite) {
    EXPECT_EQ(GetSphereColor(0), Tuning.Colors.Red);
    EXPECT_EQ(GetSphereColor(3), Tuning.Colors.Green);
    EXPECT_EQ(GetSphereColor(6), Tuning.Colors.Purple);
    // 7 is the first index past the last colour, and 65535 is -1 held in 16 unsigned bits.
    for (int bad : {-1, 7, 8, 65535}) EXPECT_EQ(GetSphereColor(bad), (SColor{1, 1, 1, 1})) << bad;
}

// The board pieces as objects: the eye with its tiles, spheres in flight and at
// rest, spawn portals and the danger zone, on stepped timers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/EyeRules.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"
#include "support/ObjectWorld.h"
#include "support/TestBoardFrame.h"

namespace {

using TestFrame = TestBoardFrame;

// A parent that merely reports the ship's type, enough for a sphere to sit on.
class TestShip : public CGUIBase {
public:
    explicit TestShip(CGUIBase* frame) : CGUIBase(0, frame) {}
    uint32_t GetObjectType() override { return GUI_SHIP; }
};

// Holds both what the hooks were told, in the lists and counters, and what they answer, in the
// ship fields, which a test may change at any moment.
struct HookLog {
    std::vector<int> awards;
    std::vector<int> scores;
    int levelUps = 0;
    int kills = 0;
    int shipsLost = 0;
    bool shipDies = true;
    bool shipPresent = false;
    Vector2 shipCentre;
    float shipAngle = 0;
};
// The hooks capture nothing and find the running test's log through this pointer. It is set in
// SetUp and null between tests.
HookLog* g_hooks = nullptr;

void InstallHooks() {
    // Clears the hooks first, so none set by an earlier test remains. The sprite hooks come after
    // that, or they would be wiped as well. Hooks not named here, such as getLevel, keep their
    // defaults.
    BoardHooks = SBoardHooks{};
    InstallBoardSpriteHooks();  // the real sprites; the rest are the test's
    BoardHooks.awardAchievement = [](int a) { g_hooks->awards.push_back(a); };
    BoardHooks.addScore = [](int p) { g_hooks->scores.push_back(p); };
    BoardHooks.levelUp = [] { ++g_hooks->levelUps; };
    BoardHooks.getShipAngle = [] { return g_hooks->shipAngle; };
    BoardHooks.getShipCentre = [](Vector2* c) {
        *c = g_hooks->shipCentre;
        return g_hooks->shipPresent;
    };
    BoardHooks.killShip = [] {
        // Returns what the test chose, which tells the caller whether the ship really died.
        ++g_hooks->kills;
        return g_hooks->shipDies;
    };
    BoardHooks.markShipLost = [] { ++g_hooks->shipsLost; };
}

class GUIBoardTest : public ObjectWorld {
protected:
    void SetUp() override {
        // The data folder is the working folder: the sounds load from it.
        oldCwd = std::filesystem::current_path();
        // Must come before the sounds and sprites are loaded, as they are found relative to the
        // working folder.
        std::filesystem::current_path(VORTIZEN_DATA_DIR);
        ObjectWorld::SetUp();
        InitDirectSound();
        ClearLog();
        ClearMatchRecords();
        // A fixed seed makes the random colours and portals the same in each run.
        SeedRand(1);
        // The log is connected before the hooks are installed and before the eye, whose creation
        // already runs game code.
        g_hooks = &hooks;
        InstallHooks();
        // The game loader's steps, in its order.
        CreateTileSprites();
        LoadSphereResources();
        CreateGUIRoot();
        // The root must exist before the frame, and the frame before the eye, which fills the
        // board with tiles and spheres at once.
        frame = new TestFrame(GUIRoot);
        CGUIEye::Create(frame);
        FillSpawnCache();
        // The shot count and the time of the last sweep are global and would otherwise carry over
        // from the test before.
        ShotCount = 0;
        PlayBoardRules().SetLastSweepTime(0);
    }
    void TearDown() override {
        // The objects go first, while the sound, the hooks and the log still exist. The hooks are
        // cleared before g_hooks becomes null, so no installed hook can meet a null log.
        ObjectWorld::TearDown();
        ShutdownDirectSound();
        BoardHooks = SBoardHooks{};
        g_hooks = nullptr;
        std::filesystem::current_path(oldCwd);
    }
    static bool Playing(int bank, int copy) {
        CSoundBuffer* s = GetSphereSound(bank, copy);
        // A copy that was never loaded counts as silent, so a test that expects silence should
        // first know that the sound exists.
        return s && s->IsPlaying();
    }
    bool LevelUpPlaying() {
        // The level-up sound is a child of the eye and is found by its number and type.
        auto* s = static_cast<CSoundBuffer*>(CGameObject::FindChild(Eye, 1, SOUND_BUFFER));
        return s && s->IsPlaying();
    }
    // One frame of the main loop's object work, `seconds` long.
    void Frame(double seconds) {
        // Time moves first, so the sweep and the objects see the same new time. The sweep comes
        // before the objects' own step.
        Advance(seconds);
        UpdateOrphanTimer();
        FrameMoveAllObjects();
        Pump();
    }
    void RunFor(double seconds, double step = 1 / 60.0) {
        // Runs whole steps until the time is covered, so it may overrun by part of a step; waits
        // in the tests allow for that.
        for (double t = 0; t < seconds; t += step) Frame(step);
    }
    CGUIBoardTile* Tile(int row, int column) { return BoardTiles[row][column]; }
    // Deletes every sphere at once, as a new game does.
    void ClearSpheres() {
        while (CGUISphere::s_First) delete CGUISphere::s_First;
    }
    CGUISphere* Put(int row, int column, uint16_t colour, int32_t state = OnGrid) {
        // Created as a growing sphere and then forced into the wanted state, which skips the
        // growth. The tile is its parent.
        auto* s = new CGUISphere(AttachingToGrid, Tile(row, column), colour);
        s->m_Motion.state = state;
        return s;
    }
    int CountSpheres() {
        int n = 0;
        // Follows the list that links the spheres, so flying, fading and dying ones count too.
        for (CGUISphere* s = CGUISphere::s_First; s; s = s->m_NextSphere) ++n;
        return n;
    }
    // Keeps the eye from opening portals during a test.
    void HoldSpawning() { Eye->SpherePeriod = 1e9f; }

    HookLog hooks;
    TestFrame* frame = nullptr;
    std::filesystem::path oldCwd;
};

}  // namespace

TEST_F(GUIBoardTest, EyeBuildsTheTilesAndPlacesTheInitialSpheres) {
    ASSERT_NE(Eye, nullptr);
    int tiles = 0;
    for (auto& row : BoardTiles)
        for (CGUIBoardTile* t : row) tiles += t != nullptr;
    // The table covers the whole grid and has null where there is no tile.
    EXPECT_EQ(tiles, BOARD_TILE_COUNT);
    EXPECT_EQ(BoardTiles[BOARD_EYE_ROW][BOARD_EYE_COLUMN], nullptr);
    // The eye is 0.22 of the board wide about its centre; tiles a third of that.
    EXPECT_NEAR(Eye->rect.right - Eye->rect.left, 220.0f, 1e-3f);
    EXPECT_NEAR(RectCentre(Eye->rect).x, 500.0f, 1e-3f);
    FRECT r = Tile(0, 9)->rect;
    EXPECT_NEAR(r.right - r.left, 220.0f / 3, 1e-3f);
    EXPECT_NEAR((r.right - r.left) / (r.bottom - r.top), EMPTY_TILE_ASPECT, 1e-4f);
    // Twelve initial spheres, one on each anchor, growing in.
    EXPECT_EQ(CountSpheres(), Tuning.Board.InitialSpheres);
    // The tile is read from the sphere's parent, which is safe to cast here because no sphere has
    // been fired yet.
    for (CGUISphere* s = CGUISphere::s_First; s; s = s->m_NextSphere) {
        auto* tile = static_cast<CGUIBoardTile*>(s->m_Parent);
        EXPECT_EQ(tile->kind, BoardTileKind::Anchor);
        EXPECT_EQ(s->m_Motion.state, AttachingToGrid);
        EXPECT_LT(s->m_Motion.colour, 7);
    }
    EXPECT_EQ(Eye->Gauge, Tuning.Board.InitialMatches);
    EXPECT_NEAR(Eye->SpherePeriod, Tuning.Board.InitialCreateSpherePeriod, 1e-6f);
    // A second eye is refused.
    CGUIEye* first = Eye;
    CGUIEye::Create(frame);
    EXPECT_EQ(Eye, first);
    bool logged = false;
    for (auto& e : GetLogEntries()) logged |= e.text == "CGUIEye::Create() Error" && e.category == LOG_ERROR;
    EXPECT_TRUE(logged);
}

TEST_F(GUIBoardTest, SpritesOfTheDataSetShapeTheBoard) {
    // The sprites loaded from the data folder: the hexagon's aspect sets the
    // tiles, the gauge's square frame the eye, its eleven frames the picture.
    ASSERT_TRUE(BoardHooks.spriteExists && BoardHooks.spriteExists(EMPTY_TILE_SPRITE));
    // A regular hexagon lying flat is 2 / sqrt(3), about 1.155, times as wide as it is high. The
    // tolerance allows for a texture made of whole pixels.
    EXPECT_NEAR(BoardHooks.spriteTextureAspect(EMPTY_TILE_SPRITE), 2.0f / std::sqrt(3.0f), 2e-3f);
    EXPECT_EQ(BoardHooks.spriteFrameCount("RageGaugeMatch.spr"), 11);
    for (const char* name : EyeSprites) EXPECT_TRUE(BoardHooks.spriteExists(name)) << name;
    EXPECT_TRUE(BoardHooks.spriteExists("veskSpawn.spr"));
    EXPECT_TRUE(BoardHooks.spriteExists("VeskPurple.spr"));
    // Lets the objects place themselves once with the loaded sprites before the rectangles are
    // read.
    Frame(1 / 60.0);
    EXPECT_NEAR(Eye->rect.bottom - Eye->rect.top, Eye->rect.right - Eye->rect.left, 1e-3f);
    FRECT r = Tile(8, 3)->rect;
    EXPECT_NEAR((r.right - r.left) / (r.bottom - r.top), 2.0f / std::sqrt(3.0f), 2e-3f);
    // Gauge 10 shows frame 0.
    EXPECT_EQ(CSpriteSequencer::FrameForPhase(Eye->SpritePhase[0], 11), 0);
}

TEST_F(GUIBoardTest, TilesFadeInNextToASphereAndOutWhenEmpty) {
    HoldSpawning();
    ClearSpheres();
    Put(5, 4, 1);
    CGUIBoardTile* next = Tile(6, 4);
    RunFor(0.2);
    // The alpha grows by 1 per second up to 0.35, so 0.2 seconds give about 0.2. The tolerance
    // covers one frame of 1/60.
    EXPECT_NEAR(next->color.a, 0.2f, 0.02f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(next->color.a, 0.35f);
    // The occupied tile shows as well as its neighbours, while (9, 4) is too far from the sphere
    // and stays invisible.
    EXPECT_FLOAT_EQ(Tile(5, 4)->color.a, 0.35f);
    EXPECT_EQ(Tile(9, 4)->color.a, 0.0f);
    ClearSpheres();
    // Fading out from 0.35 takes less than the half second allowed.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(next->color.a, 0.0f);
}

TEST_F(GUIBoardTest, FiredSphereFliesLandsAndSettles) {
    HoldSpawning();
    ClearSpheres();
    auto* ship = new TestShip(frame);
    hooks.shipAngle = 0.3f;
    auto* s = new CGUISphere(AttachingToShip, ship, 2);
    // The sphere has to finish growing on the ship before it is fired; the extra 0.05 covers the
    // rounding to whole frames.
    RunFor(Tuning.Spheres.AttachingToShipPeriod + 0.05);
    ASSERT_EQ(s->m_Motion.state, OnShip);
    CGUISphere::Fire(s);
    EXPECT_EQ(s->m_Motion.state, Flying);
    // A flying sphere belongs to the root, so it no longer moves with the ship.
    EXPECT_EQ(s->m_Parent, GUIRoot);
    EXPECT_EQ(ShotCount, 1);
    EXPECT_TRUE(Playing(SPHERE_SOUND_FIRE, 0));
    EXPECT_FALSE(Playing(SPHERE_SOUND_FIRE, 1));
    // Long enough for the flight and the settling. With no other sphere in its way the shot
    // reaches the anchors around the eye.
    RunFor(1.0);
    ASSERT_NE(s->m_Parent, nullptr);
    ASSERT_EQ(s->m_Parent->GetObjectType(), GUI_BOARD_TILE);
    EXPECT_EQ(static_cast<CGUIBoardTile*>(s->m_Parent)->kind, BoardTileKind::Anchor);
    EXPECT_EQ(s->m_Motion.state, OnGrid);
    EXPECT_NEAR(RectCentre(s->rect).x, static_cast<CGUIBoardTile*>(s->m_Parent)->GetCentre().x, 1e-3f);
}

TEST_F(GUIBoardTest, ThousandthShotAwardsItsAchievement) {
    HoldSpawning();
    auto* ship = new TestShip(frame);
    // One short of the award, so this shot is the one that reaches it.
    ShotCount = Tuning.Awards.SpheresInAGame - 1;
    auto* s = new CGUISphere(OnShip, ship, 0);
    CGUISphere::Fire(s);
    EXPECT_EQ(hooks.awards, std::vector<int>{6});
}

TEST_F(GUIBoardTest, LandingOnAFadingSphereMatchesWithTheLandedOne) {
    HoldSpawning();
    ClearSpheres();
    // (5, 4) still shows a red sphere fading; two blue ones wait beside it.
    CGUISphere* fading = Put(5, 4, 0, MatchFade);
    fading->m_Motion.matchFadeStart = 1e9f;  // stays until the end of the test
    Put(6, 4, 5);
    Put(7, 4, 5);
    auto* blue = new CGUISphere(Flying, GUIRoot, 5);
    // Landing goes by position, so the rectangle decides which tile receives the sphere.
    blue->SetRect(Tile(5, 4)->rect);
    CGUISphere::Land(blue);
    ASSERT_EQ(blue->m_Parent, Tile(5, 4));
    // A tile can hold two spheres for a while. GetFirstSphere gives the older one, GetSphere the
    // landed one; if the match read the fading red sphere instead, its colour would not join the
    // blue ones.
    EXPECT_EQ(Tile(5, 4)->GetSphere(), blue);
    EXPECT_EQ(Tile(5, 4)->GetFirstSphere(), fading);
    EXPECT_EQ(blue->m_Motion.state, MatchFade);
    EXPECT_EQ(Tile(6, 4)->GetSphere()->m_Motion.state, MatchFade);
    EXPECT_EQ(Tile(7, 4)->GetSphere()->m_Motion.state, MatchFade);
    EXPECT_EQ(hooks.scores, std::vector<int>{300});
    EXPECT_EQ(Eye->Gauge, Tuning.Board.InitialMatches - 1);
}

TEST_F(GUIBoardTest, EmptiedGaugeRaisesTheLevel) {
    HoldSpawning();
    ClearSpheres();
    // Three matched spheres drain 3 / 3 = 1, which empties the gauge and refills it at once.
    Eye->Gauge = 1;
    Put(6, 4, 3);
    Put(7, 4, 3);
    auto* s = new CGUISphere(Flying, GUIRoot, 3);
    s->SetRect(Tile(5, 4)->rect);
    CGUISphere::Land(s);
    EXPECT_EQ(Eye->Gauge, Tuning.Board.InitialMatches);
    EXPECT_EQ(hooks.levelUps, 1);
    EXPECT_TRUE(LevelUpPlaying());
    EXPECT_TRUE(Playing(SPHERE_SOUND_MATCH, 0));
    // The faded spheres are deleted after the fade.
    RunFor(Tuning.Spheres.MatchFadePeriod + 0.1);
    EXPECT_EQ(CountSpheres(), 0);
}

TEST_F(GUIBoardTest, OrphansFallAtTheNextSweep) {
    HoldSpawning();
    ClearSpheres();
    // Rows 2 and 3 have no chain down to an anchor, and two orphans at 25 points score 50.
    Put(2, 9, 1);
    Put(3, 9, 2);
    // Passes the one second between sweeps but ends before the dying spheres are deleted.
    RunFor(1.2);
    EXPECT_EQ(Tile(2, 9)->GetSphere()->m_Motion.state, Dying);
    EXPECT_EQ(hooks.scores, std::vector<int>{50});
    RunFor(Tuning.Spheres.DeathPeriod + 0.1);
    EXPECT_EQ(CountSpheres(), 0);
}

TEST_F(GUIBoardTest, PortalOpensReleasesASphereAndReturnsToThePool) {
    ClearSpheres();
    Eye->SpherePeriod = 0.5f;
    // Just over one period, so one portal opens and a second is not yet due.
    RunFor(0.55);
    ASSERT_EQ(CGUISpawn::CountActive(), 1);
    CGUIBoardTile* tile = nullptr;
    // Looks for the tile that carries the portal. On an empty board it is an anchor, as those lie
    // nearest to the eye.
    for (auto& row : BoardTiles)
        for (CGUIBoardTile* t : row)
            if (t && t->GetSpawn()) tile = t;
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->kind, BoardTileKind::Anchor);
    EXPECT_EQ(tile->GetSphere(), nullptr);
    // Prevents further portals, so that the count can return to zero.
    HoldSpawning();
    RunFor(0.725 + Tuning.Spawn.CreatingPeriod + 0.05);
    ASSERT_NE(tile->GetSphere(), nullptr);
    // The released sphere starts by growing on the tile, like the initial ones.
    EXPECT_EQ(tile->GetSphere()->m_Motion.state, AttachingToGrid);
    RunFor(0.3);
    EXPECT_EQ(CGUISpawn::CountActive(), 0);
    // The tile forgets the portal when it goes back to the pool, and can be chosen again.
    EXPECT_EQ(tile->GetSpawn(), nullptr);
}

TEST_F(GUIBoardTest, LandingOnAnOpeningPortalStopsIt) {
    HoldSpawning();
    ClearSpheres();
    CGUIBoardTile* tile = Tile(6, 9);
    CGUISpawn* portal = CGUISpawn::Acquire(tile);
    ASSERT_NE(portal, nullptr);
    // Keeps the portal partway through its opening, before it has released a sphere.
    RunFor(0.3);
    auto* s = new CGUISphere(Flying, GUIRoot, 4);
    s->SetRect(tile->rect);
    CGUISphere::Land(s);
    EXPECT_EQ(portal->m_Times.state, SpawnDying);
    RunFor(1.0);
    EXPECT_FALSE(portal->m_Active);
    EXPECT_EQ(portal->m_Parent, nullptr);
    // The landed sphere is the only one: the stopped portal released none of its own.
    EXPECT_EQ(CountSpheres(), 1);
}

TEST_F(GUIBoardTest, PoolOfTenPortals) {
    HoldSpawning();
    ClearSpheres();
    // Spreads the portals over columns 4 to 13 of one row, which uses up the pool.
    for (int i = 0; i < SPAWN_POOL_SIZE; ++i) ASSERT_NE(CGUISpawn::Acquire(Tile(4, 4 + i)), nullptr);
    // A full pool answers null and logs it, so callers must check the result.
    EXPECT_EQ(CGUISpawn::Acquire(Tile(5, 4)), nullptr);
    bool logged = false;
    for (auto& e : GetLogEntries()) logged |= e.text == "Exceeded cache for CGUISpawn.";
    EXPECT_TRUE(logged);
    EXPECT_EQ(CGUISpawn::CountActive(), SPAWN_POOL_SIZE);
    // A portal whose tile dies goes back to the pool.
    CGUISpawn* onTile = Tile(4, 4)->GetSpawn();
    // The tile clears its place in BoardTiles and gives up its portal. The portal object belongs
    // to the pool and outlives the tile, so it can still be read.
    delete Tile(4, 4);
    EXPECT_EQ(BoardTiles[4][4], nullptr);
    EXPECT_FALSE(onTile->m_Active);
    CGUISpawn::ReleaseAll();
    EXPECT_EQ(CGUISpawn::CountActive(), 0);
    // The highest number in use is remembered after the portals are released.
    EXPECT_EQ(CGUISpawn::MaxActive(), SPAWN_POOL_SIZE);
}

TEST_F(GUIBoardTest, DangerZoneSphereKillsANearShip) {
    HoldSpawning();
    ClearSpheres();
    CGUIBoardTile* danger = Tile(0, 9);
    ASSERT_EQ(danger->kind, BoardTileKind::DangerZone);
    CGUISphere* s = Put(0, 9, 1);
    RunFor(0.05);
    float w = danger->rect.right - danger->rect.left;
    Vector2 c = danger->GetCentre();
    hooks.shipPresent = true;
    // Just beyond 1.125 widths: safe; just inside: caught.
    hooks.shipCentre = {c.x + 1.125f * w * 1.00001f, c.y};
    Frame(1 / 60.0);
    EXPECT_EQ(hooks.kills, 0);
    EXPECT_EQ(s->m_Motion.state, OnGrid);
    hooks.shipCentre = {c.x + 1.125f * w * 0.99999f, c.y};
    Frame(1 / 60.0);
    EXPECT_EQ(hooks.kills, 1);
    // The loss is marked as well because the kill hook answered that the ship died.
    EXPECT_EQ(hooks.shipsLost, 1);
    // The sphere fades after its kill, which is what keeps it from killing again in the next
    // frame.
    EXPECT_EQ(s->m_Motion.state, MatchFade);
    EXPECT_EQ(s->m_Motion.matchReason, MATCH_REASON_DANGER_ZONE);
    // A fading sphere kills no more.
    Frame(1 / 60.0);
    EXPECT_EQ(hooks.kills, 1);
}

TEST_F(GUIBoardTest, DangerTimerAwardsAfterTenMinutes) {
    HoldSpawning();
    ClearSpheres();
    // A column from the anchor (6, 9) up to (1, 9), beside the danger tile (0, 9).
    for (int r = 1; r <= 6; ++r) Put(r, 9, static_cast<uint16_t>(r));
    // The timer starts in the first frame that finds a sphere beside the danger tile; 0 means that
    // it is not running.
    Frame(1 / 60.0);
    float start = Tile(0, 9)->DangerStartTime;
    EXPECT_GT(start, 0.0f);
    // 601 steps of 0.999 seconds make 600.4, just over ten minutes. The column reaches the anchor,
    // so the sweeps leave it standing.
    for (int i = 0; i < 601; ++i) Frame(0.999);
    EXPECT_FALSE(hooks.awards.empty());
    EXPECT_EQ(hooks.awards.back(), 10);
    ResetDangerTimers();
    EXPECT_EQ(Tile(0, 9)->DangerStartTime, 0.0f);
}

TEST_F(GUIBoardTest, TrapRollOpensTheCentreOnlyWhenATrapStarts) {
    // Static, so the hook below can count without capturing anything.
    static int started = 0;
    // A static keeps its value if the test is repeated in the same run.
    started = 0;
    BoardHooks.startTrap = [](int) {
        ++started;
        return true;
    };
    // Level 0 (no HUD): never.
    for (int i = 0; i < 200; ++i) RollTrap();
    EXPECT_EQ(started, 0);
    // At level 100 a draw can select a trap, but many still miss, so the roll is repeated until
    // one starts.
    BoardHooks.getLevel = [] { return 100; };
    Frame(0.1);
    while (Eye->CentreState == CENTRE_CLOSED && started == 0) RollTrap();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Eye->CentreState, CENTRE_OPENING);
    EXPECT_NE(Eye->TrapFlashTime, 0.0f);
    // While open no other trap starts.
    for (int i = 0; i < 50; ++i) RollTrap();
    // The centre is no longer closed, which blocks further rolls whatever they draw.
    EXPECT_EQ(started, 1);
}

TEST_F(GUIBoardTest, SoundBanksPlayTheFirstFreeCopy) {
    // Needed first, because a missing sound would also look silent in the checks below.
    ASSERT_NE(GetSphereSound(SPHERE_SOUND_MATCH, 0), nullptr) << "no mixer or no sound files";
    for (int i = 0; i < SPHERE_SOUND_COPIES; ++i) {
        EXPECT_FALSE(Playing(SPHERE_SOUND_MATCH, i));
        // The copies before this one are still playing, so each call moves on to the next.
        PlayMatchSound();
        EXPECT_TRUE(Playing(SPHERE_SOUND_MATCH, i));
    }
    PlayMatchSound();  // all three busy: nothing more
    // The banks are separate: a full match bank does not affect the eugenic one.
    EXPECT_FALSE(Playing(SPHERE_SOUND_MATCH_EUGENIC, 0));
    PlayMatchEugenicSound();
    EXPECT_TRUE(Playing(SPHERE_SOUND_MATCH_EUGENIC, 0));
    // Copies without a parent are made again by the next load (new, silent ones).
    LoadSphereResources();
    EXPECT_NE(GetSphereSound(SPHERE_SOUND_FIRE, 2), nullptr);
    EXPECT_FALSE(Playing(SPHERE_SOUND_MATCH, 0));
}

namespace {

// Keeps its own copies of the names, so the list can be read after the drawing is over.
struct SpriteCall {
    std::string sprite;
    float phase;
    FRECT rect;
    SColor tint;
    std::string mask;
};
std::vector<SpriteCall>* g_calls = nullptr;

void RecordSprite(const char* sprite, float phase, const FRECT& rect, const SColor& tint, float, const char* mask,
                  float) {
    // A null mask is stored as an empty string, since a std::string must not be built from null.
    g_calls->push_back({sprite, phase, rect, tint, mask ? mask : ""});
}

}  // namespace

TEST_F(GUIBoardTest, DrawingPicksTheSpritesOfEachState) {
    HoldSpawning();
    ClearSpheres();
    std::vector<SpriteCall> calls;
    // The drawing hook is a plain function and reaches this test's list through the global
    // pointer.
    g_calls = &calls;
    BoardHooks.drawSprite = RecordSprite;
    auto* ship = new TestShip(frame);
    new CGUISphere(AttachingToShip, ship, 1);
    Put(5, 4, 2);
    CGUISphere* eugenic = Put(0, 9, 3);
    CGUISphere::StartMatchFade(eugenic, MATCH_REASON_EUGENIC);
    CGUISphere* orphan = Put(12, 12, 6);
    CGUISphere::StartDying(orphan);
    // One short frame places the spheres and sets their phases, and is too short to finish any of
    // the states under test.
    Frame(0.05);
    CGUISphere::DrawAll();
    std::vector<std::string> names;
    for (auto& c : calls) names.push_back(c.sprite + (c.mask.empty() ? "" : "/" + c.mask));
    // The spheres appear in the order they were created. The growing one is drawn through a mask,
    // and the two that fade or die add their burst after the body.
    EXPECT_EQ(names, (std::vector<std::string>{"VeskPink.spr/ShipSphereSpawn.spr", "VeskOrange.spr", "VeskGreen.spr",
                                               "veskEugenicDeath.spr", "veskEugenicDeathHilite.spr",
                                               "VeskPurple.spr", "OrphanVeskDeath.spr"}));
    // A resting body is tinted with the sphere's tint, its burst with its colour.
    EXPECT_EQ(calls[3].tint, GetSphereColor(3));

    // Only a sphere in its match fade without a weapon gets the overlay.
    calls.clear();
    CGUISphere::DrawAllMatchOverlays();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sprite, "MatchLUD.spr");

    // Tiles: Open tiles with the hexagon, the rings with the pulse, anchors never.
    calls.clear();
    // Gives the tiles time to fade in from alpha 0.
    RunFor(1.0);
    DrawBoardTiles();
    int hex = 0, pulse = 0;
    for (auto& c : calls) {
        hex += c.sprite == EMPTY_TILE_SPRITE;
        pulse += c.sprite == DANGER_PULSE_SPRITE;
        // A tile that is fully transparent must not be drawn at all.
        EXPECT_GT(c.tint.a, 0.0f);
    }
    EXPECT_GT(hex, 0);
    EXPECT_GT(pulse, 0);
    // The list is local to this test, so the pointer is dropped before the list goes out of scope.
    g_calls = nullptr;
}

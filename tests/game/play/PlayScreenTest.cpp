// The play screen's pieces as objects on stepped timers: the board frame, the
// score multiplier, the reticle, the weapons, the pickups and the bombs, on a
// real board (eye, tiles, spheres) built from the data set's sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/CollisionObject.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIHighScores.h"
#include "game/play/BoardHooks.h"
#include "game/online/Network.h"
#include "game/play/Achievements.h"
#include "game/play/GameHooks.h"
#include "game/play/BoardSprites.h"
#include "game/play/GUIBoardTile.h"
#include "game/play/GUIBomb.h"
#include "game/play/Explosion.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUIReticle.h"
#include "game/play/GUIScoreMultiplier.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/PlayBoard.h"
#include "game/play/Tuning.h"
#include "platform/Random.h"
#include "support/ObjectWorld.h"

namespace {

constexpr float PI = 3.14159265f;

// The ship: placed on its circle at `angle`, with a collision object.
class TestShip : public CGUIBase {
public:
    // The collision object hangs under the ship with id 0, the same id FrameMove looks it up by,
    // so nothing here keeps a pointer to it.
    explicit TestShip(CGUIBase* frame) : CGUIBase(OBJECT_FRAME_MOVE, frame) { new CCollisionObject(this, 0); }
    uint32_t GetObjectType() override { return GUI_SHIP; }
    void FrameMove() override {
        const FRECT& b = BoardFrame->rect;
        float w = b.right - b.left;
        // A point on a circle around the board's centre, its radius a share of the board's width.
        // Screen y grows downwards, so at -PI/2 the cosine is 0 and the sine -1, which puts the
        // ship straight above the centre.
        Vector2 c = RectCentre(b) + Vector2{std::cos(angle), std::sin(angle)} * (w * Tuning.Board.ShipPlacementRadius);
        float half = w * Tuning.PlayerShip.Scale / 2;
        SetRect({c.x - half, c.y - half, c.x + half, c.y + half});
        // The result is used without a null check because the constructor always makes this child.
        // Its rectangle has to be copied every frame: the collision pass runs after the move and
        // would otherwise test the ship's old place.
        auto* col = static_cast<CCollisionObject*>(FindChild(this, 0, COLLISION_OBJECT));
        col->m_Rect = rect;
    }
    float angle = -PI / 2;
};

class TestChild : public CGUIBase {
public:
    TestChild(CGUIBase* parent, uint32_t type) : CGUIBase(0, parent), type(type) {}
    uint32_t GetObjectType() override { return type; }
    uint32_t type;
};

// A trap projectile a bomb meets.
class TestSpike : public CGUIBase {
public:
    // Hung on the root rather than the board, and without a FrameMove of its own, so its collision
    // rectangle stays wherever a test puts it.
    TestSpike() : CGUIBase(0, GUIRoot) { new CCollisionObject(this, 0); }
    uint32_t GetObjectType() override { return GUI_SPIKE; }
};

// Shared between the hooks and the tests in both directions: scores, pickups and lost ships are
// written by the hooks and read by the tests, while `level` and `ship` are what the hooks answer
// with. The ship pointer is not owned here; the ship lives in the object tree.
struct SHookLog {
    std::vector<int> scores;
    std::vector<std::pair<CGameObject*, int>> collected;
    int shipsLost = 0;
    int level = 1;
    TestShip* ship = nullptr;
};
// The hook lambdas capture nothing, so this pointer is how they reach the running test's log. It
// is valid from SetUp until the end of TearDown.
SHookLog* g_log = nullptr;

// Builds a full board without a ship class or a running game: real hooks go in first, a few are
// replaced by recorders, then the board, pools and sprites are made. Tests place spheres by hand
// with Put or Load, step time with Frame or RunFor, and read the results from the objects or from
// `log`.
class PlayScreenTest : public ObjectWorld {
protected:
    void SetUp() override {
        // Saved before the switch to the data directory, so that TearDown can go back and the next
        // test starts from the same place.
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(VORTIZEN_DATA_DIR);
        ObjectWorld::SetUp();
        InitDirectSound();
        ClearLog();
        ClearMatchRecords();
        // A fixed seed makes every random draw in a test repeat from run to run.
        SeedRand(1);
        g_log = &log;
        BoardHooks = SBoardHooks{};
        InstallBoardHooks();  // as the game's start-up does; the test's own fakes follow
        BoardHooks.addScore = [](int p) { g_log->scores.push_back(p); };
        BoardHooks.getLevel = [] { return g_log->level; };
        BoardHooks.getShipAngle = [] { return g_log->ship ? g_log->ship->angle : 0.0f; };
        BoardHooks.shipExists = [] { return g_log->ship != nullptr; };
        BoardHooks.collectPickup = [](CGameObject* s, int k) { g_log->collected.push_back({s, k}); };
        BoardHooks.shipLost = [] { ++g_log->shipsLost; };
        // The board calls this while it is being built, so it must be set before ShowGameBoard.
        // The reticle is made right after the ship because it takes the ship as its argument.
        BoardHooks.createShip = [](CGUIBase* frame) {
            g_log->ship = new TestShip(frame);
            CGUIReticle::Create(g_log->ship);
        };
        // The board takes its size from the back buffer, so these numbers must stand before it is
        // created. The tests' pixel values, such as a board 614.4 wide, follow from them.
        BackBufferDesc.Width = 1024;
        BackBufferDesc.Height = 768;
        CreateTileSprites();
        LoadSphereResources();
        CreateGUIRoot();
        ShowGameBoard();
        CreateScoreMultiplier(GameBoard);
        multiplier = ScoreMultiplier;
        // The pools must be filled before a test acquires anything from them. Several tests count
        // on ten entries to a pool.
        FillSpawnCache();
        FillWeaponCatalyticCache();
        FillWeaponEugenicCache();
        FillWeaponXenomorphCache();
        FillPickupCache();
        LoadPickupSprites();
        FillBombCache();
        FillExplosionCache();
        ShotCount = 0;
        // No portals and no orphan sweeps: the spheres of a test stay put.
        PlayBoardRules().SetLastSweepTime(1e9f);
        Eye->SpherePeriod = 1e9f;
        ClearSpheres();
        // One frame lets the objects place themselves, so the rectangles that tests read straight
        // away are already valid.
        Frame(0.02);
    }
    void TearDown() override {
        // The objects go first, while the hooks and the log are still in place, so a hook called
        // during their destruction still finds valid data. Clearing `g_log` earlier would leave
        // those lambdas a null pointer.
        ObjectWorld::TearDown();
        ShutdownDirectSound();
        BoardHooks = SBoardHooks{};
        // Tests may change tuning values, as the one-shot award test does, and the change would
        // leak into later tests without this reset.
        Tuning = STuningValues{};
        g_log = nullptr;
        BackBufferDesc = {};
        std::filesystem::current_path(oldCwd);
    }
    // One game frame in a fixed order: time moves first so that timers see the new time, then
    // objects move, then collisions are tested on the new places, and messages are pumped last.
    void Frame(double seconds) {
        Advance(seconds);
        UpdateOrphanTimer();
        FrameMoveAllObjects();
        CollisionPass();
        Pump();
    }
    // Steps of 20 ms: whole counts of the 1000 Hz test counter.
    void RunFor(double seconds, double step = 0.02) {
        // The small slack absorbs the rounding that builds up in `t`, which could otherwise add a
        // frame. Times that are not a multiple of the step round up: 2.95 s takes 148 frames and
        // covers 2.96 s.
        for (double t = 0; t < seconds - 1e-9; t += step) Frame(step);
    }
    // Deleting the head has to move `s_First` on to the next sphere, which is what ends the loop.
    // Pointers a test still holds to spheres are dangling afterwards.
    static void ClearSpheres() {
        while (CGUISphere::s_First) delete CGUISphere::s_First;
    }
    static CGUIBoardTile* Tile(int row, int column) { return BoardTiles[row][column]; }
    // Built as a sphere that is attaching, then set to resting at once, so it counts for matches,
    // aiming and blasts without a frame in between. Its parent is the tile, which is why tests can
    // cast `m_Parent` to a tile for ResolveMatch.
    static CGUISphere* Put(int row, int column, uint16_t colour) {
        auto* s = new CGUISphere(AttachingToGrid, Tile(row, column), colour);
        s->m_Motion.state = OnGrid;
        return s;
    }
    // Needs a live ship in the log, since the ship becomes the parent. The state is set by hand
    // for the same reason as in Put.
    static CGUISphere* Load(uint16_t colour) {
        auto* s = new CGUISphere(OnShip, g_log->ship, colour);
        s->m_Motion.state = OnShip;
        return s;
    }
    // The text must match in full and be logged as an error. SetUp clears the log, so an entry
    // from an earlier test cannot satisfy it.
    static bool Logged(const std::string& text) {
        for (auto& e : GetLogEntries())
            if (e.text == text && e.category == LOG_ERROR) return true;
        return false;
    }
    // Measured on column 9, the middle column that lies below the ship at its starting angle.
    static float TileWidth() { return Tile(0, 9)->rect.right - Tile(0, 9)->rect.left; }

    SHookLog log;
    CGUIScoreMultiplier* multiplier = nullptr;
    std::filesystem::path oldCwd;
};

// ---- board frame ----

TEST_F(PlayScreenTest, BoardFrameIsCentredAndHoldsItsChildren) {
    ASSERT_EQ(BoardFrame, GameBoard);
    // 0.8 of the 768-pixel height, centred on the 1024 x 768 back buffer.
    const FRECT& r = GameBoard->rect;
    // The side is 0.8 x 768 = 614.4 and half of it 307.2, so the square runs from 204.8 to 819.2
    // across and from 76.8 to 691.2 down.
    EXPECT_NEAR(r.left, 512 - 307.2f, 1e-3f);
    EXPECT_NEAR(r.right, 512 + 307.2f, 1e-3f);
    EXPECT_NEAR(r.top, 384 - 307.2f, 1e-3f);
    EXPECT_NEAR(r.bottom, 384 + 307.2f, 1e-3f);
    EXPECT_NEAR(RectCentre(Eye->rect).x, 512, 1e-3f);
    // Eye first, then the HUD, the high-score table, the pause menu and the ship
    // from their hooks, then the three textures.
    std::vector<uint32_t> types;
    for (CGameObject* c = GameBoard->m_FirstChild; c; c = c->m_NextSibling) types.push_back(c->GetObjectType());
    // Five objects and three textures make eight. The check stops the test here if there are
    // fewer, so the indexing below stays in range.
    ASSERT_GE(types.size(), 8u);
    EXPECT_EQ(types[0], GUI_EYE);
    EXPECT_EQ(types[1], GUI_HUD);
    EXPECT_EQ(types[2], GUI_HIGH_SCORES);
    EXPECT_EQ(types[3], GUI_PAUSED);
    EXPECT_EQ(types[4], GUI_SHIP);
    for (uint32_t id : {0u, 1u, 2u}) {
        auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(GameBoard, id, TEXTURE_OBJECT));
        ASSERT_NE(t, nullptr) << id;
        // The stored path has a backslash after its folder, so the part behind it is looked up
        // with a forward slash. With no backslash, `find` gives npos, adding 1 wraps to 0, and the
        // whole path is used.
        EXPECT_TRUE(std::filesystem::exists(std::string(VORTIZEN_DATA_DIR) + "/GUITextures/" +
                                            t->m_Path.substr(t->m_Path.find('\\') + 1)))
            << t->m_Path;
    }
    // A resize follows at the next frame.
    BackBufferDesc.Width = 800;
    BackBufferDesc.Height = 600;
    Frame(0.02);
    // Now 0.8 x 600 = 480 with a half of 240, so the left edge is at 160 and the bottom at 540.
    EXPECT_NEAR(GameBoard->rect.left, 400 - 240.0f, 1e-3f);
    EXPECT_NEAR(GameBoard->rect.bottom, 300 + 240.0f, 1e-3f);
}

TEST_F(PlayScreenTest, ShowingTheBoardHidesThePauseMenuAndTheTable) {
    CGUIBase* paused = PauseMenu;  // made by the board's hooks
    ASSERT_NE(paused, nullptr);
    CGUIBase* table = HighScores;
    ASSERT_NE(table, nullptr);
    // Starts from the opposite of the wanted state, so that each flag checked below has to be
    // changed by ShowGameBoard. The second call must also keep the existing board, not build
    // another.
    GameBoard->SetActive(false);
    paused->SetActive(true);
    table->SetActive(true);
    CGUIGameBoard* first = GameBoard;
    ShowGameBoard();
    EXPECT_EQ(GameBoard, first);
    EXPECT_TRUE(GameBoard->m_Active);
    EXPECT_TRUE(Eye->m_Active);
    EXPECT_FALSE(paused->m_Active);
    EXPECT_FALSE(table->m_Active);
}

TEST_F(PlayScreenTest, PulseAndShipLostWaitOnTheGuiTimer) {
    LevelUpTheme();
    // A start time of 0 means no pulse is running. The two runs end at 1.9 s and 2.1 s, on either
    // side of the moment it stops.
    EXPECT_NE(GameBoard->PulseStartTime, 0.0f);
    RunFor(1.9);
    EXPECT_NE(GameBoard->PulseStartTime, 0.0f);
    RunFor(0.2);
    EXPECT_EQ(GameBoard->PulseStartTime, 0.0f);

    MarkBoardShipLost();
    // The 148 frames end at 2.96 s and the next five at 3.06 s, so the hook has to fire around the
    // 3 s mark. The long run after that shows it fires once, because the time is set back to 0.
    RunFor(2.95);
    EXPECT_EQ(log.shipsLost, 0);
    RunFor(0.1);
    EXPECT_EQ(log.shipsLost, 1);
    RunFor(4);
    EXPECT_EQ(log.shipsLost, 1);
    EXPECT_EQ(GameBoard->ShipLostTime, 0.0f);
}

TEST_F(PlayScreenTest, ThemeColourReachesTheHooksAndLevelUpsTurnIt) {
    ASSERT_NE(BoardHooks.getThemeColor, nullptr);
    log.level = 20;
    LevelUpTheme();
    RunFor(1.05);
    SColor c = BoardHooks.getThemeColor();
    EXPECT_NEAR(c.g, Tuning.Board.ColorShift[1].g, 1e-5f);
    EXPECT_NEAR(c.b, Tuning.Board.ColorShift[1].b, 1e-5f);
    // Deleting the board must clear the global frame pointer too. The theme colour then has no
    // board to come from and falls back to white, whose four channels of 1 add up to 4.
    delete GameBoard;
    EXPECT_EQ(BoardFrame, nullptr);
    SColor white = GetThemeColor();
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
}

// ---- score multiplier ----

TEST_F(PlayScreenTest, MultiplierCountsQuickMatchesAndScalesTheScore) {
    // Three matches 3 s apart, each of three blue spheres.
    for (int k = 0; k < 3; ++k) {
        // Columns 5, 9 and 13 keep the three groups apart, so each match finds its own three
        // spheres and not those of the match before.
        Put(3, 5 + k * 4, 5);
        Put(4, 5 + k * 4, 5);
        CGUISphere* last = Put(5, 5 + k * 4, 5);
        ResolveMatch(static_cast<CGUIBoardTile*>(last->m_Parent));
        EXPECT_EQ(multiplier->MultiplierCount, k + 1);
        if (k < 2) RunFor(3);
    }
    // A sphere is worth 100, so a match of three is 300. The counts 1 and 2 leave that as it is,
    // and the count 3 doubles it to 600.
    EXPECT_EQ(log.scores, (std::vector<int>{300, 300, 600}));
    // The meter: count 3 shows "03"; 4.1 s after the last match it is gone.
    char digits[3];
    MultiplierDigits(multiplier->MultiplierCount, digits);
    EXPECT_STREQ(digits, "03");
    // 3.95 s rounds up to 198 frames, or 3.96 s, still inside the 4 s window. The next eight
    // frames reach 4.12 s and the count drops to 0.
    RunFor(3.95);
    EXPECT_EQ(multiplier->MultiplierCount, 3);
    RunFor(0.15);
    EXPECT_EQ(multiplier->MultiplierCount, 0);
    // A new game resets the window.
    multiplier->AddMatch();
    // AddMatch has just raised the count, so there is something to clear. Reset also stamps the
    // match time with the present, so the next window is measured from here.
    multiplier->Reset();
    EXPECT_EQ(multiplier->MultiplierCount, 0);
    EXPECT_EQ(multiplier->LastMatchTime, multiplier->Now());
}

TEST(ScoreMultiplierMeter, ShareAlphaColourAndDigits) {
    // The share is 1 - elapsed / 4 and stays at 0 once the window is over. The alpha is full down
    // to a share of 0.125 and then falls in step with it: at 3.75 s the share is 0.0625, half of
    // 0.125, so the alpha is 0.5.
    struct {
        float elapsed, share, alpha;
    } cases[] = {{0, 1, 1}, {1, 0.75f, 1}, {3.5f, 0.125f, 1}, {3.75f, 0.0625f, 0.5f}, {4, 0, 0}, {9, 0, 0}};
    for (auto& c : cases) {
        // Starting at 10 rather than 0 shows that only the difference of the two times counts.
        float f = MultiplierShareLeft(10, 10 + c.elapsed);
        EXPECT_NEAR(f, c.share, 1e-6f) << c.elapsed;
        EXPECT_NEAR(MultiplierAlpha(f), c.alpha, 1e-6f) << c.elapsed;
    }
    // At a quarter, red is full and green half way up; at a full level green is at 1 and red has
    // come down to half. The second argument is passed through as the alpha.
    SColor q = ColourFromLevel(0.25f, 1);
    EXPECT_FLOAT_EQ(q.r, 1);
    EXPECT_FLOAT_EQ(q.g, 0.5f);
    EXPECT_FLOAT_EQ(q.b, 0);
    SColor full = ColourFromLevel(1, 0.5f);
    EXPECT_FLOAT_EQ(full.r, 0.5f);
    EXPECT_FLOAT_EQ(full.g, 1);
    EXPECT_FLOAT_EQ(full.a, 0.5f);
    char d[3];
    // One digit gets a leading zero, and a count above 99 shows as 99 because the buffer holds two
    // digits and the terminator.
    for (auto [count, text] : {std::pair{2, "02"}, {17, "17"}, {99, "99"}, {150, "99"}}) {
        MultiplierDigits(count, d);
        EXPECT_STREQ(d, text) << count;
    }
}

// ---- reticle ----

TEST_F(PlayScreenTest, ReticleRestsThreeQuartersInWithNothingOnTheLine) {
    ASSERT_NE(Reticle, nullptr);
    // The run gives the reticle time to settle, since its place is only compared to within half a
    // pixel.
    RunFor(2);
    const FRECT& b = GameBoard->rect;
    float r = (b.right - b.left) * Tuning.Board.SpherePlacementRadius;
    Vector2 c = RectCentre(Reticle->rect);
    EXPECT_NEAR(c.x, RectCentre(b).x, 0.5f);
    // A quarter of the radius is left between the reticle and the centre, and y is subtracted
    // because the ship looks down from the top.
    EXPECT_NEAR(c.y, RectCentre(b).y - r * 0.25f, 0.5f);
    EXPECT_EQ(Reticle->TargetColour, -1);
    // Sized from the ship.
    float shipWidth = log.ship->rect.right - log.ship->rect.left;
    EXPECT_NEAR(Reticle->rect.right - Reticle->rect.left, shipWidth * Tuning.Reticle.BottomScale, 1e-3f);
    EXPECT_NEAR(Reticle->TargetRect.right - Reticle->TargetRect.left, shipWidth * Tuning.Reticle.TargetScale, 1e-3f);
}

TEST_F(PlayScreenTest, ReticleStopsAtTheFirstRestingSphereOnTheLine) {
    // The ship at the top aims straight down the middle column.
    CGUISphere* near = Put(2, 9, 3);
    // Farther along the same line with another colour, so the reported colour tells which of the
    // two spheres stopped the aim.
    Put(5, 9, 1);
    RunFor(2);
    EXPECT_EQ(Reticle->TargetColour, 3);
    Vector2 c = RectCentre(Reticle->rect);
    EXPECT_LT(std::fabs(c.y - RectCentre(near->rect).y), TileWidth() * 0.6f);
    // A fading sphere is looked through.
    CGUISphere::StartMatchFade(near, MATCH_REASON_MATCH);
    RunFor(0.5);
    EXPECT_EQ(Reticle->TargetColour, 1);
}

// Achievement 0 (a big match in one shot) through the board's own rule and the
// hooks the start-up fills: earned only while the client holds a socket.
TEST_F(PlayScreenTest, OneShotMatchAwardIsEarnedOnlyOnline) {
    // Lowered so that the column of three placed below is enough for the award.
    Tuning.Awards.MatchInOneShot = 3;
    // Offline comes first. The earned bits and match records are cleared on each pass, so neither
    // result can come from the other pass.
    for (SOCKET socket : {NO_SOCKET, SOCKET(7)}) {
        EarnedAchievements = 0;
        ClearMatchRecords();
        ServerSocket = socket;
        CGUISphere* last = nullptr;
        for (int row = 2; row < 5; ++row) last = Put(row, 9, 0);
        ResolveMatch(static_cast<CGUIBoardTile*>(last->m_Parent));
        EXPECT_EQ((EarnedAchievements & 1u) != 0, socket != NO_SOCKET) << socket;
        // Gives the matched spheres time to fade away before the next pass puts new ones on the
        // same tiles.
        RunFor(1);
    }
    ServerSocket = NO_SOCKET;
    EarnedAchievements = 0;
}

// ---- weapons ----

TEST_F(PlayScreenTest, CatalyticOnAMatchOfFiveClearsItsNeighbours) {
    // Five red spheres down the middle column, green ones beside them and one
    // far off; the weapon rides the third red.
    std::vector<CGUISphere*> reds;
    for (int row = 2; row < 7; ++row) reds.push_back(Put(row, 9, 0));
    CGUISphere* beside = Put(4, 10, 3);
    CGUISphere* far = Put(4, 14, 3);
    // The carrier is the third red, in row 4, the same row as the two green ones. The match itself
    // is resolved from the last red, in row 6.
    CGUIWeaponCatalytic* w = CGUIWeaponCatalytic::Acquire(reds[2]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WeaponState, WeaponSpawning);
    EXPECT_NEAR(RectCentre(w->rect).x, RectCentre(reds[2]->rect).x, 1e-3f);
    ResolveMatch(static_cast<CGUIBoardTile*>(reds[4]->m_Parent));
    EXPECT_EQ(beside->m_Motion.state, MatchFade);
    EXPECT_EQ(beside->m_Motion.matchReason, MATCH_REASON_CATALYTIC);
    EXPECT_EQ(far->m_Motion.state, OnGrid);
    EXPECT_EQ(w->WeaponState, WeaponDying);
    // 500 for the match and 50 for the one unmatched sphere caught.
    ASSERT_EQ(log.scores.size(), 1u);
    EXPECT_EQ(log.scores[0], 550);
    // The weapon outlives the sphere and goes back to the pool.
    RunFor(1);
    // Inactive and without a parent is the state of a weapon waiting in its pool.
    EXPECT_FALSE(w->m_Active);
    EXPECT_EQ(w->m_Parent, nullptr);
}

TEST_F(PlayScreenTest, CatalyticRadiusGrowsWithTheMatch) {
    // A sphere at about 2.3 and one at about 3.8 tile widths from the weapon
    // (columns are 0.75 tile widths apart).
    struct {
        // The size decides the reach: up to 5 it misses both spheres, from 6 it takes the nearer
        // one, and at 9 the farther one as well.
        int size;
        bool mid, outer;
    } cases[] = {{3, false, false}, {5, false, false}, {6, true, false}, {8, true, false}, {9, true, true}};
    for (auto& c : cases) {
        ClearSpheres();
        CGUISphere* carrier = Put(4, 9, 0);
        CGUISphere* mid = Put(4, 12, 3);
        CGUISphere* outer = Put(4, 14, 3);
        float w = TileWidth();
        Vector2 at = RectCentre(carrier->rect);
        // Three columns are 2.25 tile widths across and five are 3.75; the rest of each distance
        // is vertical. Checking this first keeps a change in the grid from looking like a change
        // in the weapon's radius.
        ASSERT_NEAR(std::sqrt(DistanceSquared(at, RectCentre(mid->rect))) / w, 2.3f, 0.1f);
        ASSERT_NEAR(std::sqrt(DistanceSquared(at, RectCentre(outer->rect))) / w, 3.8f, 0.1f);
        CGUIWeaponCatalytic* weapon = CGUIWeaponCatalytic::Acquire(carrier);
        ASSERT_NE(weapon, nullptr);
        // Called directly with the size, so one carrier can stand for a match of any size and no
        // such match has to be laid out.
        weapon->OnMatched(c.size);
        EXPECT_EQ(mid->m_Motion.state == MatchFade, c.mid) << c.size;
        EXPECT_EQ(outer->m_Motion.state == MatchFade, c.outer) << c.size;
        weapon->Release();
    }
}

TEST_F(PlayScreenTest, EugenicPurgesItsColourAndScoresOnlyTheOthers) {
    CGUISphere* a = Put(2, 9, 0);
    Put(3, 9, 0);
    CGUISphere* c = Put(4, 9, 0);
    CGUISphere* elsewhere1 = Put(4, 13, 0);
    CGUISphere* elsewhere2 = Put(6, 4, 0);
    CGUISphere* other = Put(6, 5, 2);
    CGUIWeaponEugenic* w = CGUIWeaponEugenic::Acquire(a);
    ASSERT_NE(w, nullptr);
    // Its colour follows the loaded sphere on the ship; here it rides a red one.
    w->WeaponColour = 0;
    ResolveMatch(static_cast<CGUIBoardTile*>(c->m_Parent));
    EXPECT_EQ(elsewhere1->m_Motion.state, MatchFade);
    EXPECT_EQ(elsewhere2->m_Motion.state, MatchFade);
    EXPECT_EQ(elsewhere1->m_Motion.matchReason, MATCH_REASON_EUGENIC);
    EXPECT_EQ(other->m_Motion.state, OnGrid);
    ASSERT_EQ(log.scores.size(), 1u);
    // 300 is for the three matched spheres and 150 for each of the two purged elsewhere. The
    // matched ones have the weapon's colour too but are not paid for twice.
    EXPECT_EQ(log.scores[0], 300 + 2 * 150);
}

TEST_F(PlayScreenTest, WeaponOnTheShipReplacesTheLoadedSphereAndTakesItsColour) {
    Load(4);
    CGUIWeaponCatalytic* w = CGUIWeaponCatalytic::Acquire(log.ship);
    ASSERT_NE(w, nullptr);
    // The loaded sphere is gone; a new one (as the ship loads it) gives its colour.
    for (CGameObject* ch = log.ship->m_FirstChild; ch; ch = ch->m_NextSibling) EXPECT_NE(ch->GetObjectType(), GUI_SPHERE);
    CGUISphere* next = Load(6);
    // The weapon takes over the loaded sphere's colour and place when it moves, so a frame has to
    // pass after the sphere is loaded.
    Frame(0.02);
    EXPECT_EQ(w->WeaponColour, 6);
    // It sits where the loaded sphere sits.
    EXPECT_NEAR(RectCentre(w->rect).x, RectCentre(next->rect).x, 0.5f);
    EXPECT_NEAR(RectCentre(w->rect).y, RectCentre(next->rect).y, 0.5f);
    RunFor(0.55);
    EXPECT_EQ(w->WeaponState, WeaponIdle);
    // Fired: it rides the sphere.
    CGUISphere::Fire(next);
    // The change of parent happens inside Fire itself; no frame passes in between.
    EXPECT_EQ(w->m_Parent, next);
    // Released at once (a second pickup): no death.
    w->Release();
    EXPECT_FALSE(w->m_Active);
    EXPECT_EQ(w->m_Parent, nullptr);
}

TEST_F(PlayScreenTest, XenomorphPaintsTheLoadedSphereAndDiesWhenItIsFired) {
    Put(2, 9, 5);
    CGUIWeaponXenomorph* x = CGUIWeaponXenomorph::Acquire(log.ship);
    ASSERT_NE(x, nullptr);
    // The reticle has found nothing yet: its -1 never becomes a colour.
    Reticle->TargetColour = -1;
    CGUISphere* loaded = Load(2);
    // A last scan far in the future means the next one is never due, so the target stays at -1 for
    // this frame. Setting it back to 0 below makes a scan due at once.
    Reticle->LastScanTime = 1e9f;  // hold the scan
    Frame(0.02);
    EXPECT_EQ(loaded->m_Motion.colour, 2);
    Reticle->LastScanTime = 0;
    RunFor(0.2);
    EXPECT_EQ(Reticle->TargetColour, 5);
    EXPECT_EQ(loaded->m_Motion.colour, 5);
    EXPECT_EQ(x->WeaponColour, 5);
    // The aim moves to a pink sphere: repainted.
    ClearSpheres();
    Put(2, 9, 1);
    // ClearSpheres deletes the loaded sphere along with those on the board, so the ship needs a
    // new one, in a colour different from the target's.
    loaded = Load(3);
    RunFor(0.2);
    EXPECT_EQ(loaded->m_Motion.colour, 1);
    // Fired: the sphere keeps its colour, the weapon dies on the ship.
    CGUISphere::Fire(loaded);
    EXPECT_EQ(x->WeaponState, WeaponDying);
    EXPECT_EQ(x->m_Parent, log.ship);
    // A new target in a third colour: if the weapon still painted the fired sphere, it would turn
    // 6.
    Put(3, 9, 6);
    RunFor(0.2);
    EXPECT_EQ(loaded->m_Motion.colour, 1);
    RunFor(0.4);
    EXPECT_FALSE(x->m_Active);
}

TEST_F(PlayScreenTest, WeaponPoolsHoldTenOfEachKind) {
    std::vector<CGUIWeapon*> out;
    // The root serves as the parent for all ten, as only the pool's count matters here.
    for (int i = 0; i < 10; ++i) out.push_back(CGUIWeaponEugenic::Acquire(GUIRoot));
    for (CGUIWeapon* w : out) EXPECT_NE(w, nullptr);
    EXPECT_EQ(CGUIWeaponEugenic::Acquire(GUIRoot), nullptr);
    EXPECT_TRUE(Logged("Exceeded cache for CGUIWeaponEugenics."));
    EXPECT_EQ(CGUIWeaponEugenic::CountActive(), 10);
    CGUIWeaponEugenic::ReleaseAll();
    EXPECT_EQ(CGUIWeaponEugenic::CountActive(), 0);
    // By pickup kind, and all released at once.
    AcquireWeapon(PICKUP_CATALYTIC, GUIRoot);
    AcquireWeapon(PICKUP_XENOMORPH, GUIRoot);
    // Kind 7 names no weapon, and the counts below show that it adds to neither of the two pools.
    AcquireWeapon(7, GUIRoot);
    EXPECT_EQ(CGUIWeaponCatalytic::CountActive(), 1);
    EXPECT_EQ(CGUIWeaponXenomorph::CountActive(), 1);
    ReleaseAllWeapons();
    EXPECT_EQ(CGUIWeaponCatalytic::CountActive() + CGUIWeaponXenomorph::CountActive(), 0);
    // MaxActive remembers the highest count reached, so it still reads 1 after everything has been
    // released.
    EXPECT_EQ(CGUIWeaponXenomorph::MaxActive(), 1);
}

// ---- pickups ----

TEST(PickupDrop, OddsByMatchSize) {
    // The draw is compared with running totals. A match of 3 gives 6 + 6 + 4 = 16 percent and a
    // match of 10 gives 20 + 18 + 15 = 53. The rows sit right on both sides of each limit, where
    // rounding would show first.
    struct {
        unsigned size;
        int percent, kind;
    } cases[] = {
        {3, 0, PICKUP_XENOMORPH},  {3, 5, PICKUP_XENOMORPH},  {3, 6, PICKUP_CATALYTIC}, {3, 11, PICKUP_CATALYTIC},
        {3, 12, PICKUP_EUGENIC},   {3, 15, PICKUP_EUGENIC},   {3, 16, PICKUP_NONE},     {3, 99, PICKUP_NONE},
        {10, 19, PICKUP_XENOMORPH}, {10, 20, PICKUP_CATALYTIC}, {10, 37, PICKUP_CATALYTIC}, {10, 38, PICKUP_EUGENIC},
        {10, 52, PICKUP_EUGENIC},  {10, 53, PICKUP_NONE},
    };
    for (auto& c : cases)
        EXPECT_EQ(PickupForDraw(float(c.percent) * 0.01f, c.size), c.kind) << c.size << " at " << c.percent;
    // Over the hundred draws: 16 of them drop at n = 3, 53 at n = 10.
    for (auto [size, drops] : {std::pair{3u, 16}, {10u, 53}}) {
        int n = 0;
        for (int x = 0; x < 100; ++x) n += PickupForDraw(float(x) * 0.01f, size) != PICKUP_NONE;
        EXPECT_EQ(n, drops) << size;
    }
}

TEST(PickupDrop, DirectionIsAlwaysAUnitVector) {
    // A zero vector has no direction, so a fixed one is returned instead of a division by zero.
    Vector2 zero = PickupDirection(0, 0);
    EXPECT_FLOAT_EQ(zero.x, 0);
    EXPECT_FLOAT_EQ(zero.y, 1);
    // This input already has length 1 and comes back with its parts swapped: the first argument
    // becomes y and the second x.
    Vector2 d = PickupDirection(0.6f, -0.8f);
    EXPECT_FLOAT_EQ(d.x, -0.8f);
    EXPECT_FLOAT_EQ(d.y, 0.6f);
    // In float the square of 1e-30 underflows to 0, so a length taken the simple way would be 0
    // although the input is not.
    Vector2 small = PickupDirection(1e-30f, 0);
    EXPECT_TRUE(std::isfinite(small.x) && std::isfinite(small.y));
    EXPECT_NEAR(std::hypot(small.x, small.y), 1.0f, 1e-5f);
}

TEST_F(PlayScreenTest, PickupDriftsOffTheScreenUncollected) {
    // Starts at (814.2, 384). The farthest corner is about 900 pixels away, and ten seconds at 0.2
    // x 614.4 pixels a second cover about 1229.
    Vector2 edge{GameBoard->rect.right - 5, RectCentre(GameBoard->rect).y};
    SpawnPickup(edge, PICKUP_CATALYTIC);
    EXPECT_EQ(CountPickups(), 1);
    // Drifting at 0.2 board widths a second it is off a 1024 x 768 screen
    // within 10 s whatever its direction.
    RunFor(10, 0.05);
    EXPECT_EQ(CountPickups(), 0);
    EXPECT_TRUE(log.collected.empty());
}

TEST_F(PlayScreenTest, PickupTouchingTheShipIsCollected) {
    Frame(0.02);
    SpawnPickup(RectCentre(log.ship->rect), PICKUP_EUGENIC);
    Frame(0.02);
    ASSERT_EQ(log.collected.size(), 1u);
    EXPECT_EQ(log.collected[0].first, log.ship);
    EXPECT_EQ(log.collected[0].second, PICKUP_EUGENIC);
    EXPECT_EQ(CountPickups(), 0);
    // A dead (inactive) ship collects nothing.
    log.ship->SetActive(false);
    SpawnPickup(RectCentre(log.ship->rect), PICKUP_XENOMORPH);
    Frame(0.02);
    EXPECT_EQ(log.collected.size(), 1u);
}

TEST_F(PlayScreenTest, MatchesRollForPickupsAndThePoolHoldsTen) {
    // Shows that the hook set at start-up is the very function this test goes on to call directly.
    ASSERT_EQ(BoardHooks.rollPickupDrop, RollPickupDrop);
    for (int i = 0; i < 10; ++i) SpawnPickup(RectCentre(GameBoard->rect), PICKUP_XENOMORPH);
    EXPECT_EQ(CountPickups(), 10);
    SpawnPickup(RectCentre(GameBoard->rect), PICKUP_XENOMORPH);
    EXPECT_TRUE(Logged("Exceeded cache for CGUIPickups."));
    HideAllPickups();
    EXPECT_EQ(CountPickups(), 0);
    // The generator's first draw decides: from state 19 it is 0 (below 6 %: a
    // Xenomorph from a match of three), from state 0 it is 38 (above 16 %: none).
    SetRandState(19);
    RollPickupDrop(RectCentre(GameBoard->rect), 3);
    ASSERT_EQ(CountPickups(), 1);
    int kind = -1;
    // The pickup has to be found by walking all objects. Those waiting in the pool are in the same
    // list, so the active flag picks out the one that was dropped.
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if (o->GetObjectType() == GUI_PICKUP && o->m_Active) kind = static_cast<CGUIPickup*>(o)->Kind;
    EXPECT_EQ(kind, PICKUP_XENOMORPH);
    HideAllPickups();
    SetRandState(0);
    RollPickupDrop(RectCentre(GameBoard->rect), 3);
    EXPECT_EQ(CountPickups(), 0);
}

// ---- bombs ----

TEST_F(PlayScreenTest, BombAtAnEmptyBoardExplodesAtTheEye) {
    Frame(0.02);
    ASSERT_TRUE(AcquireBomb(log.ship->angle, RectCentre(log.ship->rect)));
    EXPECT_EQ(CountBombs(), 1);
    // Brackets the flight: after 1 s the bomb is still on its way from the ship to the eye, and by
    // 1.5 s it has gone off.
    RunFor(1.0);
    EXPECT_EQ(CountBombs(), 1);
    RunFor(0.5);
    EXPECT_EQ(CountBombs(), 0);
    EXPECT_EQ(ExplosionPool.CountActive(), 1);
    EXPECT_TRUE(log.scores.empty());
}

TEST_F(PlayScreenTest, BombStopsAtARestingSphereAndBlastsAround) {
    // Lies on the bomb's path in front of the resting sphere, so the bomb has to pass through it.
    CGUISphere* fading = Put(1, 9, 2);
    CGUISphere::StartMatchFade(fading, MATCH_REASON_MATCH);
    CGUISphere* hit = Put(3, 9, 4);
    CGUISphere* near = Put(4, 10, 1);
    CGUISphere* far = Put(12, 9, 1);
    Frame(0.02);
    ASSERT_TRUE(AcquireBomb(log.ship->angle, RectCentre(log.ship->rect)));
    // At most 100 frames, or 2 s, so a bomb that never stops fails the next check and does not
    // hang the test.
    for (int i = 0; i < 100 && CountBombs() > 0; ++i) Frame(0.02);
    EXPECT_EQ(CountBombs(), 0);
    EXPECT_EQ(ExplosionPool.CountActive(), 1);
    EXPECT_EQ(hit->m_Motion.state, MatchFade);
    EXPECT_EQ(hit->m_Motion.matchReason, MATCH_REASON_BOMB);
    EXPECT_EQ(near->m_Motion.state, MatchFade);
    EXPECT_EQ(far->m_Motion.state, OnGrid);
    ASSERT_EQ(log.scores.size(), 1u);
    // 100 for the sphere that was hit and 100 for its neighbour.
    EXPECT_EQ(log.scores[0], 200);  // the fading sphere is not counted
}

TEST_F(PlayScreenTest, BombMeetingATrapProjectileExplodesWhereItIs) {
    Frame(0.02);
    ASSERT_TRUE(AcquireBomb(log.ship->angle, RectCentre(log.ship->rect)));
    Frame(0.02);
    auto* spike = new TestSpike();
    auto* col = static_cast<CCollisionObject*>(CGameObject::FindChild(spike, 0, COLLISION_OBJECT));
    Vector2 c = RectCentre(log.ship->rect);
    // A box of 40 x 40 pixels centred 40 below the ship, across the path of a bomb that left one
    // frame ago. The bomb must react to it in the next collision pass, far from the eye and with
    // no sphere near.
    col->m_Rect = {c.x - 20, c.y - 20 + 40, c.x + 20, c.y + 20 + 40};
    Frame(0.02);
    EXPECT_EQ(CountBombs(), 0);
    EXPECT_EQ(ExplosionPool.CountActive(), 1);
}

TEST_F(PlayScreenTest, BombPoolHoldsTen) {
    // No frame passes between the calls, so no bomb can explode and free its place before the
    // eleventh is asked for.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(AcquireBomb(0, RectCentre(GameBoard->rect)));
    EXPECT_FALSE(AcquireBomb(0, RectCentre(GameBoard->rect)));
    EXPECT_TRUE(Logged("Exceeded cache for CGUIBombs."));
    HideAllBombs();
    EXPECT_EQ(CountBombs(), 0);
}

}  // namespace

namespace {

// Every picture the play-screen pieces and the ship name opens from the data set.
TEST_F(PlayScreenTest, EveryPictureOfThePiecesIsInTheDataSet) {
    const char* sprites[] = {
        "Reticle.spr", "ReticleTarget.spr", "ReticleFire.spr", "veskCatalytic.spr", "veskCatalyticSpawn.spr",
        "veskCatalyticDeath.spr", "veskCatalyticHilite.spr", "veskCatalyticDeathHilite.spr", "veskEugenic.spr",
        "veskEugenicSpawn.spr", "veskEugenicDeath.spr", "veskEugenicHilite.spr", "veskEugenicDeathHilite.spr",
        "WeaponXenoIdle.spr", "WeaponXenoSpawn.spr", "WeaponXenoShot.spr", "PickupXenomorph.spr",
        "PickupCatalytic.spr", "PickupEugenic.spr", "Bomb.spr", "JudgementClassCruiserEngine.spr",
        "JudgementClassCruiserTilt.spr", "PickupCollectTop.spr", "PickupCollectBottom.spr"};
    for (const char* name : sprites) {
        // Made without a parent, so no object tree will delete it and the loop does so itself.
        CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, name, 1, 0);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_NE(s->m_Definition, nullptr) << name;
        EXPECT_GE(s->m_Definition->m_FrameCount, 1) << name;
        if (std::string(name) == "JudgementClassCruiserTilt.spr") {
            // Full left, straight in the middle, full right.
            EXPECT_GE(s->m_Definition->m_FrameCount, 3);
            // An odd count leaves a middle frame for flying straight: with 5 frames it is index 2,
            // with two on each side.
            EXPECT_EQ(s->m_Definition->m_FrameCount % 2, 1);
        }
        delete s;
    }
    for (const char* texture : {"GameBoardTop.png", "GameBoardBottom.png", "GameBoardBottomMask.png",
                                "ScoreMultiplier.png", "ScoreMultiplierFill.png"})
        EXPECT_TRUE(std::filesystem::exists(std::string(VORTIZEN_DATA_DIR) + "/GUITextures/" + texture)) << texture;
    for (const char* sound : {"PickupXenomorph.wav", "PickupCatalytic.wav", "PickupEugenic.wav", "Bomb.wav"})
        EXPECT_TRUE(std::filesystem::exists(std::string(VORTIZEN_DATA_DIR) + "/SoundsAndMusic/" + sound)) << sound;
}

}  // namespace

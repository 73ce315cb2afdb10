// Traps, their projectiles and the pooled effects as objects on stepped timers:
// each timeline, the pools' limits and rules, and the trap's events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/CollisionObject.h"
#include "engine/core/Log.h"
#include "engine/core/SoundBuffer.h"
#include "engine/gui/GUIRoot.h"
#include "game/play/Beam.h"
#include "game/play/BoardHooks.h"
#include "game/play/GameHooks.h"
#include "game/play/EyeRules.h"
#include "game/play/Explosion.h"
#include "game/play/GUIEye.h"
#include "game/play/GUISpawn.h"
#include "game/play/Orb.h"
#include "game/play/ScoreText.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Trap.h"
#include "game/play/TrapScripts.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "support/ObjectWorld.h"
#include "support/TrapPools.h"
#include "support/TestBoardFrame.h"

namespace {

using TestFrame = TestBoardFrame;

// Something of a given type that touches a projectile.
class Toucher : public CGUIBase {
public:
    explicit Toucher(uint32_t type) : CGUIBase(0, nullptr), type(type) {}
    uint32_t GetObjectType() override { return type; }
    uint32_t type;
};

struct SShip {
    bool exists = false;
    bool present = false;  // alive
    float angle = 0;
    int level = 1;
    int banked = 0;
} g_ship;

class TrapsTest : public ObjectWorld {
protected:
    void SetUp() override {
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(VORTIZEN_DATA_DIR);
        ObjectWorld::SetUp();
        InitDirectSound();
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        ClearLog();
        SeedRand(1);
        g_ship = SShip{};
        BoardHooks = SBoardHooks{};
        InstallBoardHooks();  // as the game's start-up does; the test's own fakes follow
        BoardHooks.getLevel = [] { return g_ship.level; };
        BoardHooks.getShipAngle = [] { return g_ship.angle; };
        BoardHooks.shipExists = [] { return g_ship.exists; };
        BoardHooks.getShipCentre = [](Vector2* c) {
            *c = Vector2{};
            return g_ship.present;
        };
        BankScoreHook = [](int points) { g_ship.banked += points; };
        CreateGUIRoot();
        frame = new TestFrame(GUIRoot);
        FillTrapPools();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        ShutdownDirectSound();
        BoardHooks = SBoardHooks{};
        BankScoreHook = nullptr;
        TrapScripts.clear();
        SetBoxPolicy({});
        std::filesystem::current_path(oldCwd);
    }
    void Frame(double seconds) {
        Advance(seconds);
        FrameMoveAllObjects();
        Pump();
    }
    // Runs frames of `step` until `seconds` have passed since the call.
    void RunFor(double seconds, double step = 1 / 100.0) {
        int n = int(std::lround(seconds / step));
        for (int i = 0; i < n; ++i) Frame(step);
    }
    static int Errors(const char* text) {
        int n = 0;
        for (const SLogEntry& e : GetLogEntries()) n += e.category == LOG_ERROR && e.text == text;
        return n;
    }
    static float DistanceFromCentre(const FRECT& r, Vector2 c = {500, 500}) {
        return std::hypot((r.left + r.right) / 2 - c.x, (r.top + r.bottom) / 2 - c.y);
    }
    static CCollisionObject* Collision(CGameObject* o, uint32_t id) {
        return static_cast<CCollisionObject*>(CGameObject::FindChild(o, id, COLLISION_OBJECT));
    }
    static void Touch(CGameObject* o, uint32_t type) {
        Toucher t(type);
        SCollisionInfo info;
        info.other = &t;
        o->OnCollision(&info);
    }
    // Loads scripts from text into TrapScripts.
    static void Scripts(const std::string& body) {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("traps-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml");
        FILE* f = std::fopen(p.c_str(), "wb");
        std::string text = "<TrapScripts>" + body + "</TrapScripts>";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        ASSERT_TRUE(LoadTrapScripts(p.c_str()));
        std::filesystem::remove(p);
    }

    std::filesystem::path oldCwd;
    TestFrame* frame = nullptr;
};

}  // namespace

// 0.5 s growing, 2 s waiting, 0.4127 board widths at 0.8 a second, 2 s at the
// rim, 1 s dissolving.
TEST_F(TrapsTest, SpikeTimeline) {
    CGUISpike* s = SpawnSpike(0, 1);
    ASSERT_NE(s, nullptr);
    struct Step { double until; int32_t state; } steps[] = {
        {0.45, SPIKE_GROWING}, {2.45, SPIKE_WAITING_TO_SHOOT}, {2.95, SPIKE_FLYING},
        {4.95, SPIKE_WAITING_TO_FADE}, {5.95, SPIKE_DISSOLVING}};
    double now = 0;
    for (const Step& st : steps) {
        RunFor(st.until - now);
        now = st.until;
        ASSERT_TRUE(s->m_Active) << st.until;
        EXPECT_EQ(s->State, st.state) << st.until;
    }
    EXPECT_NEAR(DistanceFromCentre(s->rect), 1000 * (0.4127f + 0.09f), 0.5f);
    EXPECT_NEAR(s->rect.right - s->rect.left, 1000 * 0.07f, 0.01f);
    EXPECT_FALSE(Collision(s, 0)->m_Active);  // dissolving touches nothing
    RunFor(0.15);
    EXPECT_FALSE(s->m_Active);
    EXPECT_EQ(SpawnSpike(1, 1), s);  // back in its pool
}

TEST_F(TrapsTest, SpikeDissolvesOnceWhenTouched) {
    CGUISpike* s = SpawnSpike(0, 1);
    RunFor(0.2);
    Touch(s, GUI_SCORE_TEXT);  // not a bane
    EXPECT_EQ(s->State, SPIKE_GROWING);
    Touch(s, GUI_EXPLOSION);
    EXPECT_EQ(s->State, SPIKE_DISSOLVING);
    float started = s->StateTime;
    RunFor(0.5);
    Touch(s, GUI_BOMB);
    EXPECT_EQ(s->StateTime, started);
    RunFor(0.55);
    EXPECT_FALSE(s->m_Active);
    EXPECT_FLOAT_EQ(s->Radius, 0);  // it never flew
}

TEST_F(TrapsTest, SpikeWithoutSpeedNeverEnds) {
    CGUISpike* s = SpawnSpike(0, 0);
    RunFor(30, 0.1);
    EXPECT_TRUE(s->m_Active);
    EXPECT_EQ(s->State, SPIKE_FLYING);
}

// Each pool refuses one more than it holds with its own line, logged once.
TEST_F(TrapsTest, PoolsRefuseWhenFull) {
    struct Case { const char* line; int size; std::function<bool()> spawn; } cases[] = {
        {"Exceeded cache for CGUISpikes.", 10, [] { return SpawnSpike(0, 1) != nullptr; }},
        {"Exceeded cache for CGUIOrbs.", 35, [] { return SpawnOrb(0, 1) != nullptr; }},
        {"Exceeded cache for CGUITenticles.", 10, [] { return SpawnTenticle(0) != nullptr; }},
        {"Exceeded cache for CGUIBeams.", 10, [] { return AcquireBeam(0, 1) != nullptr; }},
        {"Exceeded cache for CGUIBeamMarks.", 100, [] { return SpawnBeamMark(0) != nullptr; }},
        {"Exceeded cache for CGUIExplosions.", 10, [] { return SpawnExplosion({500, 500}, 0.1f) != nullptr; }},
        {"Exceeded cache for CGUIExplosionCatalytics.", 10,
         [] { return SpawnCatalyticExplosion({500, 500}, 0.1f) != nullptr; }},
        {"Exceeded cache for CGUIShipExplosions.", 5, [] { return SpawnShipExplosion(0) != nullptr; }},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.size; ++i) ASSERT_TRUE(c.spawn()) << c.line << " " << i;
        EXPECT_EQ(Errors(c.line), 0);
        EXPECT_FALSE(c.spawn()) << c.line;
        EXPECT_FALSE(c.spawn()) << c.line;
        EXPECT_EQ(Errors(c.line), 1) << c.line;
    }
    EXPECT_EQ(CGUISpike::CountActive(), 10);
    EXPECT_EQ(SpikePool.Peak(), 10);
}

TEST_F(TrapsTest, PooledObjectsOutliveTheirParentAndGuardTheirDeletion) {
    CGUISpike* s = SpawnSpike(0, 1);
    auto* parent = new CGUIBase(0, GUIRoot);
    CGameObject::RemoveFromChildChain(s);
    CGameObject::AddToChildChain(s, parent);
    delete parent;
    EXPECT_FALSE(s->m_Active);
    EXPECT_EQ(s->m_Parent, nullptr);
    EXPECT_EQ(SpikePool[0], s);
    EXPECT_TRUE(GetBoxRecord().empty());

    delete SpikePool[1];  // during play: the ring-buffer box
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Erroneous deletion of a ring buffer object.");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(SpikePool[1], nullptr);
    FillSpikeCache();  // a later fill builds only the missing one
    EXPECT_NE(SpikePool[1], nullptr);
    EXPECT_EQ(SpikePool[0], s);

    // The spawn portals keep the same rules: the same box, with the same icon.
    FillSpawnCache();
    ClearBoxRecord();
    delete SpawnPool[0];
    auto portal = GetBoxRecord();
    ASSERT_EQ(portal.size(), 1u);
    EXPECT_EQ(portal[0].text, boxes[0].text);
    EXPECT_EQ(portal[0].type, boxes[0].type);
    EXPECT_EQ(SpawnPool[0], nullptr);
    FillSpawnCache();
    EXPECT_NE(SpawnPool[0], nullptr);
}

TEST_F(TrapsTest, OrbFadesInDriftsAndFadesOut) {
    CGUIOrb* o = SpawnOrb(3.1415927f / 2, 1);
    RunFor(0.25);
    EXPECT_NEAR(o->Colour.a, 0.5f, 0.02f);
    RunFor(0.75);
    EXPECT_FLOAT_EQ(o->Colour.a, 1);
    EXPECT_NEAR(o->rect.top + o->rect.bottom, 2 * (500 + 150), 4);  // straight down, 0.15 widths a second
    RunFor(4.75);  // 0.8625 widths: 0.1125 into the fade-out
    ASSERT_TRUE(o->m_Active);
    EXPECT_NEAR(o->Colour.a, 0.55f, 0.03f);
    RunFor(0.95);
    EXPECT_FALSE(o->m_Active);

    CGUIOrb* still = SpawnOrb(0, 0);
    RunFor(20, 0.1);
    EXPECT_TRUE(still->m_Active);
    EXPECT_FLOAT_EQ(still->Colour.a, 1);
    Touch(still, GUI_BEAM);
    EXPECT_FALSE(still->m_Active);
}

TEST_F(TrapsTest, TentacleStrikeSide) {
    struct Case { float ship, tentacle; int32_t state; } cases[] = {
        {1.0f, 1.2f, TENTICLE_STRIKING_LEFT},
        {1.2f, 1.0f, TENTICLE_STRIKING_RIGHT},
        {3.0f, -3.0f, TENTICLE_STRIKING_LEFT},  // 6 apart: the short way round is to the left
        {-3.0f, 3.0f, TENTICLE_STRIKING_RIGHT},
        {0.1f + 4 * 3.1415927f, 0.0f, TENTICLE_STRIKING_RIGHT},  // ship angles grow past two turns
        {0.1f + 4 * 3.1415927f, 0.3f, TENTICLE_STRIKING_LEFT},
    };
    for (const Case& c : cases) EXPECT_EQ(CGUITenticle::StrikeState(c.ship, c.tentacle), c.state) << c.ship;
}

// 1 s waiting, 0.25 s emerging, 0.25 s wiggling, 1 s striking; the base kills
// from the end of the wait, the tip from 0.15 to 0.4 of the strike.
TEST_F(TrapsTest, TentacleTimeline) {
    g_ship.exists = g_ship.present = true;
    g_ship.angle = 1.0f;
    CGUITenticle* t = SpawnTenticle(0.35f);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->Angle, 1.35f);
    g_ship.angle = 1.2f;  // the ship moves on; it is still at the smaller angle
    RunFor(0.95);
    EXPECT_EQ(t->State, TENTICLE_WAITING);
    EXPECT_FALSE(Collision(t, 0)->m_Active);
    RunFor(0.1);
    EXPECT_EQ(t->State, TENTICLE_EMERGING);
    EXPECT_TRUE(Collision(t, 0)->m_Active);
    RunFor(0.5);
    EXPECT_EQ(t->State, TENTICLE_STRIKING_LEFT);
    EXPECT_FALSE(Collision(t, 1)->m_Active);
    RunFor(0.2);
    EXPECT_TRUE(Collision(t, 1)->m_Active);
    RunFor(0.3);
    EXPECT_FALSE(Collision(t, 1)->m_Active);
    Touch(t, GUI_EXPLOSION);  // nothing ends a tentacle early
    EXPECT_TRUE(t->m_Active);
    RunFor(0.5);
    EXPECT_FALSE(t->m_Active);

    // A dead ship still exists: the tentacle strikes where it lies and is gone,
    // rather than holding its base through the respawn wait.
    g_ship.present = false;
    g_ship.angle = 2.0f;
    CGUITenticle* dead = SpawnTenticle(0.35f);
    ASSERT_EQ(dead, t);  // the first inactive one of the pool again
    EXPECT_FLOAT_EQ(dead->Angle, 2.35f);
    RunFor(1.6);
    EXPECT_EQ(dead->State, TENTICLE_STRIKING_LEFT);
    RunFor(1.1);
    EXPECT_FALSE(dead->m_Active);

    g_ship.exists = false;  // without a ship it keeps its angle and waits
    CGUITenticle* u = SpawnTenticle(-0.35f);
    ASSERT_EQ(u, t);
    EXPECT_FLOAT_EQ(u->Angle, 2.35f);
    RunFor(3);
    EXPECT_EQ(u->State, TENTICLE_WAITING_TO_STRIKE);
    EXPECT_TRUE(u->m_Active);
}

// Marks only from full length on, every 0.1 s, through the sweep and fade.
TEST_F(TrapsTest, BeamTimelineAndMarks) {
    CGUIBeam* b = AcquireBeam(0, 1);
    RunFor(2.1);
    EXPECT_EQ(b->State, BEAM_EXTENDING);
    EXPECT_FLOAT_EQ(b->CueAlpha, 1);
    EXPECT_EQ(CountBeamMarks(), 0);
    RunFor(0.1);
    EXPECT_LT(b->Radius, Tuning.Beams.EndRadius);
    EXPECT_EQ(CountBeamMarks(), 0);
    RunFor(0.1);
    EXPECT_EQ(b->State, BEAM_WAITING_TO_ROTATE);
    EXPECT_GE(CountBeamMarks(), 1);
    RunFor(1.0);
    EXPECT_EQ(b->State, BEAM_ROTATING);
    int marks = CountBeamMarks();
    EXPECT_GE(marks, 8);
    EXPECT_LE(marks, 11);  // each lives 1 s
    float angle = b->Angle;
    RunFor(1);
    EXPECT_NEAR(b->Angle - angle, 1, 0.03f);
    // The 15 collision objects run from the cue to the end.
    EXPECT_NEAR(DistanceFromCentre(Collision(b, 0)->m_Rect), 1000 * 0.03f, 0.5f);
    EXPECT_NEAR(DistanceFromCentre(Collision(b, 14)->m_Rect), 1000 * 0.48f, 0.5f);
    RunFor(2.2);
    EXPECT_EQ(b->State, BEAM_RETRACTING);
    EXPECT_GE(CountBeamMarks(), 8);
    RunFor(0.3);
    EXPECT_FALSE(b->m_Active);
    RunFor(1.1);
    EXPECT_EQ(CountBeamMarks(), 0);

    CGUIBeam* idle = AcquireBeam(0, 0);
    RunFor(10, 0.1);
    EXPECT_EQ(idle->State, BEAM_EXTENDING);
    EXPECT_EQ(CountBeamMarks(), 0);
}

TEST_F(TrapsTest, ExplosionsFollowTheBoardAndGrow) {
    CGUIExplosionCatalytic* c = SpawnCatalyticExplosion({250, 750}, 0.3f);
    EXPECT_FLOAT_EQ(c->PosX, 0.25f);
    EXPECT_FLOAT_EQ(c->PosY, 0.75f);
    EXPECT_FLOAT_EQ(c->rect.right - c->rect.left, 600);
    CGUIExplosion* e = SpawnExplosion({500, 500}, 0.1f);
    frame->rect = {0, 0, 2000, 2000};  // the window grows
    RunFor(0.3);
    EXPECT_FLOAT_EQ(c->rect.left + c->rect.right, 2 * 500);
    float small = Collision(e, 0)->m_Rect.right - Collision(e, 0)->m_Rect.left;
    RunFor(0.3);
    float large = Collision(e, 0)->m_Rect.right - Collision(e, 0)->m_Rect.left;
    EXPECT_GT(large, small);
    RunFor(0.2);
    EXPECT_FALSE(e->m_Active);
    EXPECT_FALSE(c->m_Active);

    CGUIShipExplosion* s = SpawnShipExplosion(0);
    EXPECT_NEAR(DistanceFromCentre(s->rect, {1000, 1000}), 2000 * 0.55f, 0.5f);
    EXPECT_FLOAT_EQ(s->rect.right - s->rect.left, 2000 * 0.28f);
    RunFor(0.55);
    EXPECT_FALSE(s->m_Active);
}

TEST_F(TrapsTest, NewGameLeavesMarksAndShipExplosionsRunning) {
    SpawnSpike(0, 1);
    SpawnOrb(0, 1);
    SpawnTenticle(0);
    AcquireBeam(0, 1);
    SpawnExplosion({500, 500}, 0.1f);
    SpawnCatalyticExplosion({500, 500}, 0.1f);
    CGUIBeamMark* mark = SpawnBeamMark(0);
    CGUIShipExplosion* ship = SpawnShipExplosion(0);
    // A new game's hiding, in its order (bombs and pickups are not these pools').
    HideAllSpikes();
    HideAllOrbs();
    HideAllTentacles();
    HideAllBeams();
    HideAllExplosions();
    HideAllCatalyticExplosions();
    EXPECT_EQ(CGUISpike::CountActive() + CountOrbs() + CGUITenticle::CountActive() + CountBeams(), 0);
    EXPECT_TRUE(mark->m_Active);
    EXPECT_TRUE(ship->m_Active);
    HideAllBeamMarks();
    EXPECT_FALSE(mark->m_Active);
}

TEST_F(TrapsTest, ScoreTextsRiseFadeAndBank) {
    auto* tile = new CGUIBase(0, GUIRoot);
    tile->rect = {100, 100, 150, 150};
    CGUIScoreText* s = SpawnScoreText(tile, 1200);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Parent, tile);
    EXPECT_FLOAT_EQ(s->WidthFactor, 1.2f);
    RunFor(0.7);
    EXPECT_FLOAT_EQ(s->TextRect.top + s->TextRect.bottom, 250);  // still standing
    EXPECT_FLOAT_EQ(s->TextRect.right - s->TextRect.left, 60);
    RunFor(0.9);
    EXPECT_LT(s->TextRect.bottom, 150);
    EXPECT_EQ(g_ship.banked, 0);
    RunFor(0.2);
    EXPECT_FALSE(s->m_Active);
    EXPECT_EQ(s->m_Parent, nullptr);
    EXPECT_EQ(g_ship.banked, 1200);

    // Cleared or orphaned numbers bank nothing.
    CGUIScoreText* a = SpawnScoreText(tile, 5);
    ClearScoreTexts();
    EXPECT_FALSE(a->m_Active);
    CGUIScoreText* b = SpawnScoreText(tile, 7);
    delete tile;
    EXPECT_FALSE(b->m_Active);
    RunFor(2);
    EXPECT_EQ(g_ship.banked, 1200);
}

// With every number busy the points are banked at once, so the shown score
// still reaches the real one.
TEST_F(TrapsTest, ExhaustedScoreTextsStillBank) {
    for (int i = 0; i < 20; ++i) ASSERT_NE(SpawnScoreText(nullptr, 10), nullptr);
    EXPECT_EQ(SpawnScoreText(nullptr, 300), nullptr);
    EXPECT_EQ(Errors("Exceeded cache for CGUIScoreText."), 1);
    EXPECT_EQ(g_ship.banked, 300);
    RunFor(2);
    EXPECT_EQ(g_ship.banked, 500);
}

TEST_F(TrapsTest, SpikeTrapFiresItsTimelineAndClosesTheEye) {
    CGUIEye::Create(frame);
    ASSERT_NE(Eye, nullptr);
    Scripts("<Spike MinLevel=\"1\" MaxLevel=\"4\"><A Type=\"Spike\" TimeMin=\"1\" TimeMax=\"3\" Count=\"2\" "
            "AngleMin=\"90\" AngleMax=\"90\"/><B Type=\"Orb\" TimeMin=\"3\" TimeMax=\"3\" Count=\"1\"/></Spike>");
    g_ship.level = 5;
    EXPECT_EQ(StartTrapSpike(), 0);  // no script at level 5
    EXPECT_EQ(StartTrapOrb(), 0);
    g_ship.level = 4;
    ASSERT_TRUE(BoardHooks.startTrap(TRAP_SPIKE));
    EXPECT_TRUE(TrapSpike->m_Active);
    EXPECT_FLOAT_EQ(TrapSpike->CloseTime, 2.75f);
    Frame(0.01);
    EXPECT_FLOAT_EQ(TrapSpike->EyeRect.right - TrapSpike->EyeRect.left,
                    (Eye->rect.right - Eye->rect.left) * 1.1f);
    RunFor(0.98);
    EXPECT_EQ(CGUISpike::CountActive(), 0);
    RunFor(0.02);
    ASSERT_EQ(CGUISpike::CountActive(), 1);
    EXPECT_FLOAT_EQ(SpikePool[0]->Angle, 3.1415927f / 2);
    RunFor(0.99);
    EXPECT_EQ(CGUISpike::CountActive(), 2);
    RunFor(0.99);
    EXPECT_EQ(Eye->CentreState, CENTRE_CLOSED);
    RunFor(0.02);  // the orb event fires nothing from a spike trap but ends the timeline
    EXPECT_EQ(CountOrbs(), 0);
    EXPECT_TRUE(TrapSpike->Events.empty());
    EXPECT_EQ(Eye->CentreState, CENTRE_CLOSING);
    BoardHooks.closeTraps();
    EXPECT_FALSE(TrapSpike->m_Active);
}

TEST_F(TrapsTest, OrbTrapLoopsItsSoundUntilClosed) {
    Scripts("<Orb><A Type=\"Orb\" TimeMin=\"0.5\" TimeMax=\"1.5\" Count=\"4\" AngleMin=\"0\" AngleMax=\"360\" "
            "SpeedFactor=\"2\"/></Orb><Tenticle><A Type=\"Tenticle\" Count=\"1\" AngleMin=\"0\" AngleMax=\"360\"/></Tenticle>");
    auto* loop = static_cast<CSoundBuffer*>(CGameObject::FindChild(TrapOrb, 3, SOUND_BUFFER));
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(StartTrapOrb(), 1);
    EXPECT_TRUE(loop->IsPlaying());
    RunFor(1.3);
    EXPECT_EQ(CountOrbs(), 4);
    EXPECT_FLOAT_EQ(OrbPool[0]->SpeedFactor, 2);
    EXPECT_FALSE(loop->IsPlaying());

    // Hidden mid-attack (Quit to the menu): the loop stops with it.
    ASSERT_EQ(StartTrapOrb(), 1);
    ASSERT_TRUE(loop->IsPlaying());
    HideAllTraps();
    EXPECT_FALSE(TrapOrb->m_Active);
    EXPECT_FALSE(loop->IsPlaying());

    g_ship.exists = g_ship.present = true;
    g_ship.angle = 2;
    ASSERT_EQ(StartTrapTenticle(), 1);
    RunFor(0.02);
    ASSERT_EQ(CGUITenticle::CountActive(), 1);
    EXPECT_NEAR(std::fabs(TenticlePool[0]->Angle - 2), Tuning.Tenticles.EmergeAngle, 1e-5f);
}

// Particle definitions and the pool of systems without a device: the reader
// with its defaults, sharing and failures, the clamped particle count, and the
// pool's starts, lifetimes and exhaustion on a stepped clock, none of which
// moves the game's generator.
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/XRef.h"
#include "engine/scene/Level.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// Checks particle definitions and the system pool through their visible results: record fields,
// the global object list, the box record and the log. The fixture writes a small sprite and
// particle file into a temporary home, then each test loads by name and inspects the shared
// record. Pool tests must call CreateParticlePool or load a level before they start systems. Time
// moves only when a test advances it, and FrameMoveAllObjects is what then retires an expired
// system.
bool Logged(const std::string& text, LogCategory category) {
    // The whole text and the category must both match; part of a message is not enough.
    for (const SLogEntry& e : GetLogEntries())
        if (e.text == text && e.category == category) return true;
    return false;
}

class Particles : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Each message box is answered with the default for its type, so a failing load does not
        // wait for a user and can be checked in the record.
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        // Cleared after the base set-up, so the box and log checks see only what comes later.
        ClearBoxRecord();
        ClearLog();
        home.Write("work/Sprites/Dot.spr", "<Sprite Columns=\"2\" Rows=\"2\"/>");
        home.Write("work/Particle/Burst.par",
                   "<Particle Points=\"3\" PointSizeMin=\"0.5\" PointSizeMax=\"1.5\" LifespanMin=\"1\" "
                   "LifespanMax=\"2\" "
                   "Seed=\"9\" ColorMin=\"1,0,0,1\" ColorMax=\"1,1,0,1\" VelocityMin=\"-1,0,-1\" "
                   "VelocityMax=\"1,3,1\" ScaleIncMin=\"0.1\" ScaleIncMax=\"0.2\" Sprite=\"Dot.spr\"/>");
        camera =
            new CCamera(BuildLookAtMatrix(Vector3{0, 0, -10}, Vector3{0, 0, 0}), 1, 1, Vector4{0, 0, 1, 1});
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        ReleaseAllParticleProperties();
        SetBoxPolicy({});
    }
    // Counts idle and running systems alike, since pool members stay on the global object list;
    // CountActiveParticleSystems counts only the running ones.
    static int PoolMembers() {
        int n = 0;
        for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
            n += o->GetObjectType() == PARTICLE_SYSTEM;
        return n;
    }
    TempHome home;
    CCamera* camera = nullptr;
};

TEST_F(Particles, ReadsADefinitionAndSharesItByNameIgnoringCase) {
    SParticleProperties* r = LoadParticleProperties("Burst.par");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Points, 3);
    EXPECT_FLOAT_EQ(r->PointSizeMax, 1.5f);
    EXPECT_FLOAT_EQ(r->LifespanMax, 2);
    EXPECT_EQ(r->Seed, 9);
    EXPECT_FLOAT_EQ(r->ColorMax.g, 1);
    EXPECT_FLOAT_EQ(r->VelocityMax.y, 3);
    EXPECT_FLOAT_EQ(r->ScaleIncMin, 0.1f);
    auto* sprite = static_cast<CSpriteSequencer*>(XRefTarget(r->sprite));
    ASSERT_NE(sprite, nullptr);
    // Dot.spr gives no loop setting, so this is the sequencer's default.
    EXPECT_EQ(sprite->m_Loop, 1);
    EXPECT_EQ(r->buffer, nullptr);  // no device: no buffer
    // The same pointer, not an equal copy: everyone who loads this name shares one record.
    EXPECT_EQ(LoadParticleProperties("BURST.PAR"), r);
    // The second load linked no further record behind this one.
    EXPECT_EQ(r->m_Next, nullptr);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(Particles, DefaultsFailuresAndAClampedCount) {
    home.Write("work/Particle/Plain.par",
               "<P VelocityMin=\"0,0,0\" VelocityMax=\"0,1,0\" Sprite=\"Dot.spr\"/>");
    home.Write("work/Particle/Many.par",
               "<P Points=\"2000000000\" ColorMin=\"1,1,1,1\" ColorMax=\"1,1,1,1\" VelocityMin=\"0,0,0\" "
               "VelocityMax=\"0,1,0\" Sprite=\"Dot.spr\"/>");
    home.Write("work/Particle/None.par",
               "<P Points=\"-4\" ColorMin=\"1,1,1,1\" ColorMax=\"1,1,1,1\" VelocityMin=\"0,0,0\" "
               "VelocityMax=\"0,1,0\" Sprite=\"Dot.spr\"/>");
    SParticleProperties* plain = LoadParticleProperties("Plain.par");
    ASSERT_NE(plain, nullptr);
    // Plain.par gives only the velocities and the sprite, so the values from here on are defaults.
    EXPECT_EQ(plain->Points, 1);
    EXPECT_FLOAT_EQ(plain->PointSizeMin, 1);
    EXPECT_FLOAT_EQ(plain->LifespanMin, 1);
    EXPECT_EQ(plain->Seed, 0);
    EXPECT_FLOAT_EQ(plain->ColorMin.r, 1);
    EXPECT_FLOAT_EQ(plain->ScaleIncMax, 0);
    // The colour reader reports a missing colour, then takes the default.
    ASSERT_EQ(GetBoxRecord().size(), 2u);
    EXPECT_EQ(GetBoxRecord()[0].text, "Checksum Error in CXMLDocument::GetSColor()");
    // One box for each missing colour; ColorMax comes second, so ColorMin is read first.
    EXPECT_EQ(GetBoxRecord()[1].caption, "ColorMax");
    ClearBoxRecord();

    // 2000000000 still fits a 32-bit int, so it is the limit that cuts it, not the parsing. Six
    // vertices a particle would make 12 billion, past 32 bits, while 65536 particles need 393216.
    EXPECT_EQ(LoadParticleProperties("Many.par")->Points, int(MAX_PARTICLE_POINTS));
    EXPECT_TRUE(Logged("Particle Many.par has Points=\"2000000000\"; using 65536", LOG_ERROR));
    // The count is held at 1 from below as well, so a record has at least one particle.
    EXPECT_EQ(LoadParticleProperties("None.par")->Points, 1);
    // A clamped count is reported in the log at most, never in a box.
    EXPECT_TRUE(GetBoxRecord().empty());

    EXPECT_EQ(LoadParticleProperties("Missing.par"), nullptr);
    // A name that climbs out of the particle folder also gives null, and adds the second box
    // counted below.
    EXPECT_EQ(LoadParticleProperties("..\\..\\Sprites\\Dot.spr"), nullptr);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Particle\\Missing.par");
    EXPECT_EQ(boxes[0].caption, "Can't Open Particle File");
    EXPECT_TRUE(Logged("Particle\\Missing.par", LOG_ERROR));
}

TEST_F(Particles, ReloadReadsTheChangedFileIntoTheSameRecord) {
    SParticleProperties* r = LoadParticleProperties("Burst.par");
    home.Write("work/Particle/Burst.par",
               "<P Points=\"12\" LifespanMax=\"5\" ColorMin=\"1,1,1,1\" ColorMax=\"1,1,1,1\" "
               "VelocityMin=\"0,0,0\" VelocityMax=\"0,1,0\" Sprite=\"Dot.spr\"/>");
    // The reload finds the record by name ignoring case, as loading does. It refills that record
    // in place, so pointers already held stay valid and see the new values.
    ReloadParticleProperties("burst.par");
    EXPECT_EQ(LoadParticleProperties("Burst.par"), r);
    EXPECT_EQ(r->Points, 12);
    EXPECT_FLOAT_EQ(r->LifespanMax, 5);
    int sprites = 0;
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        sprites += o->GetObjectType() == SPRITE_SEQUENCER;
    // Were the old reference kept, the reload would leave two sequencers here.
    EXPECT_EQ(sprites, 1);                  // the old sequencer went with its reference
    ReloadParticleProperties("Other.par");  // never loaded: nothing
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(Particles, SystemsStartLiveAndReturnToThePoolOnASteppedClock) {
    CreateParticlePool();
    // The whole pool exists from the start; starting a system activates a member instead of making
    // an object.
    EXPECT_EQ(PoolMembers(), PARTICLE_POOL_SIZE);
    EXPECT_EQ(CountActiveParticleSystems(), 0);
    SParticleProperties* burst = LoadParticleProperties("Burst.par");  // LifespanMax 2
    SeedRand(5);
    const uint32_t gameRand = GetRandState();

    CParticleSystem* s = CParticleSystem::Create(burst, Vector3{1, 2, 3}, SColor{0, 1, 0, 1});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_Index, 0);
    EXPECT_TRUE(s->m_Active);
    EXPECT_EQ(s->m_OnFrameMoveList, 1);
    // The position sits in the matrix's fourth row, so m[3][2] is the z of (1, 2, 3).
    EXPECT_FLOAT_EQ(s->m_World.m[3][2], 3);
    // Each axis gets its own deviation from 0.25 up to but not including 0.5; w stays 0.
    for (float d : {s->instanceDeviation.x, s->instanceDeviation.y, s->instanceDeviation.z}) {
        EXPECT_GE(d, 0.25f);
        EXPECT_LT(d, 0.5f);
    }
    EXPECT_FLOAT_EQ(s->instanceDeviation.w, 0);
    EXPECT_EQ(GetRandState(), gameRand) << "starting a system leaves the game's generator alone";
    EXPECT_EQ(CountActiveParticleSystems(), 1);

    // Bounding radius: |VelocityMax| x elapsed + PointSizeMax, elapsed capped at LifespanMax.
    Advance(0.5);
    // |(1, 3, 1)| is the root of 11, about 3.317, so after 0.5 s the radius is 3.317 x 0.5 + 1.5,
    // about 3.16.
    EXPECT_NEAR(s->GetBoundingRadius(), std::sqrt(11.0f) * 0.5f + 1.5f, 1e-4);
    FrameMoveAllObjects();
    // 0.5 + 1.49 = 1.99 s, just short of LifespanMax; the 0.01 below reaches exactly 2 s, which
    // already ends the system.
    Advance(1.49);
    FrameMoveAllObjects();
    EXPECT_TRUE(s->m_Active) << "1.99 s: still alive";
    Advance(0.01);
    FrameMoveAllObjects();
    EXPECT_FALSE(s->m_Active) << "2 s: back in the pool";
    EXPECT_EQ(CountActiveParticleSystems(), 0);
    // The peak outlasts the system: it does not fall when the active count returns to 0.
    EXPECT_GE(PeakActiveParticleSystems(), 1);

    // The freed member is the first one taken again.
    EXPECT_EQ(CParticleSystem::Create(burst, Vector3{}, SColor{1, 1, 1, 1}), s);
}

TEST_F(Particles, TheHundredAndFirstStartFailsWhileTheHundredRun) {
    CreateParticlePool();
    SParticleProperties* burst = LoadParticleProperties("Burst.par");
    for (int i = 0; i < PARTICLE_POOL_SIZE; ++i)
        ASSERT_NE(CParticleSystem::Create(burst, Vector3{}, SColor{1, 1, 1, 1}), nullptr) << i;
    // A full pool refuses the start; no running system is cut short to make room, as the count
    // below confirms.
    EXPECT_EQ(CParticleSystem::Create(burst, Vector3{}, SColor{1, 1, 1, 1}), nullptr);
    EXPECT_TRUE(Logged("Exceeded cache for Particle Systems.", LOG_ERROR));
    EXPECT_EQ(CountActiveParticleSystems(), PARTICLE_POOL_SIZE);
    EXPECT_EQ(PeakActiveParticleSystems(), PARTICLE_POOL_SIZE);
    EXPECT_EQ(CParticleSystem::Create(nullptr, Vector3{}, SColor{1, 1, 1, 1}), nullptr);
    // Missing properties are reported as such even though the pool is also full here.
    EXPECT_TRUE(Logged("NULL particle properties in CParticleSystem::Create().", LOG_ERROR));
}

TEST_F(Particles, EveryLevelLoadBuildsAFreshPool) {
    home.Write("work/Levels/P.lvl", "<L/>");
    LoadLevel("P.lvl");
    EXPECT_EQ(PoolMembers(), PARTICLE_POOL_SIZE);
    ASSERT_NE(LoadParticleProperties("Burst.par"), nullptr);
    LoadLevel("P.lvl");
    // Still one pool's worth after the second load, so the first pool's members are gone rather
    // than added to.
    EXPECT_EQ(PoolMembers(), PARTICLE_POOL_SIZE);
    // A pointer from LoadParticleProperties must not be kept across a level load; load the name
    // again afterwards.
    EXPECT_EQ(SParticleProperties::s_First, nullptr) << "the records die at every level load";
    EXPECT_EQ(CountActiveParticleSystems(), 0);
}

}  // namespace

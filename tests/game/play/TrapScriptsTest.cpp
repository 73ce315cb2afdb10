/*
 * Checks how trap scripts are read from XML, how their entries become timed events and how a
 * script is picked for a trap type and level. The fixture writes a small document into a temporary
 * home, loads it with LoadTrapScripts and then inspects the global TrapScripts, the recorded boxes
 * and the log. ChooseTrapScript picks from that same global list, so a test has to load before it
 * chooses. The TrapEvents and TrapNames tests need no file and call the helper functions directly.
 */
#include "game/play/TrapScripts.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/XMLDocument.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "tests/support/TempHome.h"

namespace {

class TrapScriptsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Answering OK by policy lets a test run on past an error box, which it reads afterwards
        // from GetBoxRecord.
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        ClearLog();
        // A fixed seed makes the random event times and script choices repeat from run to run.
        SeedRand(1);
    }
    void TearDown() override {
        SetBoxPolicy({});
        // The list is global and would otherwise carry this test's scripts into the next one.
        TrapScripts.clear();
    }
    // Wraps the body in the root element and writes it where LoadTrapScripts looks when given no
    // path. Each call overwrites the previous file, so one test can load several documents in
    // turn.
    bool Load(const std::string& body) {
        home.Write("work/TrapScripts.xml", "<?xml version=\"1.0\"?>\n<TrapScripts>" + body + "</TrapScripts>");
        return LoadTrapScripts();
    }
    // Counts only entries logged as errors; each comparison adds 0 or 1.
    static int ErrorsContaining(const char* part) {
        int n = 0;
        for (const SLogEntry& e : GetLogEntries()) n += e.category == LOG_ERROR && e.text.find(part) != std::string::npos;
        return n;
    }
    TempHome home;
};

std::vector<float> Times(const std::vector<STrapEvent>& events) {
    std::vector<float> t;
    for (const STrapEvent& e : events) t.push_back(e.Time);
    return t;
}

}  // namespace

TEST(TrapEvents, SpreadEvenlyFromTimeMin) {
    STrapEvent entry;
    std::vector<STrapEvent> out;
    // The step is (3 - 1) / 4 = 0.5, counted from TimeMin, so the last event falls at 2.5 and
    // TimeMax itself is not reached.
    MakeTrapEvents(entry, 1, 3, 4, &out);
    EXPECT_EQ(Times(out), (std::vector<float>{1, 1.5f, 2, 2.5f}));
    out.clear();
    MakeTrapEvents(entry, 1, 3, 0, &out);
    MakeTrapEvents(entry, 1, 3, -2, &out);
    EXPECT_TRUE(out.empty());
}

TEST(TrapEvents, OneEventDrawsOneTimeInItsWindow) {
    // Seeding twice with the same value lets the test draw the very number that MakeTrapEvents
    // will draw next.
    SeedRand(7);
    int r = Rand();
    SeedRand(7);
    STrapEvent entry;
    std::vector<STrapEvent> out;
    MakeTrapEvents(entry, 2, 4, 1, &out);
    ASSERT_EQ(out.size(), 1u);
    // The draw is scaled to a fraction of the window: an r of 16384 would give 2 + 0.5 * 2 = 3.
    EXPECT_FLOAT_EQ(out[0].Time, 2 + float(r) / 32768.0f * 2);
}

TEST(TrapNames, KindsAndProjectiles) {
    // Script names match by a part of the name, with case respected. BeamOrb and OrbBeam both give
    // the orb, so Orb wins over Beam wherever it stands.
    struct Case { const char* name; uint32_t type; } scripts[] = {
        {"Spike", GUI_TRAP_SPIKE}, {"BigSpikeWall", GUI_TRAP_SPIKE}, {"BeamOrb", GUI_TRAP_ORB},
        {"OrbBeam", GUI_TRAP_ORB}, {"Tenticle2", GUI_TRAP_TENTICLE}, {"Beam", GUI_TRAP_BEAM},
        {"spike", 0}, {"#comment", 0}, {"Trap", 0},
    };
    for (const Case& c : scripts) EXPECT_EQ(TrapTypeForScriptName(c.name), c.type) << c.name;
    // Attack names, unlike script names, must match as a whole but in any case: oRB is an orb,
    // Beams is nothing.
    struct Case attacks[] = {{"Spike", GUI_SPIKE}, {"oRB", GUI_ORB}, {"TENTICLE", GUI_TENTICLE},
                             {"beam", GUI_BEAM}, {"No Type", 0}, {"Beams", 0}, {"", 0}};
    for (const Case& c : attacks) EXPECT_EQ(AttackTypeForName(c.name), c.type) << c.name;
}

TEST_F(TrapScriptsFile, ReadsScriptsEntriesAndDefaults) {
    ASSERT_TRUE(Load("<Spike MinLevel=\"2\" MaxLevel=\"9\">"
                     "<A TimeMin=\"1\" TimeMax=\"3\" Count=\"4\" AngleMin=\"10\" AngleMax=\"20\" SpeedFactor=\"1.5\" "
                     "ScalingFactor=\"2\" MinLevel=\"3\" MaxLevel=\"7\" Type=\"spike\"/>"
                     "<!-- inside a script a comment makes nothing -->"
                     "<B Count=\"2\" SpeedFactor=\"x\"/>"
                     "</Spike><BeamOrb/>"));
    ASSERT_EQ(TrapScripts.size(), 2u);
    const STrapScript& s = TrapScripts[0];
    EXPECT_EQ(s.TrapType, uint32_t(GUI_TRAP_SPIKE));
    EXPECT_EQ(s.MinLevel, 2);
    EXPECT_EQ(s.MaxLevel, 9);
    // Four events come from A and two from B, in file order, so B's start at index 4.
    ASSERT_EQ(s.Events.size(), 6u);
    const STrapEvent& a = s.Events[1];
    EXPECT_FLOAT_EQ(a.Time, 1.5f);
    EXPECT_FLOAT_EQ(a.AngleMin, 10);
    EXPECT_FLOAT_EQ(a.AngleMax, 20);
    EXPECT_FLOAT_EQ(a.SpeedFactor, 1.5f);
    EXPECT_FLOAT_EQ(a.ScalingFactor, 2);
    EXPECT_EQ(a.MinLevel, 3);
    EXPECT_EQ(a.MaxLevel, 7);
    EXPECT_EQ(a.AttackType, uint32_t(GUI_SPIKE));
    // B's SpeedFactor is present but not a number, and it falls back to 1 like a missing one.
    const STrapEvent& b = s.Events[4];  // every value defaulted
    EXPECT_FLOAT_EQ(b.Time, 0);
    EXPECT_FLOAT_EQ(b.SpeedFactor, 1);
    EXPECT_EQ(b.MinLevel, 0);
    EXPECT_EQ(b.MaxLevel, INT_MAX);
    EXPECT_EQ(b.AttackType, 0u);
    // A script without entries or level limits is still kept, open to every level from its minimum
    // up.
    EXPECT_EQ(TrapScripts[1].TrapType, uint32_t(GUI_TRAP_ORB));
    EXPECT_EQ(TrapScripts[1].MaxLevel, INT_MAX);
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(TrapScriptsFile, NamesWithoutAKindShowTheBox) {
    // A comment beside the scripts is taken as a script named #comment, whereas one inside a
    // script is skipped.
    ASSERT_TRUE(Load("<spike><E Count=\"1\"/></spike><!-- a note -->"));
    ASSERT_EQ(TrapScripts.size(), 2u);
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Can't figure out what tpye of trap spike is.\nName must contain a trap name.");
    EXPECT_EQ(boxes[0].caption, "TrapScript File Error");
    EXPECT_EQ(boxes[1].text, "Can't figure out what tpye of trap #comment is.\nName must contain a trap name.");
    EXPECT_EQ(ErrorsContaining("Can't figure out"), 2);
    std::vector<STrapEvent> events;
    // 0 is the type for an unknown name, and asking for it must find nothing although both scripts
    // are in the list.
    EXPECT_FALSE(ChooseTrapScript(0, 1, &events));
}

TEST_F(TrapScriptsFile, MissingFileEmptiesTheScripts) {
    // Loading one script first makes it visible that the failed load empties the list and does not
    // keep the old one.
    ASSERT_TRUE(Load("<Orb><E Count=\"1\"/></Orb>"));
    ASSERT_EQ(TrapScripts.size(), 1u);
    EXPECT_FALSE(LoadTrapScripts("NoSuch.xml"));
    EXPECT_TRUE(TrapScripts.empty());
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot locate NoSuch.xml.");
    EXPECT_EQ(boxes[0].caption, "TrapScript File Error");
    EXPECT_EQ(ErrorsContaining("Cannot locate NoSuch.xml."), 1);
}

// A pushed file must not make projectiles that never end or an endless list.
TEST_F(TrapScriptsFile, RefusesEndlessEntriesAndCapsCounts) {
    // Each attribute spoils one entry on its own; 1e99 is too large for a float and counts as
    // infinite.
    const char* bad[] = {"TimeMin=\"nan\"", "TimeMax=\"inf\"", "AngleMin=\"1e99\"", "AngleMax=\"-inf\"",
                         "SpeedFactor=\"nan\"", "SpeedFactor=\"0\"", "SpeedFactor=\"-1\""};
    for (const char* attr : bad) {
        ClearLog();
        // The valid F after the bad entry shows that only E is dropped: the load succeeds and one
        // event remains.
        ASSERT_TRUE(Load(std::string("<Beam><E Count=\"3\" ") + attr + "/><F Count=\"1\"/></Beam>"));
        EXPECT_EQ(TrapScripts[0].Events.size(), 1u) << attr;
        EXPECT_EQ(ErrorsContaining("is refused"), 1) << attr;
    }
    ClearLog();
    ASSERT_TRUE(Load("<Beam><E Count=\"100000\" TimeMax=\"9\"/></Beam>"));
    EXPECT_EQ(TrapScripts[0].Events.size(), size_t(TRAP_ENTRY_MAX_EVENTS));
    EXPECT_EQ(ErrorsContaining("asks for 100000 events"), 1);
    // Spacing uses the capped count of 64, not 100000: the step is 9 / 64, and the last event is
    // 63 steps in, at about 8.86.
    EXPECT_FLOAT_EQ(TrapScripts[0].Events.back().Time, 63 * 9.0f / 64);
}

// One random time per entry at load, kept for every opening until the next load.
TEST_F(TrapScriptsFile, OneEventKeepsItsTimeUntilTheNextLoad) {
    ASSERT_TRUE(Load("<Orb><E Count=\"1\" TimeMin=\"0\" TimeMax=\"10\" Type=\"Orb\"/></Orb>"));
    std::vector<STrapEvent> first, second;
    ASSERT_TRUE(ChooseTrapScript(GUI_TRAP_ORB, 1, &first));
    ASSERT_TRUE(ChooseTrapScript(GUI_TRAP_ORB, 1, &second));
    // Exact equality holds because choosing copies the stored time and draws no new one.
    EXPECT_EQ(first[0].Time, second[0].Time);
    EXPECT_GE(first[0].Time, 0);
    EXPECT_LT(first[0].Time, 10);
}

TEST_F(TrapScriptsFile, ChoiceAtALevel) {
    ASSERT_TRUE(Load("<Spike MinLevel=\"1\" MaxLevel=\"4\"><E Count=\"1\" Type=\"Spike\"/></Spike>"
                     "<Spike MinLevel=\"1\" MaxLevel=\"5\"><E Count=\"2\" TimeMax=\"1\" MinLevel=\"5\" Type=\"Spike\"/>"
                     "<F Count=\"1\" MaxLevel=\"4\" Type=\"Spike\"/></Spike>"
                     "<Spike MinLevel=\"5\"><E Count=\"1\" MaxLevel=\"4\"/></Spike>"
                     "<Orb><E Count=\"3\" Type=\"Orb\"/></Orb>"));
    // Level 5: the first script ends at 4 and the third has no event for 5.
    for (int i = 0; i < 20; ++i) {
        std::vector<STrapEvent> events;
        ASSERT_TRUE(ChooseTrapScript(GUI_TRAP_SPIKE, 5, &events));
        // Only E's two events remain, at 0 and 0.5, because F ends at level 4.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_FLOAT_EQ(events[1].Time, 0.5f);
    }
    // Level 3: the first two qualify; both are chosen over a few draws.
    std::set<size_t> sizes;
    for (int i = 0; i < 40; ++i) {
        std::vector<STrapEvent> events;
        ASSERT_TRUE(ChooseTrapScript(GUI_TRAP_SPIKE, 3, &events));
        sizes.insert(events.size());
        for (const STrapEvent& e : events) EXPECT_EQ(e.Fired, 0);
    }
    EXPECT_EQ(sizes, (std::set<size_t>{1}));  // script 2 at level 3 has only F
    // One event is put in beforehand so that a failed choice can be seen to leave the list alone.
    std::vector<STrapEvent> events{STrapEvent{}};
    EXPECT_FALSE(ChooseTrapScript(GUI_TRAP_SPIKE, 0, &events));
    EXPECT_EQ(events.size(), 1u);  // untouched
    EXPECT_FALSE(ChooseTrapScript(GUI_TRAP_BEAM, 3, &events));
    EXPECT_TRUE(ChooseTrapScript(GUI_TRAP_ORB, 100, &events));
    // A successful choice replaces the contents: three events, not four.
    EXPECT_EQ(events.size(), 3u);
}

// The shipped file: no box, a script of every kind at every level 1..100, every
// entry with events, and no script asking for more projectiles than its pool holds.
TEST_F(TrapScriptsFile, ShippedScriptsCoverEveryLevel) {
    ASSERT_TRUE(LoadTrapScripts(VORTIZEN_DATA_DIR "/TrapScripts.xml"));
    EXPECT_TRUE(GetBoxRecord().empty());
    EXPECT_TRUE(GetLogEntries().empty());
    CXMLDocument doc;
    ASSERT_EQ(doc.Load(VORTIZEN_DATA_DIR "/TrapScripts.xml"), XML_OK);
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    // Walks the raw document as well, because an entry with a zero count leaves no trace in the
    // loaded events.
    for (XMLNode s = root.FirstChild(); s; s = s.NextSibling())
        for (XMLNode e = s.FirstChild(); e; e = e.NextSibling()) {
            EXPECT_TRUE(e.IsElement()) << s.GetName();
            EXPECT_GE(CXMLDocument::GetInt(e, "Count", 0), 1) << s.GetName();
        }
    struct Kind { uint32_t trap, attack; size_t pool; } kinds[] = {
        {GUI_TRAP_SPIKE, GUI_SPIKE, 10}, {GUI_TRAP_ORB, GUI_ORB, 35},
        {GUI_TRAP_TENTICLE, GUI_TENTICLE, 10}, {GUI_TRAP_BEAM, GUI_BEAM, 10}};
    for (const Kind& k : kinds) {
        for (int level = 1; level <= 100; ++level) {
            std::vector<STrapEvent> events;
            ASSERT_TRUE(ChooseTrapScript(k.trap, level, &events)) << k.trap << " at " << level;
        }
        // The choice above is random, so every script of the kind is checked here directly.
        // Counting events of all levels is the stricter test, since the level filter can only
        // remove some.
        for (const STrapScript& s : TrapScripts) {
            if (s.TrapType != k.trap) continue;
            EXPECT_LE(s.Events.size(), k.pool) << k.trap;
            for (const STrapEvent& e : s.Events) EXPECT_EQ(e.AttackType, k.attack);
        }
    }
}

/*
 * Checks how achievements are earned, reported to the server, queued and shown as pop-ups. An
 * award sets a bit in EarnedAchievements, passes a packet to GameLinks and appends its index to
 * PendingAchievements, from which ShowNextAchievement takes one at a time. The fixture swaps the
 * network links for a recorder and a flag, so tests can inspect the bytes sent and choose whether
 * a server seems connected. These globals outlast a test, so they are reset before and after each
 * fixture test. The last tests cover the XML loader and need no fixture.
 */
#include "game/play/Achievements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUILogin.h"
#include "game/online/Connection.h"
#include "game/online/Protocol.h"
#include "game/play/BoardRules.h"
#include "game/play/GameFlow.h"
#include "game/play/GameLinks.h"
#include "game/play/Tuning.h"
#include "platform/Boxes.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempHome.h"

namespace {

// Encoded bytes of each packet in sending order, so both the number and the order of awards can be
// checked.
std::vector<std::vector<uint8_t>> g_sent;
bool g_online = false;

bool RecordSend(const SPacketBase& packet) {
    g_sent.push_back(packet.Encode());
    return false;  // as when offline: the award goes on all the same
}
// Reads the flag at the time of the call, so a test can go online after SetUp has installed the
// link.
bool Online() { return g_online; }

class Achievements : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Answers each box with IDOK, so an error box can be recorded and examined without a user.
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        saved = GameLinks;
        GameLinks.sendPacket = RecordSend;
        GameLinks.hasServerSocket = Online;
        g_sent.clear();
        g_online = false;
        EarnedAchievements = 0;
        PendingAchievements.clear();
        // One placeholder entry per achievement, because an award without an entry raises an error
        // box and is not queued.
        AchievementList.assign(ACHIEVEMENT_COUNT, SAchievementInfo{"Title", "No Sprite", "No Sound", "One", "Two"});
        MatchRecords.clear();
        // MatchAwards changes a tuning value, so each test starts from the defaults.
        Tuning = STuningValues();
        CreateGUIRoot();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        GameLinks = saved;
        SetBoxPolicy({});
        AchievementList.clear();
        PendingAchievements.clear();
        EarnedAchievements = 0;
        MatchRecords.clear();
    }
    // Rebuilds the 32-bit mask from bytes 2 to 5 of packet i, lowest byte first: 08 00 00 00 gives
    // 8, achievement 3. The at() call throws if fewer packets were sent.
    static uint32_t SentMask(size_t i) {
        const std::vector<uint8_t>& m = g_sent.at(i);
        return uint32_t(m[2]) | uint32_t(m[3]) << 8 | uint32_t(m[4]) << 16 | uint32_t(m[5]) << 24;
    }
    SGameLinks saved;
};

TEST_F(Achievements, MessageBytes) {
    AwardAchievement(3);
    ASSERT_EQ(g_sent.size(), 1u);
    // Achievement 3 is 1 << 3 = 0x08, which lands in the third byte, the lowest byte of the mask.
    EXPECT_EQ(g_sent[0], (std::vector<uint8_t>{0x0B, 0x08, 0x08, 0, 0, 0, 0, 0}));
}

TEST_F(Achievements, RepeatedAwardSendsNothing) {
    AwardAchievement(7);
    // The bit is already set, so the second call neither sends nor queues, even though RecordSend
    // reported the first send as failed.
    AwardAchievement(7);
    EXPECT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(EarnedAchievements, 1u << 7);
    EXPECT_EQ(PendingAchievements, (std::vector<uint32_t>{7}));
}

TEST_F(Achievements, FifthAwardAlsoAwardsFive) {
    for (int n : {0, 1, 2, 3}) AwardAchievement(n);
    EXPECT_EQ(g_sent.size(), 4u);
    // This is the fifth bit after 0 to 3, so achievement 5 is awarded from within the same call.
    // Its packet and queue entry come after those of 6, and its packet carries bit 5 alone, not
    // the whole earned mask.
    AwardAchievement(6);
    EXPECT_EQ(EarnedAchievements, 0b1101111u);
    ASSERT_EQ(g_sent.size(), 6u);
    EXPECT_EQ(SentMask(5), 1u << 5);
    EXPECT_EQ(PendingAchievements, (std::vector<uint32_t>{0, 1, 2, 3, 6, 5}));
}

TEST_F(Achievements, AllButFourThenFour) {
    // Achievement 5 is awarded directly as the fifth one, so it is not repeated. The fifteenth
    // award completes the set without 4 and brings 4 with it: 15 packets from the loop plus one
    // makes 16.
    for (int n = 0; n < ACHIEVEMENT_COUNT; ++n)
        if (n != 4) AwardAchievement(n);
    EXPECT_EQ(EarnedAchievements, 0xFFFFu);
    EXPECT_EQ(PendingAchievements.back(), 4u);
    EXPECT_EQ(SentMask(g_sent.size() - 1), 1u << 4);
    EXPECT_EQ(g_sent.size(), 16u);
}

TEST_F(Achievements, HighBitsOfTheServerMaskDoNotBlockFour) {
    // The start value is 0xFFFF7FEF: bits 4 and 15 are missing and the upper half is full.
    // Awarding 15 makes the lower half 0xFFEF, so the completeness check must ignore bits 16 and
    // up to grant 4.
    EarnedAchievements = 0xFFFF0000u | (0xFFFFu & ~(1u << 4) & ~(1u << 15));
    AwardAchievement(15);
    EXPECT_TRUE(EarnedAchievements & (1u << 4));
}

TEST_F(Achievements, UnloadedAchievementIsStillEarnedAndReported) {
    // With no entry to show, the award still counts and is sent; only the queue is skipped, and a
    // box says so.
    AchievementList.clear();
    AwardAchievement(9);
    EXPECT_EQ(EarnedAchievements, 1u << 9);
    EXPECT_EQ(g_sent.size(), 1u);
    EXPECT_TRUE(PendingAchievements.empty());
    const auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Achievement Not Loaded From File");
    EXPECT_EQ(boxes[0].caption, "Achievement Error");
}

TEST_F(Achievements, NoPopupsWithoutALogin) {
    // The flag is false here, so no pop-up is made and the slots stay null. ShowNextAchievement
    // must cope with a null slot and still remove the index from the queue.
    CreateAchievementPopups();
    AwardAchievement(2);
    ShowNextAchievement();
    for (CGUIAchievement* p : AchievementPopups) EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(PendingAchievements.empty());  // dropped silently
}

TEST_F(Achievements, PopupsShowOneAtATimeAndFadeAway) {
    g_online = true;
    EarnedAchievements = 1u << 8;  // earned before the login: no pop-up
    CreateAchievementPopups();
    EXPECT_EQ(AchievementPopups[8], nullptr);
    ASSERT_NE(AchievementPopups[1], nullptr);
    EXPECT_FALSE(AchievementPopups[1]->m_Active);
    EXPECT_EQ(AchievementPopups[1]->GetIndex(), 1);

    AwardAchievement(1);
    AwardAchievement(2);
    // Activating a pop-up removes its index, so the queue goes from {1, 2} to {2}; the second call
    // leaves it there while pop-up 1 is active.
    ShowNextAchievement();
    ASSERT_TRUE(AchievementPopups[1]->m_Active);
    ShowNextAchievement();  // one pop-up at a time
    EXPECT_FALSE(AchievementPopups[2]->m_Active);
    EXPECT_EQ(PendingAchievements, (std::vector<uint32_t>{2}));

    // The pop-up is at half alpha after 5.5 seconds and gone by 6.1. Its slot must become null
    // again, which then lets the waiting pop-up 2 appear.
    Advance(5.5);
    FrameMoveAllObjects();
    EXPECT_NEAR(AchievementPopups[1]->m_Colour.a, 0.5f, 0.01f);
    Advance(0.6);
    FrameMoveAllObjects();
    Pump();
    EXPECT_EQ(AchievementPopups[1], nullptr);
    ShowNextAchievement();
    EXPECT_TRUE(AchievementPopups[2]->m_Active);
}

TEST_F(Achievements, LoginTakesTheServerMaskAndMakesPopups) {
    struct Case {
        // Level 40 is the threshold: it adds bit 3, worth 8, to the server's mask, while 39 adds
        // nothing.
        uint16_t level;
        bool paladin;
    } cases[] = {{39, false}, {40, true}};
    for (const Case& c : cases) {
        g_online = true;
        LoggedIn = false;
        // Starting with all bits set proves that the login replaces the local mask; merging the
        // two would leave extra bits behind.
        EarnedAchievements = 0xFFFFFFFFu;
        OnLoginAccepted(0x00010001u, c.level);  // bit 16 is kept as the server sent it
        EXPECT_TRUE(LoggedIn);
        EXPECT_EQ(HighestStoryLevel, c.level);
        EXPECT_EQ(EarnedAchievements, 0x00010001u | (c.paladin ? 8u : 0u)) << c.level;
        EXPECT_EQ(AchievementPopups[0], nullptr);
        EXPECT_NE(AchievementPopups[1], nullptr);
        // Bit 3 must be added before the pop-ups are made, or level 40 would still get a pop-up
        // for it.
        EXPECT_EQ(AchievementPopups[3] != nullptr, !c.paladin);
        // Removes this round's pop-ups and the root with them, so the next case needs a new root
        // to build on.
        DeleteAllObjects();
        CreateGUIRoot();
        PendingAchievements.clear();
    }
    LoggedIn = false;
    HighestStoryLevel = 0;
}

// The first number of a record is the shot and the second the match size. Size 12 earns bit 0
// where 11 does not, and an unbroken run of shots earns bit 1.
TEST_F(Achievements, MatchAwards) {
    struct Case {
        std::vector<SMatchRecord> records;
        // Run length needed for bit 1. With 3, shots 5, 6, 8 fail because the run stops at two,
        // and 2, 3, 5, 6 fail because two separate pairs do not add up.
        int32_t consecutive;
        uint32_t earned;
    } cases[] = {
        {{{1, 11, 0}}, 12, 0},
        {{{1, 12, 0}}, 12, 1u << 0},
        {{{5, 3, 0}, {6, 3, 0}, {7, 3, 0}}, 3, 1u << 1},  // a run of 3
        {{{1, 3, 0}, {2, 3, 0}}, 3, 1u << 1},             // shot 1 follows the start 0
        {{{5, 3, 0}, {6, 3, 0}, {8, 3, 0}}, 3, 0},
        {{{2, 3, 0}, {3, 3, 0}, {5, 3, 0}, {6, 3, 0}}, 3, 0},
    };
    for (const Case& c : cases) {
        EarnedAchievements = 0;
        MatchRecords = c.records;
        Tuning.Awards.MatchConsecutive = c.consecutive;
        CheckMatchAwards();
        EXPECT_EQ(EarnedAchievements, c.earned) << c.records.size();
    }
}

TEST(AchievementsFile, ReadsEntriesAndDefaultsAndSkipsOtherNames) {
    TempHome home;
    SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
    ClearBoxRecord();
    AchievementList.clear();
    home.Write("A.xml",
               "<Achievements><Achievement Title=\"T\" Sprite=\"S.spr\" Sound=\"S.wav\" DescriptionOne=\"1\" "
               "DescriptionTwo=\"2\"/><achievement Title=\"skipped\"/><Other/><Achievement/></Achievements>");
    LoadAchievements(home.Path("A.xml").c_str());
    // Names are matched with case, so the lower-case element and Other are skipped. The empty
    // Achievement still counts and gets the default texts.
    ASSERT_EQ(AchievementList.size(), 2u);
    EXPECT_EQ(AchievementList[0].Sound, "S.wav");
    EXPECT_EQ(AchievementList[1].Title, "No Name");
    EXPECT_EQ(AchievementList[1].Sprite, "No Sprite");
    EXPECT_EQ(AchievementList[1].Sound, "No Sound");
    EXPECT_EQ(AchievementList[1].DescriptionOne, "No Description One");
    EXPECT_EQ(AchievementList[1].DescriptionTwo, "No Description Two");

    // A missing file leaves the loaded list untouched. The single box recorded also shows that the
    // first load raised none.
    LoadAchievements("Missing.xml");
    EXPECT_EQ(AchievementList.size(), 2u);
    const auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot locate Missing.xml.");
    EXPECT_EQ(boxes[0].caption, "Achievements File Error");
    AchievementList.clear();
    SetBoxPolicy({});
}

TEST(AchievementsFile, ShippedFileHasSixteenCompleteEntries) {
    AchievementList.clear();
    LoadAchievements(VORTIZEN_DATA_DIR "/Achievements.xml");
    // Sixteen entries match the sixteen achievement bits; the loop then looks for default texts,
    // which would reveal an attribute left out of the file.
    ASSERT_EQ(AchievementList.size(), 16u);
    for (const SAchievementInfo& a : AchievementList) {
        EXPECT_NE(a.Title, "No Name");
        EXPECT_NE(a.Sprite, "No Sprite");
        EXPECT_NE(a.Sound, "No Sound");
        EXPECT_NE(a.DescriptionOne, "No Description One");
        EXPECT_NE(a.DescriptionTwo, "No Description Two");
    }
    AchievementList.clear();
}

}  // namespace

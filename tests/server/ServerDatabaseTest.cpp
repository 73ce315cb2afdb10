/*
 * Tests the store of accounts and scores on a real database file, made anew for each test with the
 * accounts Ann and Bob. RecordScore answers with the 0-based position in the table of its mode,
 * whether the score is a personal best, and the rows to show; Bests reports the same positions
 * later. Begin, Commit and Rollback group writes, and reopening the file shows which of them
 * lasted.
 */
#include "server/ServerDatabase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/play/Tuning.h"

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("vortizen-db-test-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::string error;
        // Neither the folder nor its subfolder exists at this point, so Open has to create both.
        ASSERT_TRUE(m_Db.Open((m_Folder / "sub" / "server.db").string(), error)) << error;
        ASSERT_EQ(m_Db.CreateAccount("Ann", "a@x.org", "hash-a"), ECreateAccount::Created);
        ASSERT_EQ(m_Db.CreateAccount("Bob", "b@x.org", "hash-b"), ECreateAccount::Created);
        m_Ann = m_Db.FindAccount("ann")->Id;
        m_Bob = m_Db.FindAccount("BOB")->Id;
    }
    void TearDown() override {
        m_Db.Close();
        std::filesystem::remove_all(m_Folder);
    }
    SScoreResult Record(int64_t account, uint32_t score, uint16_t mode = 0, uint16_t level = 1,
                        size_t rows = 11) {
        std::optional<SScoreResult> r = m_Db.RecordScore(account, mode, score, level, 1.0f, rows);
        // ASSERT_TRUE would not compile here, as it returns without a value. After a failure the
        // caller goes on with an empty result.
        EXPECT_TRUE(r.has_value());
        return r.value_or(SScoreResult());
    }

    std::filesystem::path m_Folder;
    CServerDatabase m_Db;
    int64_t m_Ann = 0, m_Bob = 0;
};

}  // namespace

TEST_F(DatabaseTest, AccountsAreUniqueWithoutRegardToCase) {
    EXPECT_EQ(m_Db.CreateAccount("ANN", "c@x.org", "h"), ECreateAccount::NameTaken);
    std::optional<SAccount> ann = m_Db.FindAccount("aNn");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->Name, "Ann");
    EXPECT_EQ(ann->PasswordHash, "hash-a");
    EXPECT_FALSE(m_Db.FindAccount("Carl"));
    // Outside input is data, never SQL.
    EXPECT_EQ(m_Db.CreateAccount("x' OR '1'='1", "e@x.org", "h"), ECreateAccount::Created);
    EXPECT_FALSE(m_Db.FindAccount("' OR 1=1 --"));
}

TEST_F(DatabaseTest, AchievementsAreOredIn) {
    ASSERT_TRUE(m_Db.AddAchievements(m_Ann, 1u << 3));
    ASSERT_TRUE(m_Db.AddAchievements(m_Ann, 1u << 0));
    ASSERT_TRUE(m_Db.AddAchievements(m_Ann, 1u << 3));
    // Bits 3 and 0 give 8 + 1 = 9. Adding the masks up would count bit 3 twice and give 17.
    EXPECT_EQ(m_Db.FindAccount("Ann")->Achievements, 9u);
    EXPECT_EQ(m_Db.FindAccount("Bob")->Achievements, 0u);
}

TEST_F(DatabaseTest, RanksPersonalBestsAndTies) {
    SScoreResult first = Record(m_Ann, 100);
    EXPECT_EQ(first.Position, 0u);
    EXPECT_TRUE(first.PersonalBest);
    SScoreResult tie = Record(m_Bob, 100);  // an equal score ranks below the earlier one
    EXPECT_EQ(tie.Position, 1u);
    EXPECT_TRUE(tie.PersonalBest);
    SScoreResult again = Record(m_Ann, 100);  // equal to the own best: not a new best
    EXPECT_EQ(again.Position, 2u);
    EXPECT_FALSE(again.PersonalBest);
    SScoreResult top = Record(m_Bob, 500);
    EXPECT_EQ(top.Position, 0u);
    ASSERT_EQ(top.Rows.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(top.Rows[i].Position, i);
    EXPECT_EQ(top.Rows[0].Name, "Bob");
    EXPECT_EQ(top.Rows[1].Name, "Ann");
    EXPECT_EQ(top.Rows[2].Name, "Bob");

    // Modes have tables of their own.
    EXPECT_EQ(Record(m_Ann, 1, 2).Position, 0u);
    EXPECT_EQ(m_Db.TableRows(2, 11).size(), 1u);
    // Four scores in mode 0 and one in mode 2.
    EXPECT_EQ(m_Db.CountScores(), 5u);

    std::vector<SScoreRow> bests = m_Db.Bests(m_Ann, 0, 11);
    // The table of mode 0 is Bob 500, Ann 100, Bob 100, Ann 100, so Ann's scores stand at 1 and 3.
    ASSERT_EQ(bests.size(), 2u);
    EXPECT_EQ(bests[0].Position, 1u);
    EXPECT_EQ(bests[1].Position, 3u);
    EXPECT_EQ(m_Db.Bests(m_Ann, 0, 1).size(), 1u);
    EXPECT_TRUE(m_Db.Bests(m_Bob, 1, 11).empty());
}

TEST_F(DatabaseTest, RowsAreTheTopAndTheOwnRowBelowThem) {
    // The ten scores from 1000 down to 100 take positions 0 to 9, which puts Ann's 50 at 10.
    for (uint32_t s = 10; s >= 1; --s) Record(m_Bob, s * 100);
    SScoreResult low = Record(m_Ann, 50, 0, 1, 3);
    EXPECT_EQ(low.Position, 10u);
    // With 3 rows wanted, the own score takes the last one when it lies below the top: positions
    // 0, 1 and 10.
    ASSERT_EQ(low.Rows.size(), 3u);
    EXPECT_EQ(low.Rows[0].Score, 1000u);
    EXPECT_EQ(low.Rows[1].Score, 900u);
    EXPECT_EQ(low.Rows[2].Score, 50u);
    EXPECT_EQ(low.Rows[2].Position, 10u);
    EXPECT_EQ(low.Rows[2].Name, "Ann");
    EXPECT_TRUE(Record(m_Ann, 1, 0, 1, 0).Rows.empty());
    // With a single row wanted, the own score takes the place of even the top one.
    SScoreResult one = Record(m_Ann, 2, 0, 1, 1);
    ASSERT_EQ(one.Rows.size(), 1u);
    EXPECT_EQ(one.Rows[0].Score, 2u);
}

TEST_F(DatabaseTest, StoryScoresRaiseTheHighestStoryLevel) {
    Record(m_Ann, 10, STORY_MODE, 20);
    // The level is kept as a maximum, so this later 7 does not lower the 20.
    Record(m_Ann, 10, STORY_MODE, 7);
    Record(m_Ann, 10, 0, 90);  // arcade levels do not count
    EXPECT_EQ(m_Db.FindAccount("Ann")->StoryLevel, 20);
}

TEST_F(DatabaseTest, ReopensWhatWasCommittedAndRefusesOtherFiles) {
    ASSERT_TRUE(m_Db.Begin());
    Record(m_Ann, 42);
    ASSERT_TRUE(m_Db.Commit());
    ASSERT_TRUE(m_Db.Begin());
    Record(m_Ann, 43);
    m_Db.Rollback();
    // Opening the file again makes the count come from disk: 42 was committed, 43 rolled back.
    m_Db.Close();
    std::string error;
    ASSERT_TRUE(m_Db.Open((m_Folder / "sub" / "server.db").string(), error)) << error;
    EXPECT_EQ(m_Db.CountScores(), 1u);

    std::filesystem::path junk = m_Folder / "junk.db";
    FILE* f = fopen(junk.c_str(), "wb");
    fputs("this is not a database file at all, just text that fills a page or so", f);
    fclose(f);
    CServerDatabase other;
    // SQLite does not read a file's content when it opens it, only at the first access, so Open
    // has to go that far to notice the junk.
    EXPECT_FALSE(other.Open(junk.string(), error));
    EXPECT_FALSE(error.empty());
}

TEST(GameLimits, AreTheGamesOwn) {
    // The server's limits and the game's default rules are held in two places; this fails when one
    // changes without the other.
    EXPECT_EQ(MAX_GAME_SCORE, static_cast<uint32_t>(STuningRules().MaxScore));
    EXPECT_EQ(MAX_GAME_LEVEL, static_cast<uint16_t>(STuningRules().MaxLevel));
}

#pragma once
// The server's one SQLite database: accounts, scores (every game played, per
// game mode), achievements and story progress. WAL mode, full sync, prepared
// statements only. Not thread-safe: one thread (the database worker) uses it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

constexpr uint16_t GAME_MODE_COUNT = 3;  // 0 arcade, 1 story, 2 practice
constexpr uint16_t STORY_MODE = 1;
// What a game can score and reach (the game's Rules.MaxScore and Rules.MaxLevel);
// a submitted score beyond them never enters the tables.
constexpr uint32_t MAX_GAME_SCORE = 999999;
constexpr uint16_t MIN_GAME_LEVEL = 1;
constexpr uint16_t MAX_GAME_LEVEL = 100;
// Play times beyond this many seconds (10 days) are stored as 0, like one that is no number.
constexpr float MAX_PLAY_SECONDS = 864000.0f;

struct SAccount {
    int64_t Id = 0;
    std::string Name;
    std::string PasswordHash;
    uint32_t Achievements = 0;
    uint16_t StoryLevel = 0;
};

// One row of a mode's table. Positions are 0-based, the same in every message.
struct SScoreRow {
    uint32_t Position = 0;
    uint32_t Score = 0;
    uint16_t Level = 0;
    float Seconds = 0;
    std::string Name;
};

struct SScoreResult {
    uint32_t Position = 0;
    bool PersonalBest = false;
    std::vector<SScoreRow> Rows;
};

enum class ECreateAccount { Created, NameTaken, Failed };

class CServerDatabase {
public:
    CServerDatabase() = default;
    ~CServerDatabase();
    CServerDatabase(const CServerDatabase&) = delete;
    CServerDatabase& operator=(const CServerDatabase&) = delete;

    // Opens or creates the file (and its folder); false with `error` set on failure.
    bool Open(const std::string& path, std::string& error);
    void Close();

    bool Begin();
    bool Commit();
    void Rollback();
    // One job inside the open transaction: what it wrote is kept (EndJob true) or
    // undone (false) without touching the other jobs of the batch.
    bool BeginJob();
    void EndJob(bool keep);

    // The account of that user name (compared without regard to ASCII case).
    std::optional<SAccount> FindAccount(const std::string& name);
    ECreateAccount CreateAccount(const std::string& name, const std::string& email, const std::string& hash);
    bool AddAchievements(int64_t account, uint32_t mask);

    // Records one game, all of it or (nullopt) nothing. Rows: the top `rows` of the mode's table, or, when the new
    // score lies below them, the top `rows` - 1 and the new score's own row.
    // Story scores raise the account's highest story level.
    std::optional<SScoreResult> RecordScore(int64_t account, uint16_t mode, uint32_t score, uint16_t level,
                                            float seconds, size_t rows);
    // The top `count` rows of a mode's table.
    std::vector<SScoreRow> TableRows(uint16_t mode, size_t count);
    // The account's own best `count` games of a mode, with their table positions.
    std::vector<SScoreRow> Bests(int64_t account, uint16_t mode, size_t count);
    uint64_t CountScores();

private:
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    void ReportError(const char* what);
    bool PositionOf(uint16_t mode, uint32_t score, int64_t id, uint32_t& position);
    std::optional<SScoreResult> InsertScore(int64_t account, uint16_t mode, uint32_t score, uint16_t level,
                                            float seconds, size_t rows);
    std::vector<SScoreRow> ReadRows(sqlite3_stmt* statement, uint16_t mode, bool countPositions);

    sqlite3* m_Db = nullptr;
    std::vector<sqlite3_stmt*> m_Statements;
    sqlite3_stmt* m_FindAccount = nullptr;
    sqlite3_stmt* m_InsertAccount = nullptr;
    sqlite3_stmt* m_AddAchievements = nullptr;
    sqlite3_stmt* m_BestOf = nullptr;
    sqlite3_stmt* m_InsertScore = nullptr;
    sqlite3_stmt* m_RaiseStoryLevel = nullptr;
    sqlite3_stmt* m_Position = nullptr;
    sqlite3_stmt* m_TopRows = nullptr;
    sqlite3_stmt* m_OwnRows = nullptr;
    sqlite3_stmt* m_RowById = nullptr;
    sqlite3_stmt* m_CountScores = nullptr;
    sqlite3_stmt* m_Begin = nullptr;
    sqlite3_stmt* m_Commit = nullptr;
    sqlite3_stmt* m_Rollback = nullptr;
    sqlite3_stmt* m_JobBegin = nullptr;
    sqlite3_stmt* m_JobKeep = nullptr;
    sqlite3_stmt* m_JobUndo = nullptr;
    sqlite3_stmt* m_ScoreBegin = nullptr;
    sqlite3_stmt* m_ScoreKeep = nullptr;
    sqlite3_stmt* m_ScoreUndo = nullptr;
};

/*
 * Stores accounts and scores in one SQLite file through statements that Open prepares once and the
 * other methods reuse. The connection is opened without SQLite's own mutex, so two threads must
 * not use it at the same time. Work nests in three layers: Begin and Commit enclose a transaction,
 * BeginJob and EndJob a savepoint for one job in it, and RecordScore a further savepoint around a
 * single score. An inner layer can thus be undone while the outer one goes on. Failures are logged
 * here and reach the caller as false, an empty result or an error value.
 */
#include "server/ServerDatabase.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "server/ServerLog.h"

namespace {

// Run at each Open, hence IF NOT EXISTS. NOCASE makes "Anna" and "anna" the same account name. The
// first index follows the order of the high-score table: higher scores first and, among equals,
// the lower id.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " email TEXT NOT NULL,"
    " password_hash TEXT NOT NULL,"
    " achievements INTEGER NOT NULL DEFAULT 0,"
    " story_level INTEGER NOT NULL DEFAULT 0,"
    " created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " account INTEGER NOT NULL REFERENCES accounts(id),"
    " mode INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " level INTEGER NOT NULL,"
    " seconds REAL NOT NULL,"
    " submitted INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS scores_by_table ON scores(mode, score DESC, id)",
    "CREATE INDEX IF NOT EXISTS scores_by_account ON scores(account, mode, score DESC, id)",
};
constexpr int SCHEMA_VERSION = 1;

// Resets a statement when it goes out of scope, so that every path leaves it reusable.
struct SReset {
    sqlite3_stmt* Statement;
    // A SELECT that is not reset can hold its read transaction open, and old bindings would carry
    // over into the next use.
    ~SReset() {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
};

}  // namespace

CServerDatabase::~CServerDatabase() {
    Close();
}

void CServerDatabase::ReportError(const char* what) {
    LogError(std::string("database: ") + what + ": " + (m_Db ? sqlite3_errmsg(m_Db) : "not open"));
}

bool CServerDatabase::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    LogError(std::string("database: ") + sql + ": " + (message ? message : "?"));
    sqlite3_free(message);
    return false;
}

// Close finalizes what is listed in m_Statements. A failed prepare adds no entry, which the count
// at the end of Open detects.
sqlite3_stmt* CServerDatabase::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        ReportError(sql);
        return nullptr;
    }
    m_Statements.push_back(statement);
    return statement;
}

bool CServerDatabase::Open(const std::string& path, std::string& error) {
    Close();
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "cannot create the folder \"" + parent.string() + "\": " + ec.message();
        return false;
    }
    // SQLite usually hands back a connection even when opening fails. The message is read from it
    // before Close releases it.
    if (sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open \"" + path + "\": " + (m_Db ? sqlite3_errmsg(m_Db) : "out of memory");
        Close();
        return false;
    }
    // Waits up to five seconds for another process's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_Db, 5000);
    sqlite3_extended_result_codes(m_Db, 1);

    // WAL: readers of other processes (the sqlite3 tool) never block the server.
    sqlite3_stmt* mode = nullptr;
    std::string journal;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
        journal = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    sqlite3_finalize(mode);
    if (journal != "wal") {
        error = "\"" + path + "\" cannot be put in WAL mode: " + sqlite3_errmsg(m_Db);
        Close();
        return false;
    }
    // A new file reports 0 and is accepted, then marked 1 below. A file marked 2 is refused, and
    // -1 means the version could not be read.
    int version = -1;
    sqlite3_stmt* pragma = nullptr;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA user_version", -1, &pragma, nullptr) == SQLITE_OK &&
        sqlite3_step(pragma) == SQLITE_ROW)
        version = sqlite3_column_int(pragma, 0);
    sqlite3_finalize(pragma);
    if (version < 0 || version > SCHEMA_VERSION) {
        error = "\"" + path + "\" is not a database of this server (schema version " +
                std::to_string(version) + ")";
        Close();
        return false;
    }
    // A commit reaches the disk before its answer goes out.
    bool ok = Exec("PRAGMA synchronous=FULL") && Exec("PRAGMA foreign_keys=ON") && Exec("BEGIN");
    for (const char* sql : SCHEMA) ok = ok && Exec(sql);
    ok = ok && Exec("PRAGMA user_version=1") && Exec("COMMIT");
    if (!ok) {
        error = "cannot set up \"" + path + "\": " + sqlite3_errmsg(m_Db);
        Close();
        return false;
    }

    // Prepared after the schema is in place, since preparing fails on tables that do not exist.
    m_FindAccount = Prepare(
        "SELECT id, name, password_hash, achievements, story_level FROM accounts WHERE name = ?1 COLLATE "
        "NOCASE");
    m_InsertAccount = Prepare(
        "INSERT INTO accounts(name, email, password_hash, created) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(name) DO NOTHING");
    // The bitwise OR adds flags and clears none, so reporting an achievement twice changes
    // nothing.
    m_AddAchievements = Prepare("UPDATE accounts SET achievements = achievements | ?2 WHERE id = ?1");
    m_BestOf = Prepare("SELECT MAX(score) FROM scores WHERE account = ?1 AND mode = ?2");
    m_InsertScore = Prepare(
        "INSERT INTO scores(account, mode, score, level, seconds, submitted) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    // MAX with two arguments compares values within the row, so a lower level leaves the stored
    // one alone.
    m_RaiseStoryLevel = Prepare("UPDATE accounts SET story_level = MAX(story_level, ?2) WHERE id = ?1");
    m_Position =
        Prepare("SELECT COUNT(*) FROM scores WHERE mode = ?1 AND (score > ?2 OR (score = ?2 AND id < ?3))");
    // This query and the next two return the same five columns in the order ReadRows expects, with
    // ?1 as the mode and ?2 as the row limit.
    m_TopRows = Prepare(
        "SELECT s.id, s.score, s.level, s.seconds, a.name FROM scores s JOIN accounts a ON a.id = s.account "
        "WHERE s.mode = ?1 ORDER BY s.score DESC, s.id LIMIT ?2");
    m_OwnRows = Prepare(
        "SELECT s.id, s.score, s.level, s.seconds, a.name FROM scores s JOIN accounts a ON a.id = s.account "
        "WHERE s.account = ?3 AND s.mode = ?1 ORDER BY s.score DESC, s.id LIMIT ?2");
    m_RowById = Prepare(
        "SELECT s.id, s.score, s.level, s.seconds, a.name FROM scores s JOIN accounts a ON a.id = s.account "
        "WHERE s.mode = ?1 AND s.id = ?3 LIMIT ?2");
    m_CountScores = Prepare("SELECT COUNT(*) FROM scores");
    // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and
    // not in the middle of the work.
    m_Begin = Prepare("BEGIN IMMEDIATE");
    m_Commit = Prepare("COMMIT");
    m_Rollback = Prepare("ROLLBACK");
    m_JobBegin = Prepare("SAVEPOINT job");
    m_JobKeep = Prepare("RELEASE job");
    m_JobUndo = Prepare("ROLLBACK TO job");
    m_ScoreBegin = Prepare("SAVEPOINT score");
    m_ScoreKeep = Prepare("RELEASE score");
    m_ScoreUndo = Prepare("ROLLBACK TO score");
    for (sqlite3_stmt* s : m_Statements)
        if (!s) ok = false;
    // The number has to match the Prepare calls above, so adding a statement means raising it.
    if (!ok || m_Statements.size() != 20) {
        error = "cannot prepare the statements of \"" + path + "\"";
        Close();
        return false;
    }
    return true;
}

// Statements are finalized before their connection closes. Clearing the list and the pointer
// allows repeated calls, as from Open and then the destructor.
void CServerDatabase::Close() {
    for (sqlite3_stmt* s : m_Statements) sqlite3_finalize(s);
    m_Statements.clear();
    if (m_Db) sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

namespace {
// For statements that return no rows; the reset makes them ready for their next use.
bool StepDone(sqlite3_stmt* s) {
    SReset reset{s};
    return sqlite3_step(s) == SQLITE_DONE;
}
}  // namespace

bool CServerDatabase::Begin() {
    if (StepDone(m_Begin)) return true;
    ReportError("begin");
    return false;
}

bool CServerDatabase::Commit() {
    if (StepDone(m_Commit)) return true;
    ReportError("commit");
    return false;
}

void CServerDatabase::Rollback() {
    // SQLite ends the transaction itself after some errors, such as a full disk. Autocommit is
    // then on again, and a ROLLBACK would fail.
    if (sqlite3_get_autocommit(m_Db)) return;
    if (!StepDone(m_Rollback)) ReportError("rollback");
}

// Follow each successful call with one EndJob, or the savepoint stays open and later ones nest
// inside it.
bool CServerDatabase::BeginJob() {
    if (StepDone(m_JobBegin)) return true;
    ReportError("savepoint");
    return false;
}

void CServerDatabase::EndJob(bool keep) {
    // ROLLBACK TO leaves the savepoint open; the RELEASE after it closes it.
    if (!keep && !StepDone(m_JobUndo)) ReportError("undo job");
    if (!StepDone(m_JobKeep)) ReportError("release savepoint");
}

std::optional<SAccount> CServerDatabase::FindAccount(const std::string& name) {
    SReset reset{m_FindAccount};
    sqlite3_bind_text(m_FindAccount, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(m_FindAccount);
    if (rc != SQLITE_ROW) {
        // An unknown name and a failed query both give nullopt, but the failure is logged.
        if (rc != SQLITE_DONE) ReportError("find account");
        return std::nullopt;
    }
    SAccount account;
    account.Id = sqlite3_column_int64(m_FindAccount, 0);
    // The text is copied into the account because SQLite's pointers expire when the statement is
    // reset. The name comes back as registered, whatever case was asked for.
    account.Name = reinterpret_cast<const char*>(sqlite3_column_text(m_FindAccount, 1));
    account.PasswordHash = reinterpret_cast<const char*>(sqlite3_column_text(m_FindAccount, 2));
    account.Achievements = static_cast<uint32_t>(sqlite3_column_int64(m_FindAccount, 3));
    account.StoryLevel = static_cast<uint16_t>(sqlite3_column_int(m_FindAccount, 4));
    return account;
}

ECreateAccount CServerDatabase::CreateAccount(const std::string& name, const std::string& email,
                                              const std::string& hash) {
    SReset reset{m_InsertAccount};
    sqlite3_bind_text(m_InsertAccount, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_InsertAccount, 2, email.data(), static_cast<int>(email.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_InsertAccount, 3, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_InsertAccount, 4, static_cast<int64_t>(std::time(nullptr)));
    if (sqlite3_step(m_InsertAccount) != SQLITE_DONE) {
        ReportError("create account");
        return ECreateAccount::Failed;
    }
    // The insert itself tests the name: on a conflict it does nothing and the change count is 0.
    // No separate lookup is needed, so no other writer can slip in between.
    return sqlite3_changes(m_Db) == 1 ? ECreateAccount::Created : ECreateAccount::NameTaken;
}

bool CServerDatabase::AddAchievements(int64_t account, uint32_t mask) {
    SReset reset{m_AddAchievements};
    sqlite3_bind_int64(m_AddAchievements, 1, account);
    // Bound as 64 bits, so a mask with its top bit set stays positive. An id without an account
    // updates no row and still counts as success.
    sqlite3_bind_int64(m_AddAchievements, 2, mask);
    if (sqlite3_step(m_AddAchievements) == SQLITE_DONE) return true;
    ReportError("add achievements");
    return false;
}

// Counts the rows ahead, so the first place is 0. With scores 900 (id 1), 700 (id 2) and 700 (id
// 5), id 5 has two rows ahead and gets position 2.
bool CServerDatabase::PositionOf(uint16_t mode, uint32_t score, int64_t id, uint32_t& position) {
    SReset reset{m_Position};
    sqlite3_bind_int(m_Position, 1, mode);
    sqlite3_bind_int64(m_Position, 2, score);
    sqlite3_bind_int64(m_Position, 3, id);
    position = 0;
    if (sqlite3_step(m_Position) != SQLITE_ROW) {
        ReportError("position");
        return false;
    }
    position = static_cast<uint32_t>(sqlite3_column_int64(m_Position, 0));
    return true;
}

// The caller binds the parameters, and the reset in here clears them again. With `countPositions`
// each row costs one more query, needed when the rows are a selection from the table. After a read
// error the rows fetched so far are returned.
std::vector<SScoreRow> CServerDatabase::ReadRows(sqlite3_stmt* s, uint16_t mode, bool countPositions) {
    struct SRaw {
        int64_t Id;
        SScoreRow Row;
    };
    std::vector<SRaw> raw;
    {
        SReset reset{s};
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            SRaw r;
            r.Id = sqlite3_column_int64(s, 0);
            r.Row.Position = static_cast<uint32_t>(raw.size());
            r.Row.Score = static_cast<uint32_t>(sqlite3_column_int64(s, 1));
            r.Row.Level = static_cast<uint16_t>(sqlite3_column_int(s, 2));
            r.Row.Seconds = static_cast<float>(sqlite3_column_double(s, 3));
            r.Row.Name = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
            raw.push_back(std::move(r));
        }
        if (rc != SQLITE_DONE) ReportError("read rows");
    }
    std::vector<SScoreRow> rows;
    for (SRaw& r : raw) {
        // The top rows are in table order already: their positions are their indexes.
        if (countPositions) PositionOf(mode, r.Row.Score, r.Id, r.Row.Position);
        rows.push_back(std::move(r.Row));
    }
    return rows;
}

std::vector<SScoreRow> CServerDatabase::TableRows(uint16_t mode, size_t count) {
    sqlite3_bind_int(m_TopRows, 1, mode);
    sqlite3_bind_int64(m_TopRows, 2, static_cast<int64_t>(count));
    return ReadRows(m_TopRows, mode, false);
}

// Position is the place in the whole table of that mode, not among the account's own scores.
std::vector<SScoreRow> CServerDatabase::Bests(int64_t account, uint16_t mode, size_t count) {
    sqlite3_bind_int(m_OwnRows, 1, mode);
    sqlite3_bind_int64(m_OwnRows, 2, static_cast<int64_t>(count));
    sqlite3_bind_int64(m_OwnRows, 3, account);
    return ReadRows(m_OwnRows, mode, true);
}

std::optional<SScoreResult> CServerDatabase::RecordScore(int64_t account, uint16_t mode, uint32_t score,
                                                         uint16_t level, float seconds, size_t rows) {
    // A score reported as lost must not be on disk: a step that fails after the
    // insert takes the insert back with it.
    if (!StepDone(m_ScoreBegin)) {
        ReportError("savepoint");
        return std::nullopt;
    }
    std::optional<SScoreResult> result = InsertScore(account, mode, score, level, seconds, rows);
    // The undo leaves the savepoint open, so the release below runs after success and failure
    // alike.
    if (!result && !StepDone(m_ScoreUndo)) ReportError("undo score");
    if (!StepDone(m_ScoreKeep)) {
        ReportError("release savepoint");
        return std::nullopt;
    }
    return result;
}

std::optional<SScoreResult> CServerDatabase::InsertScore(int64_t account, uint16_t mode, uint32_t score,
                                                         uint16_t level, float seconds, size_t rows) {
    SScoreResult result;
    {
        // Must run before the insert, or the new score would be compared with itself. MAX over no
        // rows is NULL, so a first score is a personal best even at 0; equalling the old best is
        // not one.
        SReset reset{m_BestOf};
        sqlite3_bind_int64(m_BestOf, 1, account);
        sqlite3_bind_int(m_BestOf, 2, mode);
        if (sqlite3_step(m_BestOf) != SQLITE_ROW) {
            ReportError("best of account");
            return std::nullopt;
        }
        result.PersonalBest = sqlite3_column_type(m_BestOf, 0) == SQLITE_NULL ||
                              static_cast<uint32_t>(sqlite3_column_int64(m_BestOf, 0)) < score;
    }
    int64_t id;
    {
        SReset reset{m_InsertScore};
        sqlite3_bind_int64(m_InsertScore, 1, account);
        sqlite3_bind_int(m_InsertScore, 2, mode);
        sqlite3_bind_int64(m_InsertScore, 3, score);
        sqlite3_bind_int(m_InsertScore, 4, level);
        sqlite3_bind_double(m_InsertScore, 5, seconds);
        sqlite3_bind_int64(m_InsertScore, 6, static_cast<int64_t>(std::time(nullptr)));
        if (sqlite3_step(m_InsertScore) != SQLITE_DONE) {
            ReportError("record score");
            return std::nullopt;
        }
        // Read right after the insert, before another insert on this connection can replace it.
        id = sqlite3_last_insert_rowid(m_Db);
    }
    // Scores in other modes leave the account's story level untouched.
    if (mode == STORY_MODE) {
        SReset reset{m_RaiseStoryLevel};
        sqlite3_bind_int64(m_RaiseStoryLevel, 1, account);
        sqlite3_bind_int(m_RaiseStoryLevel, 2, level);
        if (sqlite3_step(m_RaiseStoryLevel) != SQLITE_DONE) {
            ReportError("raise story level");
            return std::nullopt;
        }
    }
    // Counted after the insert; the score's own row is not ahead of itself, so it does not add to
    // the count.
    if (!PositionOf(mode, score, id, result.Position)) return std::nullopt;
    if (rows > 0) {
        // With rows = 10, position 9 is the last one inside the table. At position 12 the top nine
        // are read and the player's own row becomes the tenth, so the answer never exceeds `rows`.
        bool below = result.Position >= rows;
        result.Rows = TableRows(mode, below ? rows - 1 : rows);
        if (below) {
            sqlite3_bind_int(m_RowById, 1, mode);
            sqlite3_bind_int64(m_RowById, 2, 1);
            sqlite3_bind_int64(m_RowById, 3, id);
            for (SScoreRow& own : ReadRows(m_RowById, mode, false)) {
                // ReadRows numbers this single row 0, so its real place is put in here.
                own.Position = result.Position;
                result.Rows.push_back(std::move(own));
            }
        }
    }
    return result;
}

// A failed query also gives 0, with an error in the log.
uint64_t CServerDatabase::CountScores() {
    SReset reset{m_CountScores};
    if (sqlite3_step(m_CountScores) != SQLITE_ROW) {
        ReportError("count scores");
        return 0;
    }
    return static_cast<uint64_t>(sqlite3_column_int64(m_CountScores, 0));
}

#pragma once
// CGUIHighScores: the table a game ends on. SubmitHighScore shows it and, while
// connected, sends the final score; the server answers with the place the score
// took (SPacketScoreRank), which highlights the player's row, and with up to
// eleven rows (SPacketHighScoreRow), which fill the table in arrival order.
// "New Game" starts the next game at once, "Main Menu" (or the tool's Back) fades
// out and returns to the menu. Offline, a box offers only a new game. One
// instance, `HighScores`, a child of the game board, which creates it and with
// which it dies; shown and hidden, never rebuilt. Built on the game loader's
// thread with the board; then main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

class CGUIMessageBox;

// One row of the table, as the server sends it.
struct SHighScoreRow {
    // A null name becomes "Noname".
    SHighScoreRow(const char* name, uint16_t position, uint32_t score, uint32_t level, float time);

    uint16_t position = 0;  // 0-based place in the server's table
    std::string userName;
    uint32_t score = 0;
    uint32_t level = 0;
    float time = 0;  // seconds of play
};

// The five texts of a row: the rank (position + 1), the name cut or padded to 16
// characters (a longer name ends in "-"), the score's last six digits, the level
// in two digits (at most 99), and the play time as hours, minutes and seconds.
struct SHighScoreTexts {
    std::string rank, name, score, level, time;
};
SHighScoreTexts FormatHighScoreRow(const SHighScoreRow& row);
// "H:MM:SS". PORT: the time is clamped to 0 .. 2^31 - 1 whole seconds first, so
// NaN, infinities and huge or negative values give a readable time.
std::string FormatPlayTime(float seconds);

// Where the table puts things on a back buffer of W x H pixels.
struct SHighScoresLayout {
    FRECT panel, frame, table;
    FRECT newGame, mainMenu;
    FRECT messageBox;
};
SHighScoresLayout HighScoresLayout(float W, float H);
// The band of row i (0-based) in the table rectangle.
FRECT HighScoreRowBand(const FRECT& table, size_t row);

enum : uint16_t { HIGH_SCORES_ID_NEW_GAME = 1, HIGH_SCORES_ID_MAIN_MENU = 2 };

class CGUIHighScores : public CGUIBase {
public:
    // The table rows the screen draws and keeps.
    static constexpr size_t ROW_COUNT = 11;

    // Logs "CGUIHighScores::Create() Error" when the table exists; else builds it
    // hidden under the board.
    static void Create(CGUIBase* board);
    // Fades the screen and the gameplay music out and the menu music in; the
    // table then leaves for the menu once the screen is black.
    static void LeaveForMainMenu();

    ~CGUIHighScores() override;
    // The base operation, then the message box hidden; when showing, New Game
    // becomes the default pad selection and the hover object. PORT: hiding also
    // ends the wait for the server's answer.
    void SetActive(bool active) override;
    // Layout; offline, the buttons hidden and the box shown; the return to the
    // menu once the fade-out is over.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_HIGH_SCORES; }
    // Only while connected: the panel, the rows (or the waiting sprite), the headers.
    void Draw() override;
    // New Game (ignored while closing), Main Menu, and the box's OK (a new game). Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // SubmitHighScore's part: shown, not closing, no rows, no rank; `awaiting`:
    // a score went to the server and its answer is to come.
    void Reset(bool awaiting);
    // The server's answers; each is dropped unless a score waits for it.
    // PORT: at most ROW_COUNT rows are kept, and a stale rank never carries over
    // into the next game.
    void AddRow(const SHighScoreRow& row);
    void SetPlayerPosition(uint16_t position);
    // Whether the row is the player's (the server has told the rank and it matches).
    bool IsPlayerRow(const SHighScoreRow& row) const;

    CGUIMessageBox* MessageBox();
    CGUIBase* Button(uint16_t id);

    std::vector<SHighScoreRow> m_Rows;  // in arrival order
    uint16_t m_PlayerPosition = 0;
    bool m_PlayerPositionKnown = false;
    bool m_AwaitingAnswer = false;
    bool m_Closing = false;
    SHighScoresLayout m_Layout{};

private:
    explicit CGUIHighScores(CGUIBase* board);
};

// The one table, or null.
extern CGUIHighScores* HighScores;

// The game's end (game over, the end of the story): the table cleared and shown,
// and, while connected, SPacketScoreFromClient with the HUD's score and level,
// the play time, the stored user name and the game mode.
void SubmitHighScore();

// One row of the server's high-score table.
void AddHighScoreRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time);
// The server's rank of the submitted score: the table, if it exists, keeps the
// position as the player's row.
void SetHighScorePlayerRow(uint16_t position);
// The high-score table, or null while it does not exist.
CGUIBase* FindHighScoreTable();

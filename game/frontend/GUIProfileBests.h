#pragma once
// The profile's leader-board tabs: CGUIProfileBests asks the game server for the
// player's personal bests of one game mode and shows the rows as they arrive,
// one CGUIBestsBar each (rank, name, score, level, time), under column headers;
// until the first row has arrived, and for at least half a second after each
// request, it shows a turning waiting picture instead. Offline nothing is asked
// and the picture turns for as long as the tab stays chosen. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

// At most this many rows are kept: the ones the list has room for.
constexpr int BESTS_MAX_ROWS = 11;
// Rows are laid out this long after a request at the earliest (seconds).
constexpr float BESTS_WAIT = 0.5f;

// The five texts of a row: rank, name in 16 characters, score in six digits,
// level in two, time as H:MM:SS. Seconds that are not a number, negative or
// infinite are clamped first (see GUIProfileBests.cpp).
struct SBestsRowTexts {
    std::string texts[5];
};
SBestsRowTexts BestsRowTexts(uint16_t position, uint32_t score, uint16_t level, float seconds,
                             const std::string& name);

// Row j of the list in the profile's inner list rectangle: eleven bands below
// the column headers' tenth.
FRECT BestsRowRect(const FRECT& innerList, uint32_t row);

class CGUIProfileBests : public CGUIBase {
public:
    explicit CGUIProfileBests(CGameObject* profile);
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_PROFILE_BESTS; }
    void Draw() override;

    // The rows gone at once; with a connection, SPacketRequestBests (mode, 11);
    // the request time restarts either way.
    void Request(int32_t gameMode);
    // The rows there are.
    int RowCount();
    float Now() const;

    float requestTime = 0;  // seconds of its GUI timer
    int32_t gameMode = -1;  // of the last request
};

class CGUIBestsBar : public CGUIBase {
public:
    CGUIBestsBar(CGameObject* bests, int index, uint16_t position, uint32_t score, uint16_t level, float seconds,
                 const std::string& name);
    uint32_t GetObjectType() override { return GUI_BESTS_BAR; }
    // A filled bar with black texts for the logged-in player's own row.
    void Draw() override;

    std::string userName;
};

// The profile's bests list asks the server for a game mode's bests.
void RequestBests(CGUIProfileBests* bests, int32_t gameMode);

// One row of the profile screen's bests list.
void AddBestsRow(uint16_t position, uint32_t score, const std::string& name, uint16_t level, float time);

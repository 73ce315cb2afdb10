#pragma once
// CGUIDebug: the trap and pickup odds overlay that F7 opens during play (through
// the ship's input tool). A translucent panel in the top-left quarter listing,
// every frame, the chance of each trap kind opening after a shot (from the HUD's
// level) and of each weapon pickup dropping after a match (from the newest
// match's size), with the terms each is computed from. It changes nothing in the
// game and stays, over play and menus alike, until its "X" is clicked.
// Main thread only.

#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

class CGUIDebug : public CGUIBase {
public:
    // Under GUIRoot, with its row font (a CText, id 0) and its close button (id 1).
    CGUIDebug();
    ~CGUIDebug() override;
    // Lays the panel out over the back buffer and rebuilds the rows.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_DEBUG; }
    void Draw() override;
    // The close button (control id 1) asks for the overlay's deferred delete, once.
    // Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    FRECT innerRect;  // screen pixels
    std::vector<std::string> rows;
};

// The overlay, or null.
extern CGUIDebug* DebugOverlay;

// F7 in play: creates the overlay when there is none; otherwise nothing.
void ShowDebugOverlay();

// The overlay's eight rows for a level and a match size, from the tuning values:
// four trap rows, an empty row, three pickup rows.
std::vector<std::string> BuildOddsRows(int level, int matchSize);
// The level the trap rows use (the HUD's, 0 without a HUD) and the match size
// the pickup rows use (the newest match's, 3 before the first match).
int OddsLevel();
int OddsMatchSize();

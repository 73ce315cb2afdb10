#pragma once
// CGUIStats: the developer's statistics overlay in the top-left corner: the
// graphics adapter, the frame rate, the texture loader's backlog, a count of
// live objects per object type (with the pool figures of particle systems and
// of the game's pooled classes), the object total and the last frame's render
// counters; rebuilt twice a second of the statistics timer (id 6), with buttons
// to shrink ("-"), grow ("+") and close ("X") it. Only the developer tools open
// it (ToggleGUIStats). Main thread only.

#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

// Height of the overlay's lines, 5..20 (14 at start); outlives the overlay.
extern float StatsTextHeight;

class CGUIStats : public CGUIBase {
public:
    // Under GUIRoot, on the statistics timer, with its three buttons.
    CGUIStats();
    ~CGUIStats() override;
    // Rebuilds when more than 0.5 s have passed since the last rebuild; places
    // the buttons at the overlay's top right.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_STATS; }
    void Draw() override;
    // Control ids: 1 closes, 2 shrinks, 3 grows (a rebuild follows). Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // The lines again (one CText child each) and the rectangle around them.
    void Rebuild();

    float lastRefresh = -0.5f;  // statistics-timer seconds
    float widest = 0;           // pixels
};

// The overlay, or null.
extern CGUIStats* GUIStats;

// No overlay: one is made; otherwise the overlay asks for its deferred delete.
void ToggleGUIStats();

// The overlay's lines as they stand now, in order.
std::vector<std::string> BuildStatsLines();
// "NAME-----... COUNT": the name padded with dashes so that name, dashes and the
// count's digits make 32 characters, then a space and the count.
std::string StatsCountLine(const char* name, int count);

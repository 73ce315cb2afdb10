#pragma once
// CGUIHelp: the help overlay, a row of square buttons along the top of the
// screen, each explaining something in its rollover lines (drawn by the
// rollover window, below the hovered button). Read from the level file's
// "GUIHelp" node: one child element per button ("ButtonLabel"), one child
// element of that per line ("Text", "Color"). One at a time; built hidden, and
// only the developer tools show it (SetActive). Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

class XMLNode;

// One button of the overlay as the level file gives it.
struct SHelpButton {
    std::string label;
    std::vector<SRolloverLine> lines;
};

class CGUIHelp : public CGUIBase {
public:
    // Under GUIRoot: button i (id i) per entry, hidden with all its buttons.
    explicit CGUIHelp(const std::vector<SHelpButton>& buttons);
    ~CGUIHelp() override;
    // Lays the buttons out: squares of 0.065 W side by side from 0.025 W in and
    // down (W the back buffer's width), each anchored at its lower centre.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_HELP; }
};

// The overlay, or null.
extern CGUIHelp* GUIHelp;

// The buttons of a "GUIHelp" element, in document order (any thread).
std::vector<SHelpButton> ReadHelpButtons(const XMLNode& element);
// The level body's "GUIHelp" node: when there is no overlay yet, one is built
// from it. The element is read at once; the overlay, whose buttons load textures
// and sounds, is built on the main thread (RunOnLevelMainThread, Level.h).
void CreateGUIHelp(const XMLNode& node);

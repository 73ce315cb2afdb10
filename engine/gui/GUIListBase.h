#pragma once
// CGUIListBase: the base of the GUI's lists. The rectangle its owner gives is
// the closed box (listRect); the list lays out its own GUI rectangle each frame
// from that and its open state. Main thread only.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIListBase : public CGUIBase {
public:
    // On the frame-move list, under the parent, with the control id; closed.
    CGUIListBase(CGameObject* parent, uint32_t id);
    ~CGUIListBase() override;
    uint32_t GetClassFlags() override { return CLASS_GUI | CLASS_LIST; }
    uint32_t GetObjectType() override { return GUI_LIST_BASE; }
    // Stores the closed box as listRect; the GUI rectangle follows in FrameMove.
    void SetRect(const FRECT& rect) override;
    // Makes the item with that index the selection; an unknown index changes nothing.
    virtual void SelectItem(int index) = 0;

    FRECT listRect;
    FRECT frameRect;
    int32_t open = 0;  // 1 while the list is open
    int32_t selectedIndex = 0;
};

#pragma once
// CGUITextList: a drop-down list of text items. Closed, it shows a button that
// reads the current choice; a click on the button opens the items below it, a
// click on an item chooses it and closes the list, and any other object taking
// the focus closes it silently. The owner (the parent) hears each click: the
// button's as GUI_MSG_BUTTON, an item's as GUI_MSG_LIST_ITEM, both with the
// list's control id, and reads the choice with GetSelectedText or selectedIndex.
// With the pad or the keys, opening selects the first item and a choice selects
// the button again. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/gui/GUIListBase.h"

class CGUIButton;

// An open list's margin around its items and each item's height, as shares of
// the button's height.
constexpr float TEXT_LIST_MARGIN = 0.1f, TEXT_LIST_ITEM = 0.7f;
// The framed box of an open list of `count` items hanging below the button's
// rectangle, and item i in it.
FRECT TextListOpenRect(const FRECT& button, size_t count);
FRECT TextListItemRect(const FRECT& button, size_t count, size_t i);

class CGUITextList : public CGUIListBase {
public:
    // One CGUIText item per string (its index as id, up and down wrapping), then
    // the button (id 0); the first item is selected.
    CGUITextList(const std::vector<std::string>& items, CGameObject* parent, uint32_t id);
    ~CGUITextList() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_TEXT_LIST; }
    // The hanging box while open; the items and the button draw themselves.
    void Draw() override;
    // Every message flips the list open or closed (see GUITextList.cpp); answers 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    void SelectItem(int index) override;

    // The chosen item's text; "" when no item has the selected index.
    std::string GetSelectedText();
    // The technique of the box and the button; the items take the matching text
    // technique (57 with the fading 36, else 56).
    void SetDrawMode(uint32_t technique);
    // The button (the first GUI_BUTTON child), or null.
    CGUIButton* Button();

    FRECT itemsArea;
    int32_t dropDirection = 1;  // 1: the items hang below the box
    uint32_t technique = TECHNIQUE_DEFAULT_WITH_FADE;
};

// 1 when the object is an open list (CGUITextList items draw only then).
bool IsGUITextListOpen(const CGameObject* list);

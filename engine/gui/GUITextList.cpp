/*
 * Builds a drop-down list from child widgets: one CGUIText per string and a single button that
 * shows the current choice. Clicks reach OnMessage, which stores a choice, moves the hover
 * selection, flips `open` and then tells the parent. FrameMove turns `open` into geometry,
 * spreading the items below the button or collapsing them to empty rectangles, and also closes the
 * list once the button has lost the focus. Draw adds just the framed box. Items and button are
 * looked up among the children by object type at each use, so no pointers to them are kept.
 */
#include "engine/gui/GUITextList.h"

#include "engine/core/InputTypes.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"

namespace {

constexpr float ITEM_TEXT_HEIGHT = 10;
constexpr int BUTTON_FONT = 2;

// The items in child order (they are made first, in index order).
std::vector<CGUIText*> Items(CGUITextList* list) {
    std::vector<CGUIText*> items;
    for (CGameObject* c = list->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_TEXT) items.push_back(static_cast<CGUIText*>(c));
    return items;
}

CGUIText* FindItem(CGUITextList* list, int index) {
    // A negative index would turn into a huge id in the cast below, so it is refused first. The
    // search asks for the type as well as the id because the button shares id 0 with the first
    // item.
    if (index < 0) return nullptr;
    return static_cast<CGUIText*>(CGameObject::FindChild(list, static_cast<uint32_t>(index), GUI_TEXT));
}

// The selection that navigation (pad or keys) makes: it stands until the mouse moves.
void SelectByNavigation(CGUIBase* object) {
    if (!object) return;
    HoverObject = object;
    NavigationSelectionHeld = true;
}

}  // namespace

CGUITextList::CGUITextList(const std::vector<std::string>& strings, CGameObject* parent, uint32_t id)
    : CGUIListBase(parent, id) {
    std::vector<CGUIText*> items;
    for (size_t i = 0; i < strings.size(); ++i) {
        auto* item = new CGUIText(this, strings[i].c_str(), ITEM_TEXT_HEIGHT);
        item->m_Id = static_cast<uint32_t>(i);
        items.push_back(item);
    }
    const size_t n = items.size();
    // Links the items in a ring: with three items, item 0 gets 2 and 1 as its neighbours, item 2
    // gets 1 and 0. Adding n before subtracting 1 keeps the unsigned index from wrapping below
    // zero. The last two directions lead back to the item itself, and an empty list never reaches
    // the modulo.
    for (size_t i = 0; i < n; ++i)
        SetJoystickTable(items[i], items[(i + n - 1) % n], items[(i + 1) % n], items[i], items[i]);
    SColor labelColor = GUITextColor;
    new CGUIButton("ButtonClick.wav", &labelColor, this, "Button.png", 0, nullptr, BUTTON_FONT,
                   "MenuItemNavigate.wav", 0);
    // Comes after the button is made, since SelectItem also writes the button's caption. With no
    // strings it changes nothing.
    SelectItem(0);
}

CGUITextList::~CGUITextList() = default;

CGUIButton* CGUITextList::Button() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_BUTTON) return static_cast<CGUIButton*>(c);
    return nullptr;
}

void CGUITextList::SelectItem(int index) {
    CGUIText* item = FindItem(this, index);
    // An index without an item keeps both the old choice and the old caption, so the two stay in
    // step.
    if (!item) return;
    if (CGUIButton* button = Button()) CGUIButton::SetText(button, item->text.c_str());
    selectedIndex = index;
}

std::string CGUITextList::GetSelectedText() {
    CGUIText* item = FindItem(this, selectedIndex);
    return item ? item->text : std::string();
}

void CGUITextList::SetDrawMode(uint32_t value) {
    technique = value;
    if (CGUIButton* button = Button()) button->technique = value;
    uint32_t textTechnique = value == TECHNIQUE_DEFAULT_WITH_FADE ? TECHNIQUE_TEXT_WITH_FADE : TECHNIQUE_TEXT;
    for (CGUIText* item : Items(this)) item->technique = textTechnique;
}

// The box is as wide as the button and starts at its bottom edge. For a button 20 high and 3 items
// its height is 3 x 0.7 x 20 + 2 x 0.1 x 20 = 46.
FRECT TextListOpenRect(const FRECT& button, size_t count) {
    const float h = button.bottom - button.top;
    return FRECT{button.left, button.bottom, button.right,
                 button.bottom + float(count) * TEXT_LIST_ITEM * h + 2 * TEXT_LIST_MARGIN * h};
}

FRECT TextListItemRect(const FRECT& button, size_t count, size_t i) {
    const float h = button.bottom - button.top, t = TEXT_LIST_MARGIN * h;
    const float n = float(count);
    // The items are inset by two margins, one outside the frame and one inside it. With a button
    // 20 high and 3 items they run from 4 to 42 below the button, leaving 4 of the 46 high box
    // free at the bottom, and each step is 38 / 3, about 12.7.
    const FRECT items{button.left + 2 * t, button.bottom + 2 * t, button.right - 2 * t,
                      button.bottom + n * TEXT_LIST_ITEM * h};
    // An empty list has no step; the test avoids dividing by zero.
    const float step = count ? (items.bottom - items.top) / n : 0;
    const float top = items.top + float(i) * step;
    return FRECT{items.left, top, items.right, top + step};
}

void CGUITextList::FrameMove() {
    // Focus first, so a list closed this frame is laid out closed: nothing of it
    // hangs over other widgets for a frame.
    if (CGUIButton* button = Button()) {
        button->SetLayoutRect(listRect);
        // The list stays open just as long as its button holds the focus. No message goes to the
        // parent here.
        if (FocusObject != button) open = 0;
    }
    std::vector<CGUIText*> items = Items(this);
    const float h = listRect.bottom - listRect.top;
    const float t = TEXT_LIST_MARGIN * h;
    if (open) {
        SetLayoutRect(TextListOpenRect(listRect, items.size()));
        frameRect = rect.Inset(t);
        itemsArea = frameRect.Inset(t);
    } else {
        // A closed list covers no area of its own; the button keeps listRect, set above.
        rect = frameRect = itemsArea = FRECT{};
    }
    for (size_t i = 0; i < items.size(); ++i) {
        CGUIText* item = items[i];
        // The text height follows the button's height every frame, so the height given in the
        // constructor is only a starting value.
        item->height = TEXT_LIST_ITEM * h;
        if (!open) {
            item->rect = FRECT{};
            continue;
        }
        item->SetLayoutRect(TextListItemRect(listRect, items.size(), i));
    }
}

void CGUITextList::Draw() {
    if (!open) return;
    // The box hangs outside listRect, so clipping is ended before it is drawn.
    EndGUIClip();
    DrawCaptionBox(rect, frameRect, SColor{0, 0, 0, 0.9f}, GUIFrameColor, this, technique);
}

int CGUITextList::OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) {
    // PORT: a selection made with the arrow keys is held like the pad's (see
    // UpdateMouseOverAt), so both keep the selection inside the list.
    const bool navigating = JoystickInUse || NavigationSelectionHeld;
    if (open) {
        // What is under the hover, not the message number, tells an item click from a button
        // click. For an item, controlId is its index; a click on the button while open closes the
        // list with the choice unchanged.
        if (HoverObject && HoverObject->GetObjectType() == GUI_TEXT) SelectItem(controlId);
        if (navigating)
            SelectByNavigation(Button());
        else
            RefreshMouseOver();
    } else {
        std::vector<CGUIText*> items = Items(this);
        // Opening by navigation starts at the first item, not at the current choice. An empty list
        // passes null, which leaves the hover where it was.
        if (navigating)
            SelectByNavigation(items.empty() ? nullptr : items.front());
        else
            RefreshMouseOver();
    }
    // Flipped after the branches above, which need the old state, and before the parent is told,
    // so its handler already sees the new state and the new choice.
    open = !open;
    // PORT: only a GUI owner hears the click; a plain object has no OnMessage.
    if (m_Parent && (m_Parent->GetClassFlags() & CLASS_GUI))
        static_cast<CGUIBase*>(m_Parent)->OnMessage(message, event, static_cast<uint16_t>(m_Id));
    return 1;
}

bool IsGUITextListOpen(const CGameObject* list) {
    // Null and objects of other types both fail the cast and count as not open.
    auto* textList = dynamic_cast<const CGUITextList*>(list);
    return textList && textList->open;
}

#pragma once
// CGUIProfile: the "Gamer Profile" panel of a logged-in player, opened from the
// main menu's Profile item: the user name and Paladin rank, and a framed list
// area with four tabs chosen from a drop-down list: "Awards" (every achievement,
// earned ones with their picture, the others with the mystery picture, three
// rows at a time under a scroll bar) and three leader boards of the player's
// personal bests, one per game mode, asked of the game server each time the tab
// is chosen. A sliding panel made at each opening; it deletes itself when its
// closing slide ends. Main thread.

#include <cstdint>
#include <string>

#include "game/frontend/GUIAnimatedMenu.h"

class CGUIProfileAwards;
class CGUIProfileBests;
class CGUISliderV;
class CGUITextList;

enum : uint16_t {
    PROFILE_ID_CLOSE = 1,
    PROFILE_ID_TABS = 2,
};

// The tabs, in the list's order.
enum : int32_t {
    PROFILE_TAB_AWARDS = 0,
    PROFILE_TAB_ARCADE = 1,
    PROFILE_TAB_STORY = 2,
    PROFILE_TAB_PRACTICE = 3,
};

// "Paladin Rank: N/6" with N = highestStoryLevel / 20 + 1.
std::string PaladinRankText(int highestStoryLevel);

// The panel's places in its content rectangle (an open panel's): the scroll bar,
// the framed list area, the close button (a square in the top right corner) and
// the tab list's button.
struct SProfileLayout {
    FRECT scrollBar, list, close, tabs;
};
SProfileLayout ProfileLayout(const FRECT& content);

class CGUIProfile : public CGUIAnimatedMenu {
public:
    // Builds the panel with the achievements as earned now; the master timer
    // stands still while it is built.
    CGUIProfile();
    ~CGUIProfile() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_PROFILE; }
    void Draw() override;
    // 1 (the X) Close; 2 with GUI_MSG_LIST_ITEM SelectTab. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;
    // The deferred delete.
    void OnClosed() override;

    // The tab list's choice: Awards with its scroll bar, or a leader board,
    // whose rows are asked for again.
    void SelectTab();
    // Slides shut (1 from idle only); the main menu's items shown.
    int Close() override;

    CGUIProfileAwards* Awards();
    CGUIProfileBests* Bests();
    CGUISliderV* ScrollBar();
    CGUITextList* Tabs();

    FRECT listRect;       // the framed area of the tabs' content
    FRECT innerListRect;  // inset by 2; rows are laid out and clipped to it

private:
    void SetNeighbours();
};

// The one profile panel, or null.
extern CGUIProfile* ProfileScreen;

// The main menu's Profile item: the panel made when there is none (or when the
// one there is sliding shut), opened with technique 36 and its tab chosen.
void ShowProfile();

/*
 * Runs the player's profile panel, a sliding menu that switches between an awards page with a
 * scroll bar and leader boards. ShowProfile builds the panel if needed, opens it and has SelectTab
 * show the chosen page. While it lives, FrameMove places the children inside the sliding content
 * rectangle and Draw adds the list box and captions. Closing brings the main menu back, and the
 * panel deletes itself once shut, so a later opening builds a new one.
 */
#include "game/frontend/GUIProfile.h"

#include <cstdio>

#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITextList.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIProfileAwards.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/frontend/GUISliders.h"
#include "game/online/Connection.h"
#include "game/play/GameFlow.h"

CGUIProfile* ProfileScreen = nullptr;

namespace {

constexpr int FONT = 2;

// Turns fractions of c into a rectangle: with c running from 100 to 500 across, x0 = 0.5 gives 100
// + 0.5 * 400 = 300.
FRECT Fractions(const FRECT& c, float x0, float y0, float x1, float y1) {
    const float W = c.right - c.left, H = c.bottom - c.top;
    return FRECT{c.left + x0 * W, c.top + y0 * H, c.left + x1 * W, c.top + y1 * H};
}

// Searches direct children only and returns the first match. The cast is unchecked, so T must be
// the class that reports this type.
template <class T>
T* ChildOfType(CGameObject* parent, uint32_t type) {
    for (CGameObject* c = parent->m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == type) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace

std::string PaladinRankText(int highestStoryLevel) {
    char text[64];
    // The division drops the remainder: level 45 gives 45 / 20 + 1 = 3. The space flag in "% d"
    // supplies the blank after the colon, hence "Paladin Rank: 3/6".
    std::snprintf(text, sizeof text, "%s% d/6", "Paladin Rank:", highestStoryLevel / 20 + 1);
    return text;
}

CGUIProfile::CGUIProfile() {
    StopMasterTimer();
    ProfileScreen = this;
    new CGUIProfileAwards(this);
    new CGUIProfileBests(this);
    const SColor label = GUITextColor;
    new CGUIButton("ButtonClick.wav", &label, this, "Button.png", PROFILE_ID_CLOSE, "X", FONT, "MenuItemNavigate.wav",
                   1);
    new CGUISliderV(this, 0, 1, 0);
    auto* tabs = new CGUITextList({"Awards", "Leader Board - Arcade", "Leader Board - Story", "Leader Board - Practice"},
                                  this, PROFILE_ID_TABS);
    tabs->SelectItem(PROFILE_TAB_AWARDS);
    CGUIBase* tabButton = tabs->Button();
    SetDefaultJoystickSelection(tabButton);
    HoverObject = tabButton;
    // Must follow the creation of the tab list, the close button and the scroll bar; with one of
    // them absent it sets nothing.
    SetNeighbours();
    new CText(this, 0, 0, &GUITextColor, "Gamer Profile", 1, FONT, 0);
    CreateTool(SToolRequest{TOOL_PROFILE, this});
    StartMasterTimer();
}

CGUIProfile::~CGUIProfile() {
    // ShowProfile may already have put a newer panel here while this one slid shut; that pointer
    // must survive.
    if (ProfileScreen == this) ProfileScreen = nullptr;
}

CGUIProfileAwards* CGUIProfile::Awards() { return ChildOfType<CGUIProfileAwards>(this, GUI_PROFILE_AWARDS); }
CGUIProfileBests* CGUIProfile::Bests() { return ChildOfType<CGUIProfileBests>(this, GUI_PROFILE_BESTS); }
CGUISliderV* CGUIProfile::ScrollBar() { return ChildOfType<CGUISliderV>(this, GUI_V_SLIDER); }
CGUITextList* CGUIProfile::Tabs() { return ChildOfType<CGUITextList>(this, GUI_TEXT_LIST); }

// Pad order downwards is tabs, scroll bar, close button, then tabs again. A hidden scroll bar is
// bypassed, so FrameMove repeats this each frame to follow tab changes.
void CGUIProfile::SetNeighbours() {
    CGUITextList* tabs = Tabs();
    CGUIBase* tabButton = tabs ? tabs->Button() : nullptr;
    auto* close = static_cast<CGUIBase*>(FindChild(this, PROFILE_ID_CLOSE, GUI_BUTTON));
    CGUISliderV* scroll = ScrollBar();
    if (!tabButton || !close || !scroll) return;
    CGUIBase* belowTabs = scroll->m_Active ? static_cast<CGUIBase*>(scroll) : close;
    CGUIBase* aboveClose = scroll->m_Active ? static_cast<CGUIBase*>(scroll) : tabButton;
    SetJoystickTable(this, tabButton, tabButton, tabButton, tabButton);
    SetJoystickTable(close, aboveClose, tabButton, close, close);
    SetJoystickTable(tabButton, close, belowTabs, tabButton, tabButton);
    SetJoystickTable(scroll, tabButton, close, scroll, scroll);
}

void CGUIProfile::SelectTab() {
    CGUIProfileBests* bests = Bests();
    CGUITextList* tabs = Tabs();
    if (!bests || !tabs) return;
    CGUIProfileAwards* awards = Awards();
    CGUISliderV* scroll = ScrollBar();
    const int32_t tab = tabs->selectedIndex;
    const bool awardsTab = tab == PROFILE_TAB_AWARDS;
    if (awards) awards->SetActive(awardsTab);
    bests->SetActive(!awardsTab);
    if (scroll) scroll->SetActive(awardsTab);
    // The boards come after the awards entry in the list, so index 2 requests board 1. Each call
    // sends a new request, even for the same tab.
    if (!awardsTab) RequestBests(bests, tab - 1);
}

int CGUIProfile::Close() {
    const int closing = CGUIAnimatedMenu::Close();
    // The main menu returns at once, without waiting for the slide to end.
    CGUIMainMenu::Show(true);
    return closing;
}

void CGUIProfile::OnClosed() { Delete(); }

int CGUIProfile::OnMessage(uint32_t message, const SInputEvent&, uint16_t controlId) {
    if (controlId == PROFILE_ID_CLOSE)
        Close();
    else if (controlId == PROFILE_ID_TABS && message == GUI_MSG_LIST_ITEM)
        SelectTab();
    return 1;
}

SProfileLayout ProfileLayout(const FRECT& c) {
    SProfileLayout l;
    l.scrollBar = Fractions(c, 0.925f, 0.25f, 0.975f, 0.975f);
    l.list = Fractions(c, 0.025f, 0.25f, 0.975f, 0.975f);
    const float W = c.right - c.left, o = 0.01f * W, t = 0.05f * W, R = c.right;
    // Both sides derive from the width, which keeps the button square: a content 400 wide gives a
    // side of 20, set 4 in from the top and right edges.
    l.close = FRECT{R - t - o, c.top + o, R - o, c.top + o + t};
    l.tabs = Fractions(c, 0.5125f, 0.15f, 0.975f, 0.225f);
    return l;
}

void CGUIProfile::FrameMove() {
    CGUIAnimatedMenu::FrameMove();
    // The base step can finish the closing slide and so delete the panel through OnClosed; nothing
    // is laid out after that.
    if (m_DeletePending) return;
    const SProfileLayout layout = ProfileLayout(contentRect);
    if (CGUISliderV* scroll = ScrollBar()) scroll->SetLayoutRect(layout.scrollBar);
    listRect = layout.list;
    innerListRect = listRect.Inset(2);
    if (auto* close = static_cast<CGUIBase*>(FindChild(this, PROFILE_ID_CLOSE, GUI_BUTTON)))
        close->SetLayoutRect(layout.close);
    if (CGUITextList* tabs = Tabs()) {
        tabs->SetRect(layout.tabs);
        FRECT clip = rect;
        // Lets a tab list that hangs below the panel stay visible: panel bottom 400 and list
        // bottom 450 give a clip bottom of 450.
        if (tabs->rect.bottom > clip.bottom) clip.bottom = tabs->rect.bottom;
        tabs->SetClipRect(clip);
    }
    SetNeighbours();
}

void CGUIProfile::Draw() {
    CGUIAnimatedMenu::Draw();
    DrawCaptionBox(listRect, innerListRect, SColor{0, 0, 0, 0.9f}, GUIFrameColor, this, technique);
    // One text child serves all three captions, refitted before each.
    auto* text = static_cast<CText*>(FindChild(this, 0, TEXT));
    if (!text) return;
    const FRECT& c = contentRect;
    CText::FitToRect(FONT, "Gamer Profile", text, 1, &GUITextColor, Fractions(c, 0.05f, 0.025f, 0.95f, 0.1f),
                     TECHNIQUE_TEXT_WITH_FADE);
    CText::FitToRect(FONT, LoginUserName.c_str(), text, 0, &GUITextColor, Fractions(c, 0.05f, 0.075f, 0.25f, 0.15f),
                     TECHNIQUE_TEXT_WITH_FADE);
    CText::FitToRect(FONT, PaladinRankText(HighestStoryLevel).c_str(), text, 0, &GUITextColor,
                     Fractions(c, 0.05f, 0.15f, 0.35f, 0.225f), TECHNIQUE_TEXT_WITH_FADE);
}

void ShowProfile() {
    // A panel still sliding shut deletes itself when its slide ends; the
    // opening gets a panel of its own (its Open would be refused mid-slide).
    if (ProfileScreen && (ProfileScreen->m_DeletePending ||
                          ProfileScreen->slideState == CGUIAnimatedMenu::SLIDE_FLATTENING ||
                          ProfileScreen->slideState == CGUIAnimatedMenu::SLIDE_NARROWING))
        ProfileScreen = nullptr;
    // The constructor stores the new panel in ProfileScreen, which the next lines rely on.
    if (!ProfileScreen) new CGUIProfile();
    ProfileScreen->Open(TECHNIQUE_DEFAULT_WITH_FADE);
    // Follows Open because showing a parent shows its children too; this hides the page that is
    // not selected.
    ProfileScreen->SelectTab();
}

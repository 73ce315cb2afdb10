/*
 * Turns key, pad and stick events into commands for the screen that owns the tool. Each
 * constructor attaches the tool to its owner and binds inputs to actions; HandleAction later
 * receives the action and first checks the owner's type, since the casts depend on it. Selection
 * moves go through the shared HandleScreenMove, while the navigation tools differ only in owner
 * type and Back. A result of 0 means the tool did not take the action, and 1 that it did, even if
 * nothing changed.
 */
#include "game/frontend/ScreenTools.h"

#include "engine/core/UserControls.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIMovieScreen.h"
#include "game/frontend/GUINews.h"
#include "game/online/Connection.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr int32_t RELEASE = INPUT_FLAG_RELEASE;
constexpr int32_t ANY = 0;

// Rows 5 to 9 of the navigation set. Because the first matching binding wins,
// every Y-axis event reaches "up" and every X-axis event "left": the handler
// tells the axes apart by the action, not the direction.
void AddStickAndDPad(CTool* tool) {
    tool->AddBinding(SCREEN_ACTION_UP, JOY_AXIS_Y, ANY);
    tool->AddBinding(SCREEN_ACTION_DOWN, JOY_AXIS_Y, ANY);
    tool->AddBinding(SCREEN_ACTION_LEFT, JOY_AXIS_X, ANY);
    tool->AddBinding(SCREEN_ACTION_RIGHT, JOY_AXIS_X, ANY);
    tool->AddBinding(SCREEN_ACTION_DPAD, JOY_HAT_0, ANY);
}

// The default stands for SCREEN_ACTION_RIGHT: HandleScreenMove lets only actions 50 to 53 get
// here.
int Direction(int32_t action) {
    switch (action) {
        case SCREEN_ACTION_UP: return NAV_UP;
        case SCREEN_ACTION_DOWN: return NAV_DOWN;
        case SCREEN_ACTION_LEFT: return NAV_LEFT;
        default: return NAV_RIGHT;
    }
}

}  // namespace

// CToolIntro casts its owner to CGUIMovieScreen on the strength of this list, so a type added here
// must derive from that class.
bool IsMovieScreenType(uint32_t type) {
    return type == GUI_INTRO || type == GUI_STORY_INTRO || type == GUI_STORY_OUTRO;
}

int HandleScreenMove(CTool* tool, int32_t action, const SInputEvent& event) {
    if (action == SCREEN_ACTION_DPAD) {
        int direction = HatDirection(event.hatValue);
        // A negative direction means the hat gives no single direction; the action still counts as
        // handled.
        if (direction >= 0) MoveJoystickSelection(GetJoystickSelection(), direction);
        return 1;
    }
    // Relies on the four actions being consecutive, LEFT 50 to DOWN 53.
    if (action < SCREEN_ACTION_LEFT || action > SCREEN_ACTION_DOWN) return 0;
    // A release steps at once, while an axis event only stores its value for the tool's FrameMove.
    // A Y value of 0.95 arrives as action 52, which is above RIGHT (51), so it goes to m_AnalogY.
    // Other kinds of event change nothing.
    if (event.kind == INPUT_KIND_UP)
        MoveJoystickSelection(GetJoystickSelection(), Direction(action));
    else if (event.kind == INPUT_KIND_AXIS)
        (action <= SCREEN_ACTION_RIGHT ? tool->m_AnalogX : tool->m_AnalogY) = event.axisValue;
    return 1;
}

// --- the navigation set ---

void AddScreenNavigationBindings(CTool* tool) {
    tool->AddBinding(SCREEN_ACTION_BACK, VK_ESCAPE, RELEASE);
    tool->AddBinding(SCREEN_ACTION_BACK, KeyMap[KEY_FPS_ACTION_PAD], RELEASE);
    tool->AddBinding(SCREEN_ACTION_ACTIVATE, KeyMap[KEY_FPS_START_PAD], RELEASE);
    tool->AddBinding(SCREEN_ACTION_ACTIVATE, KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], RELEASE);
    AddStickAndDPad(tool);
}

CToolScreenNavigation::CToolScreenNavigation(CGameObject* owner, uint32_t ownerType) : m_OwnerType(ownerType) {
    if (owner) AddToChildChain(this, owner);
    AddScreenNavigationBindings(this);
}

int CToolScreenNavigation::HandleAction(int32_t action, const SInputEvent& event) {
    // This check comes before any cast of m_Parent. A derived tool must therefore pass the type of
    // a CGUIBase screen, and its Back may cast further to that screen's class.
    if (!m_Parent || m_Parent->GetObjectType() != m_OwnerType) return 0;
    switch (action) {
        case SCREEN_ACTION_ACTIVATE:
            if (HoverObject && HoverObject->GetObjectType() == GUI_BUTTON) PressFocusedControl();
            return 1;
        case SCREEN_ACTION_BACK:
            Back(static_cast<CGUIBase*>(m_Parent));
            return 1;
        default:
            return HandleScreenMove(this, action, event);
    }
}

CToolLogin::CToolLogin(CGameObject* owner) : CToolScreenNavigation(owner, GUI_LOGIN) {}
// Closes the server socket, shows the main menu's items and then deactivates the login screen,
// which hides this tool too.
void CToolLogin::Back(CGUIBase* owner) { PlayOffline(owner); }

CToolCreateAccount::CToolCreateAccount(CGameObject* owner) : CToolScreenNavigation(owner, GUI_CREATE_ACCOUNT) {}
// The cast holds because the constructor above fixed the owner type as GUI_CREATE_ACCOUNT.
void CToolCreateAccount::Back(CGUIBase* owner) { CloseCreateAccount(static_cast<CGUICreateAccount*>(owner)); }

CToolNews::CToolNews(CGameObject* owner) : CToolScreenNavigation(owner, GUI_NEWS) {}
void CToolNews::Back(CGUIBase*) { CGUINews::Close(); }

// --- the main menu ---

CToolMainMenu::CToolMainMenu(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    // Escape means exit here, not back, so the menu has its own bindings instead of the navigation
    // set; the pad's Action button is left unbound.
    AddBinding(SCREEN_ACTION_EXIT, VK_ESCAPE, RELEASE);
    AddBinding(SCREEN_ACTION_ACTIVATE, KeyMap[KEY_FPS_PRIMARY_FIRE_PAD], RELEASE);
    AddBinding(SCREEN_ACTION_ACTIVATE, KeyMap[KEY_FPS_START_PAD], RELEASE);
    AddStickAndDPad(this);
}

int CToolMainMenu::HandleAction(int32_t action, const SInputEvent& event) {
    if (!m_Parent || m_Parent->GetObjectType() != GUI_MAIN_MENU) return 0;
    // PORT: the menu made again after a game has the newest tool; with its items
    // hidden it steps aside, so Escape in the options panel cancels them rather
    // than closing the program.
    CGUIBase* first = static_cast<CGUIMainMenu*>(m_Parent)->Item(MENU_ARCADE);
    // The arcade item stands for the whole set of items. The test precedes the switch, so moves
    // and presses are declined as well as exit.
    if (!first || !first->m_Active) return 0;
    switch (action) {
        case SCREEN_ACTION_EXIT:
            CGUIMainMenu::Exit();
            return 1;
        case SCREEN_ACTION_ACTIVATE:
            // Unlike the navigation tools, there is no test for a button here: whatever has the
            // focus is pressed.
            PressFocusedControl();
            return 1;
        default:
            return HandleScreenMove(this, action, event);
    }
}

// --- the high-score table ---

CToolHighScores::CToolHighScores(CGameObject* owner) : CToolScreenNavigation(owner, GUI_HIGH_SCORES) {}
void CToolHighScores::Back(CGUIBase*) { CGUIHighScores::LeaveForMainMenu(); }

// --- the movie screens ---

CToolIntro::CToolIntro(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddBinding(SCREEN_ACTION_SKIP, KeyMap[KEY_FPS_SECONDARY_FIRE_KM], RELEASE);
    AddBinding(SCREEN_ACTION_SKIP, KeyMap[KEY_FPS_START_PAD], RELEASE);
    AddBinding(SCREEN_ACTION_SKIP, VK_ESCAPE, RELEASE);
    AddBinding(SCREEN_ACTION_SKIP, VK_RETURN, RELEASE);
}

// The action is ignored because each binding of this tool means skip.
int CToolIntro::HandleAction(int32_t, const SInputEvent&) {
    if (!m_Parent || !IsMovieScreenType(m_Parent->GetObjectType())) return 0;
    static_cast<CGUIMovieScreen*>(m_Parent)->Skip();
    return 1;
}

// The makers drop the pointer: the constructor hangs the tool under its owner, and OnParentDeleted
// frees it.
void CreateToolLogin(const SToolRequest& request) { new CToolLogin(request.owner); }
void CreateToolCreateAccount(const SToolRequest& request) { new CToolCreateAccount(request.owner); }
void CreateToolNews(const SToolRequest& request) { new CToolNews(request.owner); }
void CreateToolMainMenu(const SToolRequest& request) { new CToolMainMenu(request.owner); }
void CreateToolIntro(const SToolRequest& request) { new CToolIntro(request.owner); }
void CreateToolHighScores(const SToolRequest& request) { new CToolHighScores(request.owner); }

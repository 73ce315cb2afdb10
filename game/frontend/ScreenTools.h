#pragma once
// The input tools of the online and flow screens. Each screen's constructor asks
// the tool factory for its tool, which lives under the screen as its last child
// (it hides and dies with it) and turns keys, the pad's buttons, its stick and its
// D-pad into the screen's commands: confirm the selected button, go back, move the
// pad selection, skip a movie. The mouse needs no tool: the GUI tool delivers
// clicks to the controls. The loader's tool is in GUIThreadedLoader.h. Main thread.

#include <cstdint>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"

class CGUIBase;

// The screen tools' actions.
enum : int32_t {
    SCREEN_ACTION_EXIT = 0,  // main menu only
    SCREEN_ACTION_ACTIVATE = 23,
    SCREEN_ACTION_BACK = 24,
    SCREEN_ACTION_LEFT = 50,
    SCREEN_ACTION_RIGHT = 51,
    SCREEN_ACTION_UP = 52,
    SCREEN_ACTION_DOWN = 53,
    SCREEN_ACTION_DPAD = 54,
    SCREEN_ACTION_SKIP = 111,
};

// The pad's moves of every screen tool (actions 50 to 54): a release moves the
// selection one step; a stick event stores the stick's value, which CTool's
// FrameMove turns into a move every 0.166 s while it is past 0.9 (X for 50 and 51,
// Y for 52 and 53); the D-pad moves by its value, a diagonal or centred not at all.
// 1 for those actions (also when nothing moved), else 0.
int HandleScreenMove(CTool* tool, int32_t action, const SInputEvent& event);

// The bindings of the navigation set, also the menu screens' common list: back on
// the release of Escape or the pad's Action button, activate on the release of the
// pad's Start or primary fire, the stick (Y then X) and the D-pad.
void AddScreenNavigationBindings(CTool* tool);

// The navigation set of the login, account creation, news and high-score tools:
// Back on the release of Escape or the pad's Action button, activate on the
// release of the pad's Start or primary fire, the stick and the D-pad.
class CToolScreenNavigation : public CTool {
public:
    // Attached under owner (null: none); answers only while the owner is of ownerType.
    CToolScreenNavigation(CGameObject* owner, uint32_t ownerType);
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 0 when the owner is missing or of another type. Activate clicks HoverObject
    // when it is a button (an edit field is not); Back runs the screen's back action.
    int HandleAction(int32_t action, const SInputEvent& event) override;

protected:
    virtual void Back(CGUIBase* owner) = 0;

private:
    uint32_t m_OwnerType;
};

// Back: play offline.
class CToolLogin final : public CToolScreenNavigation {
public:
    explicit CToolLogin(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_LOGIN; }

protected:
    void Back(CGUIBase* owner) override;
};

// Back: the account form closes and the login screen shows.
class CToolCreateAccount final : public CToolScreenNavigation {
public:
    explicit CToolCreateAccount(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_CREATE_ACCOUNT; }

protected:
    void Back(CGUIBase* owner) override;
};

// Back: the news closes and the login screen shows.
class CToolNews final : public CToolScreenNavigation {
public:
    explicit CToolNews(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_NEWS; }

protected:
    void Back(CGUIBase* owner) override;
};

// The main menu's tool: Escape's release exits (the menu's fade-out, then the
// program's close); the pad's primary fire and Start click whatever is selected;
// the stick and the D-pad move the selection.
class CToolMainMenu final : public CTool {
public:
    explicit CToolMainMenu(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_MAIN_MENU; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 0 unless the owner is the main menu and its items are shown: while they are
    // hidden a screen covers the menu, and its tool, older after a game (the
    // options panel, the login screen), gets the input.
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The movie screens' tool: the release of secondary fire, the pad's Start, Escape
// or Enter skips the movie (CGUIMovieScreen::Skip); 0 without a movie owner.
class CToolIntro final : public CTool {
public:
    explicit CToolIntro(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_INTRO; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The high-score table's tool: Back fades back to the main menu.
class CToolHighScores final : public CToolScreenNavigation {
public:
    explicit CToolHighScores(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_HIGH_SCORES; }

protected:
    void Back(CGUIBase* owner) override;
};

// The game tool factory's makers.
void CreateToolLogin(const SToolRequest& request);
void CreateToolCreateAccount(const SToolRequest& request);
void CreateToolNews(const SToolRequest& request);
void CreateToolMainMenu(const SToolRequest& request);
void CreateToolIntro(const SToolRequest& request);
void CreateToolHighScores(const SToolRequest& request);

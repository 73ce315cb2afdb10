#pragma once
// CGUIMainMenu: the title screen. The game's logo with its tentacles and eye, a
// pulsing half board at the left edge, eight menu items (Arcade, Story,
// Practice, Options, Game Manual, Profile, Credits, Exit), a button in the lower
// right corner that connects to, logs out of or reconnects to the game server,
// the version line and, while connected, the server's counts and the ping. For
// the three ways to play, the credits and Exit it first fades the screen out and
// acts once it is black; Options, Game Manual and Profile open their screens over
// it with its items hidden. It is deleted when a game or the credits start and
// made again when play returns to the menu. One instance, `MainMenu`, under the
// GUI root; the practice dialog (the level select) is its child. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

// The items' ids (their control ids), then the connect button's.
enum : uint16_t {
    MENU_ARCADE = 0,
    MENU_STORY = 1,
    MENU_PRACTICE = 2,
    MENU_OPTIONS = 3,
    MENU_GAME_MANUAL = 4,
    MENU_PROFILE = 5,
    MENU_CREDITS = 6,
    MENU_EXIT = 7,
    MENU_ITEM_COUNT = 8,
    MENU_CONNECT = 8,
};

// Where the menu puts things on a back buffer of W x H pixels.
struct SMainMenuLayout {
    FRECT logo, board, items, connect;
    FRECT Item(int i) const;  // the band of item i
};
// logoAspect and boardAspect: width over height of the two pictures.
SMainMenuLayout MainMenuLayout(float W, float H, float logoAspect, float boardAspect);

// "%d %s/%d %s": the players online and the games, the words singular below 2.
std::string MainMenuCountsLine(uint32_t players, uint32_t games);

class CGUIMainMenu : public CGUIBase {
public:
    // Constructs the menu unless it exists; its items start hidden.
    static void Create();
    // The menu items shown or hidden (nothing else); shown, they fade in over a
    // second and item 0 becomes the pad's default selection and the hover object.
    static void Show(bool show);
    // Exit: the fade-out, after which the main window is closed; nothing while
    // the menu already fades out.
    static void Exit();

    ~CGUIMainMenu() override;
    // Layout (the level select's too), Profile enabled while logged in, the
    // connect button's caption, the chosen action once the screen is black, the
    // pad neighbours, the ping.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_MAIN_MENU; }
    // The notice, version, counts and ping lines.
    void Draw() override;
    // The items and the connect button; ignored during a fade-out. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // The pulsing board, the tentacles, the logo and the eye: the game's draw pass
    // calls it behind the GUI while the menu is up.
    void RenderBoard();
    // The pad neighbours of the items and the connect button.
    void SetNavigation();

    CGUIBase* Item(uint16_t id);
    CGUIBase* ConnectButton();

    SMainMenuLayout m_Layout{};
    float m_ShowTime = 0;       // the menu timer's time at the last Show (true); 0 while hidden
    // PORT: -1 (none) at construction, where the Windows build has 0: 0 is Arcade, and a menu
    // made while the screen is black (at the end of the credits) would start a game.
    int32_t m_ChosenAction = -1;  // the item whose fade-out runs
    bool m_ClosePosted = false;  // Exit's close went to the main window

private:
    CGUIMainMenu();
    float Now() const;
    // The chosen way to play or the credits, started once the screen is black;
    // then the menu's deletion.
    void ActAtBlack();
};

// The one main menu, or null.
extern CGUIMainMenu* MainMenu;

// CGUIMainMenu::Show, for the network client: the main menu's items.
void ShowMainMenuItems(bool show);
// True while the main menu exists and is active (its screen is up).
bool MainMenuIsUp();
// The game's draw pass: the board behind the menu while the menu is up.
void RenderMainMenuBoard();

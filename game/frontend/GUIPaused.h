#pragma once
// CGUIPaused: the menu that pauses a running game, a small framed column of menu
// items ("Resume", "Options", "Reconnect", "New Game", "Quit") centred over the
// dimmed board. Pausing stops the GUI and game-play timers (3 and 9) and takes
// the ship's input away; menu items (timer 7) and the options panel (timer 8)
// keep moving. "Reconnect" shows only to a logged-in player whose connection
// dropped. "Quit" fades the screen out and, once it is black, returns to the
// main menu. The game board makes it once; it is shown and hidden, never
// rebuilt, and dies with the board. Main thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/gui/GUIBase.h"

class CGUIMenuItem;

// Control ids of the items, in column order.
enum : uint16_t {
    PAUSED_ID_RESUME = 0,
    PAUSED_ID_OPTIONS = 1,
    PAUSED_ID_RECONNECT = 2,
    PAUSED_ID_NEW_GAME = 3,
    PAUSED_ID_QUIT = 4,
    PAUSED_ITEM_COUNT = 5,
};

// Where the menu stands on a back buffer of W x H pixels with n items in use
// (4, or 5 with "Reconnect"): the frame, its inner rectangle and the item bands
// from the top.
struct SPausedLayout {
    FRECT rect, inner;
    FRECT bands[PAUSED_ITEM_COUNT];
};
SPausedLayout PausedLayout(float W, float H, int n);

class CGUIPaused : public CGUIBase {
public:
    // Logs "CGUIPaused::Create() Error" when the menu exists; else builds it,
    // hidden, under parent (the game board).
    static void Create(CGUIBase* parent);
    ~CGUIPaused() override;

    // Shown: selects "Resume" and plays "PausedMenuOpen.wav" at the next frame. Hidden: the frame
    // and the items' texts go back to the techniques without fade.
    void SetActive(bool active) override;
    // The layout; once the Quit fade has made the screen black (or there is no
    // screen fade), the play timers run again and the game is left for the
    // main menu.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_PAUSED; }
    void Draw() override;
    // The items' clicks, by control id. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // ResumeGame when shown, else PauseGame; nothing without the menu.
    static void Toggle();
    // A resume during the Quit fade: the music's targets from before Quit.
    void CancelQuit();
    // The item with that id, or null.
    CGUIMenuItem* Item(uint16_t id);

    FRECT innerRect;
    uint32_t technique = TECHNIQUE_DEFAULT_RHW;

private:
    explicit CGUIPaused(CGUIBase* parent);
    // "Reconnect" shown or hidden, the pad's neighbours and the column's bands.
    void Layout();
    void Quit();

    bool m_OpenSoundDue = false;
    bool m_Quitting = false;
    // The music's targets from before Quit, given back by a resume during the fade.
    std::vector<std::pair<uint32_t, float>> m_SavedMusicTargets;
};

// The one pause menu, or null.
extern CGUIPaused* PauseMenu;

// The pause menu, or null while it does not exist.
CGUIBase* FindPauseMenu();
void PauseGame();
void ResumeGame();

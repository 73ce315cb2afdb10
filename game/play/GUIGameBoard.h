#pragma once
// CGUIGameBoard: the play screen's frame, a square backdrop centred on the
// screen whose size sets the size of everything on the board. Parent of the
// eye (and through it the tiles), the HUD, the high-score table, the pause menu
// and the ship, so showing or hiding it shows or hides the play screen. It
// keeps the colour theme, plays the level-up pulse and waits out the respawn
// delay after a lost ship. One instance, `GameBoard` (also `BoardFrame`).
// Built on the game loader's thread while the main thread only draws; then
// main thread.

#include "engine/gui/GUIBase.h"
#include "game/play/BoardTheme.h"

class CGUIGameBoard : public CGUIBase {
public:
    // Under GUIRoot: white colours, the pointers, ResetTheme, LayoutBoard, then
    // the eye, the children the board hooks make (HUD, high scores, pause menu,
    // ship) and the three textures "GUITextures\GameBoardTop.png" (id 0),
    // "GameBoardBottom.png" (1) and "GameBoardBottomMask.png" (2).
    CGUIGameBoard();
    // Clears the pointers.
    ~CGUIGameBoard() override;
    // Then hides the pause menu and the high-score table whatever `active` is.
    void SetActive(bool active) override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_GAME_BOARD; }
    void RestoreDeviceObjects() override;
    void HitTest() override {}

    float ShipLostTime = 0;    // GUI-timer seconds; 0: no ship lost
    float PulseStartTime = 0;  // 0: no pulse
    SBoardTheme Theme;         // start time, colour, goal, from
};

extern CGUIGameBoard* GameBoard;

// A step of the game loader: shows the board frame, or builds it.
void ShowGameBoard();
// The rectangle: the back buffer's centre +- Board.BackdropScale x the smaller
// side / 2.
void LayoutBoard();
// New game (from NewGame) and level-up (from LevelUp after the HUD raised the level).
void ResetTheme();
void LevelUpTheme();
// The theme colour, white without the board frame.
SColor GetThemeColor();
// The flow's MarkShipLost: the respawn wait starts now.
void MarkBoardShipLost();
// First in the game's draw pass (only while the frame is active).
void DrawBoard();

enum : uint32_t {
    BOARD_TEXTURE_TOP = 0,
    BOARD_TEXTURE_BOTTOM = 1,
    BOARD_TEXTURE_BOTTOM_MASK = 2,
};

// Fills the board frame's slot of the board hooks (InstallBoardHooks).
void InstallBoardFrameHooks();

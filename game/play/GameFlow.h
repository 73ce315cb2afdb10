#pragma once
// The game flow: a game starts from the front end (loader, music, fade), is
// reset for a new game, rises through level-ups, loses ships (respawn or the
// end) and ends by game over (Arcade, Practice) or the story outro (Story);
// then play returns to the main menu. CGUIGameManager holds the one message
// box that the game and the network client use for their notices. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

class CGUIMessageBox;

class CGUIGameManager : public CGUIBase {
public:
    // Logs "CGUIGameManager::Create() Error" when one exists; else builds it
    // under the GUI root with its hidden message box.
    static void Create();
    // Clears `GameManager`.
    ~CGUIGameManager() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_GAME_MANAGER; }
    void HitTest() override {}
    // The OK button hides the box and gives the screens back their input.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    // Shows the box on layer 2 with its two lines and button caption; nothing
    // without the game manager.
    static void ShowMessage(const char* title, const char* text, const char* button);
    // Whether the box exists and shows (false without the game manager).
    static bool IsMessageShown();

    // The hidden-or-shown OK box (its only child), or null.
    CGUIMessageBox* MessageBox();
    float Now() const;

private:
    CGUIGameManager();
};

// The game manager's box on a back buffer of W x H pixels: 0.5 H wide, 0.25 H high, centred.
FRECT GameManagerMessageRect(float W, float H);

// The one game manager, or null.
extern CGUIGameManager* GameManager;

enum : int32_t {
    GAME_MODE_ARCADE = 0,
    GAME_MODE_STORY = 1,
    GAME_MODE_PRACTICE = 2,
};

// Set by the main menu before a game starts.
extern int32_t GameMode;
// Seconds of the game manager's timer at the start and end of a game.
extern float GameStartTime;
extern float GameEndTime;
// The story outro waits for the screen to turn black.
extern int32_t OutroPending;
extern std::string OutroMovie;
// The highest level reached in Story (from the server at login).
extern uint16_t HighestStoryLevel;
// Where the ship comes back, radians; -pi/2 (the top) at a new game.
extern float ShipRespawnAngle;

void StartGame();
void NewGame();
void LevelUp();
void ShipLost();
void MarkShipLost();
void LoseLife();
void GameOver();
void StartStoryOutro();
void LeaveGameForMenu();

// Fills the flow's slots of the board hooks (level, score, level-up, lost ship).
void InstallPlayHooks();

// Achievement numbers the flow and the HUD award.
enum : int {
    ACHIEVEMENT_PALADIN = 3,
    ACHIEVEMENT_EPIC_FAIL = 7,
    ACHIEVEMENT_CHEATER = 8,
    ACHIEVEMENT_STORY_END = 13,
    ACHIEVEMENT_GET_TO_LEVEL = 14,
    ACHIEVEMENT_GAINED_SCORE = 15,
};
// Through the board hooks' achievement slot (nothing while it is empty).
void AwardPlayAchievement(int achievement);

// A chat line from the server: CGUIHUD::ShowChatMessage (the HUD has no chat window).
void ShowHUDChatMessage(const std::string& text);
// CGUIGameManager::ShowMessage: the game manager's message box; its button brings
// the main menu's items back.
void ShowGameManagerMessage(const char* title, const std::string& text, const char* button);
// The active ship, or null.
CGUIBase* FindShip();
// The game manager's message box is shown.
bool IsGameManagerMessageShown();

/*
 * Runs a game from its start to its end on the main thread, sharing state through the globals
 * defined here. The front end starts play with StartGame and clears the board with NewGame; the
 * board then reaches LevelUp and ShipLost through the slots that InstallPlayHooks fills. ShipLost
 * either respawns the ship or ends the game, and g_GameEnded lets that end happen once until
 * NewGame clears it. The story outro takes two steps: StartStoryOutro requests a fade to black,
 * and the manager's FrameMove creates the movie screen once black is reached.
 */
#include "game/play/GameFlow.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIBackground.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUIPaused.h"
#include "game/frontend/GUIStoryOutro.h"
#include "game/frontend/GUIThreadedLoader.h"
#include "game/frontend/MusicManager.h"
#include "game/play/BoardHooks.h"
#include "game/play/BoardRules.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIEye.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIHUD.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUIScoreMultiplier.h"
#include "game/play/GUIShip.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/ScoreText.h"
#include "game/play/Trap.h"
#include "game/play/ToolShip.h"
#include "game/play/Tuning.h"

CGUIGameManager* GameManager = nullptr;
int32_t GameMode = GAME_MODE_ARCADE;
float GameStartTime = 0;
float GameEndTime = 0;
int32_t OutroPending = 0;
std::string OutroMovie;
uint16_t HighestStoryLevel = 0;
float ShipRespawnAngle = -1.5707964f;

namespace {

constexpr uint32_t MESSAGE_BOX_OK = 103;

// Set when a game has ended (game over or the story outro) and cleared by
// NewGame: a game ended at the score or level cap leaves the ship flying, and
// a later loss must not end the game (and submit the score) a second time.
bool g_GameEnded = false;

CTimer* GamePlayTimer() { return FindTimer(GAME_PLAY_TIMER); }

void StopGamePlayTimer() {
    if (CTimer* t = GamePlayTimer(); t && !t->IsStopped()) t->Stop();
}

void StopShip() {
    SetShipToolActive(false);
    if (Ship) Ship->AngularVelocity = 0;
}

// Relies on each sphere's destructor taking it off the head of the list; otherwise the loop would
// delete the same pointer again.
void DeleteAllSpheres() {
    while (CGUISphere::s_First) delete CGUISphere::s_First;
}

float ManagerTime() { return GameManager ? GameManager->Now() : 0; }

CRamp* ScreenFadeRamp() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }

void HideScreen(CGUIBase* screen) {
    if (screen) screen->SetActive(false);
}

}  // namespace

void AwardPlayAchievement(int achievement) {
    if (BoardHooks.awardAchievement) BoardHooks.awardAchievement(achievement);
}

// --- the game manager ---

void CGUIGameManager::Create() {
    if (GameManager) {
        LogMessage("CGUIGameManager::Create() Error", LOG_ERROR);
        return;
    }
    // The pointer is not kept here: the constructor stores it in GameManager and attaches the
    // object to GUIRoot.
    new CGUIGameManager();
}

CGUIGameManager::CGUIGameManager() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    GameManager = this;
    auto* box = new CGUIMessageBox(this, nullptr, nullptr, MSGBOX_OK);
    // Made hidden: its button is no selection until the box shows.
    if (HoverObject == box->FirstButton()) {
        HoverObject = nullptr;
        NavigationSelectionHeld = false;
    }
    box->SetActive(false);
}

CGUIGameManager::~CGUIGameManager() {
    if (GameManager == this) GameManager = nullptr;
}

float CGUIGameManager::Now() const { return m_Timer ? m_Timer->GetRunningTime() : 0; }

CGUIMessageBox* CGUIGameManager::MessageBox() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == GUI_MESSAGE_BOX) return static_cast<CGUIMessageBox*>(c);
    return nullptr;
}

void CGUIGameManager::ShowMessage(const char* title, const char* text, const char* button) {
    CGUIMessageBox* box = GameManager ? GameManager->MessageBox() : nullptr;
    if (!box) return;
    box->SetLayer(2);
    box->SetActive(true);
    box->SetText(title, text);
    if (CGUIBase* ok = box->FirstButton()) CGUIButton::SetText(ok, button);
}

bool CGUIGameManager::IsMessageShown() {
    CGUIBase* box = GameManager ? GameManager->MessageBox() : nullptr;
    return box && box->m_Active;
}

// Both sizes come from the height, so the box keeps its 2:1 shape on any screen width. For 800 x
// 600 the centre is (400, 300) and the half sizes are 150 and 75, giving 250, 225, 550, 375.
FRECT GameManagerMessageRect(float W, float H) {
    float cx = W * 0.5f, cy = H * 0.5f, hw = H / 4.0f, hh = H / 8.0f;
    return FRECT{cx - hw, cy - hh, cx + hw, cy + hh};
}

// The box is placed again on each call, so it follows a change of back buffer size. The ship tool
// is also switched off on each call while the box shows, which overrides other code that switches
// it on meanwhile.
void CGUIGameManager::FrameMove() {
    if (CGUIBase* box = MessageBox()) {
        int w = 0, h = 0;
        GetBackBufferSize(&w, &h);
        box->SetRect(GameManagerMessageRect(float(w), float(h)));
        if (box->m_Active) SetShipToolActive(false);
    }
    if (OutroPending) {
        CRamp* fade = ScreenFadeRamp();
        // Both value and target must be 0: a fade at 0 but heading for 1 is a screen opening up,
        // not the black the outro waits for. With no fade ramp the outro is created at once.
        if (fade && (fade->GetValue() != 0 || fade->GetTarget() != 0)) return;
        if (fade) {
            fade->SetTarget(1, 0);
            fade->m_Rate = 1;
        }
        CreateStoryOutro(OutroMovie.c_str());
        OutroPending = 0;
    }
}

int CGUIGameManager::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    if (controlId == MESSAGE_BOX_OK) {
        if (CGUIBase* box = MessageBox()) box->SetActive(false);
        FocusLoginScreen();
        CGUIMainMenu::Show(true);
        // Undoes what FrameMove did while the box was up. The box has to be hidden first, or the
        // next FrameMove would switch the tool off again.
        if (Ship && Ship->m_Active) SetShipToolActive(true);
    }
    return 1;
}

// --- the flow ---

void StartGame() {
    StopMasterTimer();
    CGUIThreadedLoader::Create();
    if (ThreadedLoader) CGUIThreadedLoader::Run(ThreadedLoader);
    CMusicManager::NextGameplayTrack();
    if (!ScreenFadeRamp()) CreateFadeRamp();
    if (CRamp* fade = ScreenFadeRamp()) {
        fade->SetTarget(1, 0);
        fade->m_Rate = 1;
    }
    StartMasterTimer();
}

void NewGame() {
    g_GameEnded = false;
    // Set before Respawn, which brings the ship back at this angle; a later value left from the
    // last game would misplace it.
    ShipRespawnAngle = -1.5707964f;
    CGUIShip::Respawn(Ship);
    CGUIHUD::ResetGame();
    if (ScoreMultiplier) ScoreMultiplier->Reset();
    ShotCount = 0;
    // A weapon riding one of these spheres is not lost with it: its OnParentDeleted returns it to
    // the pool, and ReleaseAllWeapons below collects the others.
    DeleteAllSpheres();
    CGUISpawn::ReleaseAll();
    ClearMatchRecords();
    ResetEye();
    HideScreen(FindHighScoreTable());
    HideScreen(FindPauseMenu());
    ResetTheme();
    // Beam marks and ship explosions finish by themselves.
    HideAllSpikes();
    HideAllOrbs();
    HideAllTentacles();
    HideAllBeams();
    HideAllBombs();
    HideAllPickups();
    HideAllExplosions();
    HideAllCatalyticExplosions();
    ReleaseAllWeapons();
    HideAllTraps();
    ClearScoreTexts();
    if (Eye) {
        Eye->CentreState = 2;
        Eye->CentreStartTime = Eye->m_Timer ? Eye->m_Timer->GetRunningTime() : 0;
    }
    if (GameManager) GameStartTime = GameManager->Now();
    // GameOver and StartStoryOutro stop this timer, so a new game has to start it again.
    if (CTimer* t = GamePlayTimer(); t && t->IsStopped()) t->Start();
}

void LevelUp() {
    CGUIHUD::LevelUp();
    LevelUpTheme();
    UpdateSpherePeriod();
    // HighestStoryLevel only rises here, so replaying lower levels changes nothing and awards
    // nothing.
    if (GameMode == GAME_MODE_STORY && Hud && Hud->Level > HighestStoryLevel) {
        HighestStoryLevel = Hud->Level;
        // Integer division makes a rank of every 20 levels: 19 gives 1, 20 to 39 give 2, 40 gives
        // 3. The award is requested again at each new highest level from that rank on.
        if (HighestStoryLevel / 20 + 1 >= Tuning.Awards.PaladinRank) AwardPlayAchievement(ACHIEVEMENT_PALADIN);
    }
}

void ShipLost() {
    if (g_GameEnded) return;
    bool story = GameMode == GAME_MODE_STORY;
    if (!story && GameMode != GAME_MODE_ARCADE && GameMode != GAME_MODE_PRACTICE) return;
    // Lives counts the spare ships: with 1 left, this loss takes it to 0 and respawns, and the
    // next loss ends the game. Without a HUD the game ends at once.
    if (Hud && Hud->Lives > 0) {
        // At the score or level cap a loss costs no life and causes no respawn.
        if (Hud->Score == uint32_t(Tuning.Rules.MaxScore) || Hud->Level == Tuning.Rules.MaxLevel) return;
        LoseLife();
        CGUIShip::Respawn(Ship);
        return;
    }
    if (story)
        StartStoryOutro();
    else
        GameOver();
    if (GetHudLevel() == Tuning.Awards.EpicFailLevel) AwardPlayAchievement(ACHIEVEMENT_EPIC_FAIL);
    if (story) AwardPlayAchievement(ACHIEVEMENT_STORY_END);
}

void MarkShipLost() { MarkBoardShipLost(); }

void LoseLife() {
    if (Hud && Hud->Lives > 0) Hud->Lives = uint16_t(Hud->Lives - 1);
}

void GameOver() {
    if (g_GameEnded) return;
    // Set before the score is submitted, so a later ShipLost or GameOver returns early and one
    // game submits one score.
    g_GameEnded = true;
    if (GameManager) GameEndTime = GameManager->Now();
    SubmitHighScore();
    StopShip();
    StopGamePlayTimer();
}

void StartStoryOutro() {
    // A second call while the outro waits for its fade, plays, or after the
    // game has ended otherwise, does nothing.
    if (!GameManager || FindStoryOutro() || OutroPending || g_GameEnded) return;
    g_GameEnded = true;
    OutroMovie = "StoryOutro.avi";
    GameEndTime = ManagerTime();
    OutroPending = 1;
    StopShip();
    StopGamePlayTimer();
    // Rate 2 darkens the screen twice as fast as the fade-ins at rate 1. FrameMove watches for
    // this target of 0.
    if (CRamp* fade = ScreenFadeRamp()) {
        fade->SetTarget(0, 0);
        fade->m_Rate = 2;
    }
    CMusicManager::FadeOutGameplayTracks();
}

void LeaveGameForMenu() {
    HideSpaceBackground();
    if (BoardFrame) BoardFrame->SetActive(false);
    HideAllBombs();
    HideAllSpikes();
    HideAllOrbs();
    HideAllTentacles();
    HideAllBeams();
    // NewGame lets beam marks run out, but here they are hidden with the rest of the board as the
    // menu takes over.
    HideAllBeamMarks();
    HideAllPickups();
    HideAllExplosions();
    HideAllCatalyticExplosions();
    ReleaseAllWeapons();
    CGUIMainMenu::Create();
    CGUIMainMenu::Show(true);
    DeleteAllSpheres();
    HideAllTraps();
    ClearScoreTexts();
    if (CRamp* fade = ScreenFadeRamp()) {
        // Forces black first, so the menu always fades in from the start; StartGame sets only the
        // target and continues from the current value.
        fade->SetValue(0);
        fade->SetTarget(1, 0);
        fade->m_Rate = 1;
    }
    // Cancels an outro still waiting for its fade, which FrameMove would otherwise create over the
    // menu.
    OutroPending = 0;
}

void InstallPlayHooks() {
    BoardHooks.getLevel = [] { return int(GetHudLevel()); };
    // Negative points become 0 before the cast, since -1 as uint32_t would add 4294967295.
    BoardHooks.addScore = [](int points) { CGUIHUD::AddScore(uint32_t(points > 0 ? points : 0)); };
    BoardHooks.levelUp = LevelUp;
    BoardHooks.markShipLost = MarkShipLost;
    BoardHooks.shipLost = ShipLost;
    BoardHooks.createHud = CGUIHUD::Create;
    BankScoreHook = [](int points) {
        if (!Hud || points <= 0) return;
        // Summed in 64 bits so the cap sees the true total: 4294967290 + 10 would wrap to 4 in 32
        // bits and slip under it. A negative MaxScore counts as 0.
        uint64_t banked = uint64_t(Hud->BankedScore) + uint32_t(points);
        Hud->BankedScore = uint32_t(std::min<uint64_t>(banked, uint32_t(std::max(Tuning.Rules.MaxScore, 0))));
    };
}

// Returns the ship even while it is inactive, so a caller that needs it in play tests m_Active, as
// DrawGameLayer does.
CGUIBase* FindShip() { return Ship; }
bool IsGameManagerMessageShown() { return CGUIGameManager::IsMessageShown(); }

void ShowGameManagerMessage(const char* title, const std::string& text, const char* button) {
    CGUIGameManager::ShowMessage(title, text.c_str(), button);
}
void ShowHUDChatMessage(const std::string& text) { CGUIHUD::ShowChatMessage(text.c_str()); }

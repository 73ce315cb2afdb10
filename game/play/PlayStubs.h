#pragma once
// What the ship, the HUD and the game flow call in pieces that are built
// elsewhere (the play screen's frame, weapons, bombs, the multiplier and the
// reticle; traps and their pooled effects; the front-end screens, the loader,
// the music and the screen fade). Each is defined in PlayStubs.cpp until its
// owner builds it; the owner deletes the stub there, declares the function in
// its own header and includes that header here, so the callers stay as they
// are. A stub does nothing and answers "none". Main thread.

#include "engine/core/CoreTypes.h"

class CGameObject;
class CGUIBase;
class CRamp;

// --- the play screen (board frame, multiplier, reticle, weapons, bombs) ---
// The reticle under the ship (CGUIReticle::Create).
void CreateReticle(CGUIBase* ship);
// The score multiplier under the HUD (CGUIScoreMultiplier).
void CreateScoreMultiplier(CGUIBase* hud);
// New game: the multiplier's count 0 and its window restarted now.
void ResetScoreMultiplier();
// Colour themes of the board frame.
void ResetTheme();
void LevelUpTheme();
// The board frame's respawn wait starts now.
void MarkBoardShipLost();
// CGUIWeapon::Release on one weapon (null: nothing), and on every weapon of the
// Catalytic, Xenomorph and Eugenic pools in that order.
void ReleaseWeapon(CGameObject* weapon);
void ReleaseAllWeapons();
// A weapon of a pickup kind (0 Xenomorph, 1 Catalytic, 2 Eugenic) on the ship.
void AcquireWeapon(int kind, CGameObject* ship);
// A bomb from `point` along `angle`; false when none was launched.
bool AcquireBomb(float angle, Vector2 point);
void HideAllBombs();
void HideAllPickups();

// --- the ship input tool ---
// Asks the tool factory for the ship tool (type TOOL_SHIP) with the ship as owner.
void RequestShipTool(CGameObject* ship);
// The first ship tool's active flag (nothing without the tool).
void SetShipToolActive(bool active);

// --- traps and the pooled effects ---
void SpawnShipExplosion(float angle);
void HideAllSpikes();
void HideAllOrbs();
void HideAllTentacles();
void HideAllBeams();
void HideAllBeamMarks();
void HideAllExplosions();
void HideAllCatalyticExplosions();
// The four trap objects, in the order spike, orb, tentacle, beam.
void HideAllTraps();
void ClearScoreTexts();

// --- front end ---
// The threaded game loader: created, then run (it ends with NewGame).
void RunGameLoader();
// The score goes to the high-score table (cleared and shown) and, when
// connected, to the server.
void SubmitHighScore();
void HideHighScores();
void HidePauseMenu();
void HideSpaceBackground();
// CGUIMainMenu::Create, and CGUIMainMenu::Show (true) (the items, when the menu exists).
void CreateMainMenu();
void ShowMainMenu();
// The login screen's first edit control becomes FocusObject (none without it).
void FocusLoginScreen();
// The story outro screen.
bool StoryOutroExists();
void CreateStoryOutro(const char* movie);
// F7 during play.
void ShowDebugOverlay();
// The game manager's message box with the OK button only (control id 103),
// hidden; its two text lines and its button caption.
CGUIBase* CreateOkMessageBox(CGUIBase* parent);
void SetOkMessageBoxText(CGUIBase* box, const char* title, const char* text, const char* button);

// --- music and the screen fade ---
void NextGameplayTrack();
// Every gameplay track's ramp to 0 at rate 0.5.
void FadeOutGameplayTracks();
// The screen fade's ramp, or null; CreateFadeRamp makes it when it is missing.
CRamp* ScreenFadeRamp();
CRamp* CreateFadeRamp();

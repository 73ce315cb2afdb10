// Stand-ins for the pieces play calls before they exist. Whoever builds one
// deletes its stub here in the same change.
#include "game/play/PlayStubs.h"

void CreateReticle(CGUIBase*) {}
void CreateScoreMultiplier(CGUIBase*) {}
void ResetScoreMultiplier() {}
void ResetTheme() {}
void LevelUpTheme() {}
void MarkBoardShipLost() {}
void ReleaseWeapon(CGameObject*) {}
void ReleaseAllWeapons() {}
void AcquireWeapon(int, CGameObject*) {}
bool AcquireBomb(float, Vector2) { return false; }
void HideAllBombs() {}
void HideAllPickups() {}

void RequestShipTool(CGameObject*) {}
void SetShipToolActive(bool) {}

void SpawnShipExplosion(float) {}
void HideAllSpikes() {}
void HideAllOrbs() {}
void HideAllTentacles() {}
void HideAllBeams() {}
void HideAllBeamMarks() {}
void HideAllExplosions() {}
void HideAllCatalyticExplosions() {}
void HideAllTraps() {}
void ClearScoreTexts() {}

void RunGameLoader() {}
void SubmitHighScore() {}
void HideHighScores() {}
void HidePauseMenu() {}
void HideSpaceBackground() {}
void CreateMainMenu() {}
void ShowMainMenu() {}
void FocusLoginScreen() {}
bool StoryOutroExists() { return false; }
void CreateStoryOutro(const char*) {}
void ShowDebugOverlay() {}
CGUIBase* CreateOkMessageBox(CGUIBase*) { return nullptr; }
void SetOkMessageBoxText(CGUIBase*, const char*, const char*, const char*) {}

void NextGameplayTrack() {}
void FadeOutGameplayTracks() {}
CRamp* ScreenFadeRamp() { return nullptr; }
CRamp* CreateFadeRamp() { return nullptr; }

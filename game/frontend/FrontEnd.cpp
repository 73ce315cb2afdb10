/*
 * Builds the screens that exist from the start, then connects and fades in; after a lost
 * connection it hides screens without destroying them, so they can be activated again.
 */
#include "game/frontend/FrontEnd.h"

#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUIGameManual.h"
#include "game/frontend/GUILevelSelect.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUINotification.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/GUIProfile.h"
#include "game/frontend/GUIVersion.h"
#include "game/online/Connection.h"
#include "game/play/GameFlow.h"

void BuildFrontEnd() {
    CGUIMainMenu::Create();
    CGUIGameManager::Create();
    CGUIOptions::Create();
    CGUINotification::Create();
    ConnectAndCheckVersion();
    SetFade(1, 1);
}

void HideScreensOnDisconnect() {
    // The list is filled on each call, so it holds the current pointers; screens not yet made are
    // null and skipped.
    CGUIBase* screens[] = {LoginScreen, CreateAccountForm, NewsScreen, VersionNotice, OptionsScreen, LevelSelect,
                           ProfileScreen, GameManual};
    for (CGUIBase* screen : screens)
        if (screen) screen->SetActive(false);
}

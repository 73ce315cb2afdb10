// The screens the network client reaches, named once.
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIMainMenu.h"
#include "game/frontend/GUINews.h"
#include "game/frontend/GUINotification.h"
#include "game/frontend/GUIProfileBests.h"
#include "game/frontend/GUIVersion.h"
#include "game/online/OnlineScreens.h"
#include "game/play/GameFlow.h"

// The network code calls screens through these slots, as PlayOffline does with ShowMainMenuItems,
// and so needs no screen headers. Designated initializers must follow the order in which
// SOnlineScreens declares its members.
const SOnlineScreens GameOnlineScreens{
    .ShowNews = ShowNewsFromServer,
    .AddHighScoreRow = AddHighScoreRow,
    .ShowLoginMessage = ShowLoginMessage,
    .OnLoginAccepted = OnLoginAccepted,
    .OnAccountCreationFailed = OnAccountCreationFailed,
    .OnAccountCreated = OnAccountCreated,
    .ShowChatMessage = ShowHUDChatMessage,
    .SetHighScorePlayerRow = SetHighScorePlayerRow,
    .ShowNotification = ShowNotification,
    .ShowNewerVersion = ShowNewerVersionNotice,
    .AddBestsRow = AddBestsRow,
    .HideScreensOnDisconnect = HideScreensOnDisconnect,
    .ShowMainMenuItems = ShowMainMenuItems,
    .MainMenuIsUp = MainMenuIsUp,
    .ShowGameManagerMessage = ShowGameManagerMessage,
};

// The writable copy that callers use; the const table keeps the game's own set. It must stay below
// that table, so that it copies filled slots.
SOnlineScreens OnlineScreens = GameOnlineScreens;

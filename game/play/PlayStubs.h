#pragma once
// What the ship, the HUD and the game flow call in pieces that are built
// elsewhere (the front-end screens, the loader, and the music). Each is defined in PlayStubs.cpp until its
// owner builds it; the owner deletes the stub there, declares the function in
// its own header and includes that header here, so the callers stay as they
// are. A stub does nothing and answers "none". Main thread.

#include "engine/core/CoreTypes.h"
#include "game/frontend/GUIBackground.h"
#include "game/frontend/GUIHighScores.h"
#include "game/frontend/GUILogin.h"
#include "game/frontend/GUIStoryOutro.h"
#include "game/frontend/MusicManager.h"
#include "game/play/GUIDebug.h"  // ShowDebugOverlay: F7 during play

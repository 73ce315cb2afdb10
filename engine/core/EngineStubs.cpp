// Stand-ins for the subsystems the spine calls before they exist. Whoever builds
// one deletes its stub here in the same change.
#include "engine/core/EngineStubs.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Timer.h"
#include "engine/gui/GUIButton.h"
#include "game/online/OnlineScreens.h"
#include "platform/Time.h"
#include "platform/Window.h"






// Stand-ins for what the game's hooks reach before its owner builds it. Whoever
// builds one deletes its stand-in here in the same change.
#include "game/play/GameLinks.h"


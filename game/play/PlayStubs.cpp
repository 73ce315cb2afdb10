// Stand-ins for the pieces play calls before they exist. Whoever builds one
// deletes its stub here in the same change.
#include "game/play/PlayStubs.h"


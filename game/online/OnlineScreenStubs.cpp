// Stand-ins for the screens the network client talks to, until they exist. Whoever
// builds one implements its function in the screen's own file and deletes the
// stand-in here in the same change.
#include "game/online/OnlineScreens.h"


// Stand-ins for the scene objects whose classes are not built yet. Whoever builds
// one deletes its stand-in here in the same change.
#include "engine/scene/SceneObjects.h"



// Stand-ins for the subsystems the spine calls before they exist. Whoever builds
// one deletes its stub here in the same change.
#include "engine/core/EngineStubs.h"

void AddToCameraRenderChains(CGameObject*) {}
void RemoveFromCameraRenderChains(CGameObject*) {}


// Stand-ins for the scene objects whose classes are not built yet. Whoever builds
// one deletes its stand-in here in the same change.
#include "engine/scene/SceneObjects.h"

void CreateMusicManager(const XMLNode&) {}
void CreateSkyDome(const XMLNode&) {}

void CreateSceneLight(const Matrix&, float, const SColor&) {}
void CreateAmbientSound(const Matrix&, const char*, float, float) {}
void CreateSceneModelInstance(const Matrix&, const char*, float) {}
void LoadSpline(const char*) {}
void LoadTerrainPatch(const XMLNode&) {}
void LoadLighting(const XMLNode&) {}
void LoadShadowSettings(const XMLNode&) {}
void SaveLighting(CXMLDocument*, const XMLNode&) {}
void SaveShadowSettings(CXMLDocument*, const XMLNode&) {}


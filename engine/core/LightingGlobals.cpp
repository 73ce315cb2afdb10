// The lighting globals' start values.
#include "engine/core/LightingGlobals.h"

// They hold until a scene's "Lighting" element is read, and keep their last values
// across level loads.
Matrix LightMatrix;  // identity: the light shines along +z
int32_t FogEnabled = 1;
float FogStart = 300;
SColor FogColor = {1, 1, 1, 0};
SColor SceneAmbientColor = {0.5f, 0.5f, 0.5f, 1};
SColor SceneDiffuseColor = {1, 1, 1, 1};

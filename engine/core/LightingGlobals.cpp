// The lighting globals' start values.
#include "engine/core/LightingGlobals.h"

Matrix LightMatrix;
int32_t FogEnabled = 0;
float FogStart = 0;
SColor FogColor = {0, 0, 0, 0};
SColor SceneAmbientColor = {0.3f, 0.3f, 0.3f, 1};
SColor SceneDiffuseColor = {1, 1, 1, 1};

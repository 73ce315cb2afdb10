#pragma once
// The lighting globals the per-camera and per-object shader constants read (the
// scene's lights code sets them). Main thread.

#include <cstdint>

#include "engine/core/CoreTypes.h"

extern Matrix LightMatrix;
extern int32_t FogEnabled;
extern float FogStart;
extern SColor FogColor;
extern SColor SceneAmbientColor;
extern SColor SceneDiffuseColor;

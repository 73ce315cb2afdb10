#pragma once
// What the spine calls in subsystems that are built elsewhere. Each function is
// defined in EngineStubs.cpp until its subsystem exists; whoever implements one
// deletes its stub there, moves the declaration to its own header and includes
// that header here, so the callers stay as they are.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "engine/core/MathUtil.h"

class CGameObject;

// Cameras: add an object to every camera's opaque chain, and remove it again.
void AddToCameraRenderChains(CGameObject* object);
void RemoveFromCameraRenderChains(CGameObject* object);

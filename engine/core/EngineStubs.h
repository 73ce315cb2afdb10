#pragma once
// What the spine calls in subsystems that are built elsewhere. Each function is
// defined in EngineStubs.cpp until its subsystem exists; whoever implements one
// deletes its stub there, moves the declaration to its own header and includes
// that header here, so the callers stay as they are.

#include <cstdint>

#include "engine/core/CoreTypes.h"

class CGameObject;

// Cameras: add an object to every camera's opaque chain, and remove it again.
void AddToCameraRenderChains(CGameObject* object);
void RemoveFromCameraRenderChains(CGameObject* object);

// Turns the 3 x 3 part of a matrix about the world x, y and z axes in turn (an
// angle of 0 is skipped); the position row stays.
void RotateMatrix(Matrix* matrix, float ax, float ay, float az);

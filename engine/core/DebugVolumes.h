#pragma once
// The debug volumes: the developer's bounding-sphere view (debug draw mode 2)
// and the two textures it draws with. Main thread.

#include "engine/core/CoreTypes.h"

class CCamera;
struct SMaterial;

class CModelInstance;

// For each of the two volumes (model instances of "Sphere.obj" and "Cube.obj")
// that does not live: a new one at the matrix, inactive, so that it never draws
// in the ordinary render chains.
void EnsureDebugVolumes(const Matrix& matrix);
// The sphere volume, or null.
CModelInstance* DebugSphere();
// Debug draw mode 2: a sphere around every active object.
void DrawBoundingSpheres(CCamera* camera);
// 1 when the sphere of the radius around the matrix's position is in view and was drawn.
int DrawDebugVolume(CCamera* camera, const Matrix& matrix, const SMaterial& material, float radius);
void DrawBoundingSphere(const SColor& color, CCamera* camera, const Matrix& matrix, float radius);
// The white and ground-plane textures: loaded at every restore, released at delete.
void ReleaseDebugVolumeTextures();
void LoadDebugVolumeTextures();

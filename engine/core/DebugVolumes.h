#pragma once
// The debug volumes: the developer's bounding-sphere view (debug draw mode 2)
// and the two textures it draws with. Main thread.

#include "engine/core/CoreTypes.h"

class CCamera;
struct SMaterial;

// Debug draw mode 2: a sphere around every active object.
void DrawBoundingSpheres(CCamera* camera);
// 1 when the sphere of the radius around the matrix's position is in view and was drawn.
int DrawDebugVolume(CCamera* camera, const Matrix& matrix, const SMaterial& material, float radius);
void DrawBoundingSphere(const SColor& color, CCamera* camera, const Matrix& matrix, float radius);
// The white and ground-plane textures: loaded at every restore, released at delete.
void ReleaseDebugVolumeTextures();
void LoadDebugVolumeTextures();

#pragma once
// The shader constants set on the core effects: once per camera per frame, and
// before each lit object's draw. Main thread.

#include "engine/core/CoreTypes.h"

class CCamera;
struct SMaterial;

// The per-camera constants on the core effects (once per camera per frame).
void SetCameraConstants(CCamera* camera);
// Before an object's lit draw: world = drawMatrix x meshMatrix, and its material.
void SetTransformConstants(const Matrix& drawMatrix, CCamera* camera, const SMaterial& material,
                           const Matrix& meshMatrix);
// Before a lit draw when ShaderMode is 0: up to five lights near the sphere.
void SelectLights(const Vector3& centre, float radius);

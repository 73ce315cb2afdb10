#pragma once
// Terrain highlight decals: a green 9 x 9 grid draped over the terrain under each
// listed object, drawn by the render pass after the sky dome and before the
// transparent chain. Nothing in this program lists an object, so the pass draws
// nothing; the shared grid buffers and texture are made on the first draw with a
// listed object. Main thread.

#include <cstdint>
#include <vector>

#include "engine/core/CoreTypes.h"

class CCamera;
class CGameObject;
class CXRef;

// One listed object, held by a weak reference: an entry whose object died is
// passed over. The two further words are not read by the pass.
struct SHighlightDecal {
    CXRef* object = nullptr;
    uint32_t data0 = 0, data1 = 0;
};
extern std::vector<SHighlightDecal> HighlightDecals;

// Lists an object (null: nothing); ClearHighlightDecals empties the list.
void AddHighlightDecal(CGameObject* object);
void ClearHighlightDecals();

// The pass for one camera: for each listed object in view (its position, radius
// max(sx, sz) x 0.5), the grid under its scaled matrix, each point raised to the
// terrain height + 0.25, in technique 20 of the "Lights" effect with colour
// (0, 1, 0, 1), alpha blending and testing on and depth writes off.
void DrawHighlightDecals(CCamera* camera);
// The 81 grid points for an object's scaled world matrix (what the pass sends).
void ComputeHighlightPoints(const Matrix& scaledWorld, Vector4 out[81]);
// Device delete: the shared buffers and texture.
void ReleaseHighlightDecalResources();

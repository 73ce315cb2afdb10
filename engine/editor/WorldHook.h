#pragma once
// The optional world-physics hook. A physics engine linked with the program would
// install one object here; it then builds the height fields of terrain patches and
// takes the developer tool's test shots. Nothing in this program installs one, so
// every caller finds WorldHookObject null and skips its call. Main thread (and the
// level loader while the main thread waits).

#include <cstdint>

#include "engine/core/GameObject.h"

// The child of a height-field object (class flag CLASS_HEIGHT_FIELD_SHAPE) that
// answers the terrain height at a point of its patch.
class CHeightFieldShape : public CGameObject {
public:
    CHeightFieldShape() : CGameObject(0) {}
    uint32_t GetClassFlags() override { return CLASS_HEIGHT_FIELD_SHAPE; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // The height at a point given as its distance from the patch's +z edge and its
    // distance from the patch's -x edge, in world units.
    virtual float HeightAt(float fromPlusZEdge, float fromMinusXEdge) = 0;
};

class CWorldHook {
public:
    virtual ~CWorldHook() = default;
    // A height field over a patch: the corner at the patch's -x, +z edge, the
    // extent (width, maximum height, depth), and columns x rows heights, row by row
    // from the +z edge. The object returned (class flag CLASS_PHYSICS_ACTOR, with a
    // CHeightFieldShape child) becomes the patch's child; null: none.
    virtual CGameObject* CreateHeightField(const Vector3& origin, const Vector3& extent, int columns,
                                           int rows, const float* heights) = 0;
    // The developer tool's call: a matrix, four vectors and an operation number.
    virtual int Forward(const Matrix& matrix, const Vector3 vectors[4], int operation) = 0;
};

// Null in this program.
extern CWorldHook* WorldHookObject;

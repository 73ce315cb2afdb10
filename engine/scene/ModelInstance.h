#pragma once
// CModelInstance: one OBJ mesh (Mesh.h) placed in the scene with the world matrix
// and a per-axis draw scale (the draw matrix, diag(sx, sy, sz, 1)). It culls itself
// against the camera, goes to the transparent pass when its material's alpha is
// below 1, draws into the shadow map, answers ray picks, moves under the editor
// and writes itself into a saved scene. Base of lights, placed sounds, waypoints
// and the sky dome. Instances keep their own list in creation order. Main thread
// (or the level loader while the main thread waits).

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"

struct SMesh;

// The techniques of lit meshes (rows of the technique table).
enum : int {
    TECHNIQUE_MESH_DEFAULT = 16,
    TECHNIQUE_MESH_WITH_SHADOWS = 17,
    TECHNIQUE_GLOW_MESH = 19,
    TECHNIQUE_MESH_SHADOW_MAP = 21,
    TECHNIQUE_SKY_DOME = 23,
};

class CModelInstance : public CGameObject {
public:
    // Takes a reference to the mesh of that name (parsed on first use).
    CModelInstance(uint32_t constructionFlags, const Matrix& matrix, const char* meshFile, float sx, float sy,
                   float sz, int savedWithScene);
    ~CModelInstance() override;  // unlinks and drops the mesh reference

    // Turns about y by yaw, adds dy to the height, tells the parent.
    void AdjustYawAndHeight(float yaw, float dy) override;
    // The distance along the unit ray to the instance's centre when the ray passes
    // within its radius; NO_HIT_DISTANCE otherwise.
    float IntersectRay(const Vector3& origin, const Vector3& direction) override;
    void DeleteDeviceObjects() override;
    void SetPositionXZ(float x, float z) override;  // and tells the parent
    void FrameMove() override {}
    float GetRadius() override;  // the mesh's radius x sx; 0 without a mesh
    uint32_t GetObjectType() override { return MODEL_INSTANCE; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself
    // Frustum cull, then the transparent chain (alpha below 1) or the lit draw.
    void Render(CCamera* camera) override;
    void RenderToShadowMap(CCamera* camera) override;
    void RenderTransparent(CCamera* camera, int value) override;
    void RestoreDeviceObjects() override;
    // "ModelInstance" with "Matrix", "ScalingFactor" and "FileTitle" (only when
    // saved with the scene).
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    // "matLightWorldViewProj" on the Lights effect: draw x world x the camera's
    // light view-projection.
    void SetLightWorldViewProj(CCamera* camera);
    // The mesh's file name ("" without a mesh).
    const std::string& MeshName() const;

    CModelInstance* m_InstancePrev = nullptr;
    CModelInstance* m_InstanceNext = nullptr;
    SMesh* m_Mesh = nullptr;
    int32_t m_SavedWithScene = 0;

    static CModelInstance* s_First;
    static CModelInstance* s_Last;
};

// The ray test of model instances: the distance t from the origin to the centre,
// when the point origin + t x direction lies within radius of the centre.
float IntersectSphereRay(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius);

// The scene element "ModelInstance": construction flags 3, the draw scale,
// saved with the scene.
void CreateSceneModelInstance(const Matrix& matrix, const char* meshFile, const Vector3& scale);

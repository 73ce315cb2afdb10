/*
 * Draws one placed copy of a mesh that other instances may share. Scale and placement stay in
 * separate matrices: every transform is built as m_DrawMatrix, then m_World, and culling, picking
 * and light choice all use one sphere around the world translation. Render either draws at once or
 * hands the instance to the camera's transparent chain, while RenderToShadowMap is a separate
 * depth pass. The mesh reference taken in the constructor is held until the destructor.
 */
#include "engine/scene/ModelInstance.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/Device.h"
#include "engine/core/LinkedList.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Mesh.h"

CModelInstance* CModelInstance::s_First = nullptr;
CModelInstance* CModelInstance::s_Last = nullptr;

using InstanceList = LinkedList<CModelInstance, &CModelInstance::m_InstancePrev, &CModelInstance::m_InstanceNext>;

CModelInstance::CModelInstance(uint32_t constructionFlags, const Matrix& matrix, const char* meshFile, float sx,
                               float sy, float sz, int savedWithScene)
    : CGameObject(constructionFlags), m_SavedWithScene(savedWithScene) {
    InstanceList::Append(s_First, s_Last, this);
    m_World = matrix;
    // A file that cannot be opened still yields a mesh, only an empty one with radius 0.
    m_Mesh = LoadMesh(meshFile);
    // Pure scaling, so GetRadius and SaveToXML can read the factors straight off the diagonal.
    m_DrawMatrix = MatrixScaling(sx, sy, sz);
}

CModelInstance::~CModelInstance() {
    InstanceList::Unlink(s_First, s_Last, this);
    ReleaseMesh(m_Mesh);
    m_Mesh = nullptr;
}

const std::string& CModelInstance::MeshName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return m_Mesh ? m_Mesh->m_Name : none;
}

void CModelInstance::AdjustYawAndHeight(float yaw, float dy) {
    RotateMatrix(&m_World, 0, yaw, 0);
    // Row 3 of the matrix holds the translation. The parent is told last, so it sees the finished
    // matrix.
    m_World.m[3][1] += dy;
    if (m_Parent) m_Parent->OnChildChanged(this);
}

float IntersectSphereRay(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius) {
    // The direction must have unit length, since t serves as a distance. From the origin along
    // (0,0,1) to a centre at (3,0,4), t is 5, the probe point is (0,0,5) and the gap is about
    // 3.16, so a radius of 4 hits and 3 misses.
    float t = Length(centre - origin);
    Vector3 p = origin + direction * t;
    return radius >= Length(p - centre) ? t : NO_HIT_DISTANCE;
}

float CModelInstance::IntersectRay(const Vector3& origin, const Vector3& direction) {
    return IntersectSphereRay(origin, direction, Vec3FromTranslation(m_World), GetRadius());
}

void CModelInstance::DeleteDeviceObjects() {
    // Acts on the shared mesh, so other instances of it are affected too.
    if (m_Mesh) m_Mesh->DeleteDeviceObjects();
}

void CModelInstance::SetPositionXZ(float x, float z) {
    m_World.m[3][0] = x;
    m_World.m[3][2] = z;
    if (m_Parent) m_Parent->OnChildChanged(this);
}

float CModelInstance::GetRadius() {
    return m_Mesh ? m_Mesh->m_Radius * m_DrawMatrix.m[0][0] : 0.0f;
}

void CModelInstance::OnParentDeleted(CGameObject*) {
    // The object is gone after this; the destructor unlinks it and drops the mesh.
    delete this;
}

void CModelInstance::SetLightWorldViewProj(CCamera* camera) {
    if (!LightsEffect) return;
    // Vectors are rows, so the leftmost matrix applies first: scale, place, then project from the
    // light.
    Matrix m = m_DrawMatrix * m_World * camera->GetLightViewProj();
    if (FAILED(LightsEffect->SetMatrix("matLightWorldViewProj", &m.m[0][0])))
        CGameObject::SetMatrix("matLightWorldViewProj", E_FAIL);
}

void CModelInstance::Render(CCamera* camera) {
    if (!m_Mesh || !CCamera::IsSphereInFrustum(Vec3FromTranslation(m_World), camera, GetRadius())) return;
    if (m_Material.diffuse.a < 1.0f) {
        CCamera::AddToTransparentChain(this, camera);
        return;
    }
    // The effect is shared, so its constants must be set for this instance before Draw.
    if (AreShadowsEnabled()) SetLightWorldViewProj(camera);
    SetTransformConstants(m_DrawMatrix, camera, m_Material, m_World);
    if (ShaderMode == 0) SelectLights(Vec3FromTranslation(m_World), GetRadius());
    m_Mesh->Draw(TECHNIQUE_MESH_WITH_SHADOWS, false);
}

void CModelInstance::RenderToShadowMap(CCamera* camera) {
    if (!m_Mesh || !CCamera::IsSphereInShadowFrustum(Vec3FromTranslation(m_World), camera, GetRadius())) return;
    SetLightWorldViewProj(camera);
    m_Mesh->DrawDepth();
}

// No frustum test here, as Render culled the instance before chaining it.
void CModelInstance::RenderTransparent(CCamera* camera, int) {
    if (!m_Mesh) return;
    SetTransformConstants(m_DrawMatrix, camera, m_Material, m_World);
    m_Mesh->Draw(TECHNIQUE_MESH_DEFAULT, true);
}

void CModelInstance::RestoreDeviceObjects() {
    if (m_Mesh) m_Mesh->RestoreDeviceObjects();
}

void CModelInstance::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    if (!m_SavedWithScene) return;
    XMLNode e = CXMLDocument::AddElement(parent, "ModelInstance", nullptr);
    // Mirrors a copy, leaving the live world matrix untouched.
    Matrix m = m_World;
    MirrorMatrix(&m);
    CXMLDocument::SetFloats(e, "Matrix", 16, &m.m[0][0]);
    const float scale[3] = {m_DrawMatrix.m[0][0], m_DrawMatrix.m[1][1], m_DrawMatrix.m[2][2]};
    CXMLDocument::SetFloats(e, "ScalingFactor", 3, scale);
    CXMLDocument::SetAttribute(e, "FileTitle", MeshName().c_str());
}

void CreateSceneModelInstance(const Matrix& matrix, const char* meshFile, const Vector3& scale) {
    // The pointer is not kept here; the constructor links the instance into the static list.
    new CModelInstance(OBJECT_FRAME_MOVE | OBJECT_RENDER, matrix, meshFile, scale.x, scale.y, scale.z, 1);
}

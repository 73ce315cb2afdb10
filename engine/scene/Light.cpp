/*
 * Keeps the placed point lights and the scene-wide light, ambient and fog values, and turns both
 * into shader constants and scene XML. A CLight joins one static list when built and leaves it
 * when destroyed. That list's order, with inactive lights passed over, gives both the numbers from
 * SelectLightIndices and the array slots in SetLightArrayConstants, so the two must count alike.
 * For the visible bulb, Render works out the draw matrix and queues the light, and
 * RenderTransparent later draws with that matrix. LoadLighting and SaveLighting move the global
 * values from and to a scene's XML.
 */
#include "engine/scene/Light.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/Device.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Mesh.h"

CLight* CLight::s_First = nullptr;
CLight* CLight::s_Last = nullptr;

namespace {
using LightList = LinkedList<CLight, &CLight::m_LightPrev, &CLight::m_LightNext>;
constexpr float BULB_SCALE = 2.0f;
// Must not exceed the length of the out array that SelectLightIndices fills.
constexpr int MAX_SELECTED_LIGHTS = 5;
constexpr int MAX_SHADER_LIGHTS = 20;
}  // namespace

CLight::CLight(const Matrix& matrix, float range, float r, float g, float b, float a)
    : CModelInstance(OBJECT_RENDER, matrix, "LightBulb.obj", 1, 1, 1, 1), m_Range(range), m_Color{r, g, b, a} {
    LightList::Append(s_First, s_Last, this);
    m_DrawMatrix = MatrixScaling(BULB_SCALE, BULB_SCALE, BULB_SCALE);
}

CLight::~CLight() {
    LightList::Unlink(s_First, s_Last, this);
}

void CreateSceneLight(const Matrix& matrix, float range, const SColor& color) {
    new CLight(matrix, range, color.r, color.g, color.b, color.a);
}

void CLight::AdjustYawAndHeight(float, float dy) {
    // Row 3 of the world matrix holds the translation, so this moves the light along y only; the
    // yaw is ignored.
    if (DragLights) m_World.m[3][1] += dy;
}

float CLight::IntersectRay(const Vector3& origin, const Vector3& direction) {
    return ShowLights ? CModelInstance::IntersectRay(origin, direction) : NO_HIT_DISTANCE;
}

void CLight::SetPositionXZ(float x, float z) {
    if (DragLights && ShowLights) CModelInstance::SetPositionXZ(x, z);
}

void CLight::Render(CCamera* camera) {
    float glow = DragLights ? 0.5f : 0.0f;
    m_Material.emissive = {glow, glow, glow, m_Material.emissive.a};
    float scale = BULB_SCALE;
    // A selected bulb swings between scale 1.75 and 2.25, about once every 1.26 seconds (2 pi /
    // 5).
    if (IsSelected(this) && m_Timer) scale += 0.25f * std::sin(5.0f * m_Timer->GetRunningTime());
    m_DrawMatrix = MatrixScaling(scale, scale, scale);
    // Nothing is drawn here: the bulb is blended, so it waits in the camera's transparent chain
    // until RenderTransparent is called.
    if (ShowLights && CCamera::IsSphereInFrustum(Vec3FromTranslation(m_World), camera, GetRadius()))
        CCamera::AddToTransparentChain(this, camera);
}

void CLight::RenderToShadowMap(CCamera* camera) {
    if (!ShowLights || !m_Mesh) return;
    if (!CCamera::IsSphereInShadowFrustum(Vec3FromTranslation(m_World), camera, GetRadius())) return;
    // The light's transform has to be in place before the depth draw that uses it.
    SetLightWorldViewProj(camera);
    m_Mesh->DrawDepth();
}

void CLight::RenderTransparent(CCamera* camera, int) {
    if (!m_Mesh) return;
    SetTransformConstants(m_DrawMatrix, camera, m_Material, m_World);
    const float white[4] = {1, 1, 1, 0.75f};
    if (LightsEffect && FAILED(LightsEffect->SetVector("fColor", white))) CGameObject::SetVector("fColor", E_FAIL);
    // With depth writes off, the glow leaves no depth behind that could hide the plain mesh drawn
    // next at the same place. They go back on before that second draw, which also leaves the state
    // on for whatever is drawn later.
    SetRenderState(0, D3DRS_ZWRITEENABLE);
    m_Mesh->Draw(TECHNIQUE_GLOW_MESH, true);
    SetRenderState(1, D3DRS_ZWRITEENABLE);
    m_Mesh->Draw(TECHNIQUE_MESH_DEFAULT, false);
}

void CLight::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    if (!m_SavedWithScene) return;
    XMLNode e = CXMLDocument::AddElement(parent, "Light", nullptr);
    // A copy is mirrored, because MirrorMatrix works in place and the live light must not move.
    // This undoes the handedness conversion made when the scene was loaded.
    Matrix m = m_World;
    MirrorMatrix(&m);
    CXMLDocument::SetFloats(e, "Matrix", 16, &m.m[0][0]);
    CXMLDocument::SetFloats(e, "Range", 1, &m_Range);
    // Writes four floats starting at r, so r, g, b and a must stay adjacent and in this order in
    // SColor.
    CXMLDocument::SetFloats(e, "Color", 4, &m_Color.r);
}

// ---------------------------------------------------------------------------------
// Lighting

void ValidateLightMatrix(const Vector3& direction) {
    Vector3 d = direction;
    // Mended: a direction that is not a number would put NaN into every lit
    // shader constant; it counts as the zero vector.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) d = {};
    d = Normalize(d);
    // A horizontal vector at right angles to d: (0, 0, 1) gives (1, 0, 0). A vertical d such as
    // (0, -1, 0) gives length 0, which the test below reports.
    Vector3 right = Normalize(Vector3{d.z, 0, -d.x});
    Vector3 up = Normalize(Cross(right, d));
    if (Length(right) < 0.1f || Length(up) < 0.1f || Length(d) < 0.1f)
        ShowMessageBox(MB_OK, "An axis of the light matrix is not a unit vector.", nullptr, "Invalid Light Matrix");
    Matrix m;
    const Vector3 rows[3] = {right, up, d};
    for (int i = 0; i < 3; ++i) m.m[i][0] = rows[i].x, m.m[i][1] = rows[i].y, m.m[i][2] = rows[i].z, m.m[i][3] = 0;
    LightMatrix = m;
}

void LoadLighting(const XMLNode& element) {
    SceneAmbientColor = CXMLDocument::GetSColor(element, "AmbientColor", SColor{0.5f, 0.5f, 0.5f, 1});
    SceneDiffuseColor = CXMLDocument::GetSColor(element, "DiffuseColor", SColor{1, 1, 1, 1});
    FogEnabled = CXMLDocument::GetInt(element, "EnableFog", 1);
    ValidateLightMatrix(CXMLDocument::GetVec3(element, "LightDirection"));
    FogStart = CXMLDocument::GetFloat(element, "FogStart", 300.0f);
    if (CCamera* camera = CCamera::s_FirstCamera) {
        camera->m_Far = CXMLDocument::GetFloat(element, "FarClipPlane", 400.0f);
        // The projection depends on m_Far, so it is rebuilt as soon as the far plane changes.
        camera->UpdateProjection();
    }
    Vector3 fog = CXMLDocument::GetVec3(element, "FogColor");
    FogColor = {fog.x, fog.y, fog.z, 0};
}

void SaveLighting(CXMLDocument*, const XMLNode& parent) {
    XMLNode e = CXMLDocument::AddElement(parent, "Lighting", nullptr);
    CXMLDocument::SetFloats(e, "AmbientColor", 4, &SceneAmbientColor.r);
    CXMLDocument::SetFloats(e, "DiffuseColor", 4, &SceneDiffuseColor.r);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(FogEnabled));
    CXMLDocument::SetAttribute(e, "EnableFog", text);
    // The third row of LightMatrix is the direction after normalizing, so a loaded (0, 0, 2) is
    // saved as (0, 0, 1).
    CXMLDocument::SetFloats(e, "LightDirection", 3, &LightMatrix.m[2][0]);
    CXMLDocument::SetFloats(e, "FogStart", 1, &FogStart);
    float farPlane = CCamera::s_FirstCamera ? CCamera::s_FirstCamera->m_Far : 400.0f;
    CXMLDocument::SetFloats(e, "FarClipPlane", 1, &farPlane);
    CXMLDocument::SetFloats(e, "FogColor", 3, &FogColor.r);
}

int SelectLightIndices(const Vector3& centre, float radius, int32_t out[5]) {
    int count = 0, number = 0;
    // Stops at the first five lights in list order that reach the sphere; they are not sorted by
    // distance.
    for (CLight* l = CLight::s_First; l && count < MAX_SELECTED_LIGHTS; l = l->m_LightNext) {
        if (!l->m_Active) continue;
        Vector3 d = Vec3FromTranslation(l->m_World) - centre;
        float reach = radius + l->m_Range;
        // Comparing squares avoids a root. With radius 2 and range 10 the reach is 12, so a light
        // 11 away passes (121 < 144) and one exactly 12 away does not.
        if (Dot(d, d) < reach * reach) out[count++] = number;
        // Counts active lights whether or not they were chosen: for active, inactive, active the
        // numbers are 0 and 1, matching the slots of the shader arrays.
        ++number;
    }
    return count;
}

void SetLightArrayConstants(CGfxEffect* effect) {
    if (!effect) return;
    Vector4 positions[MAX_SHADER_LIGHTS], colors[MAX_SHADER_LIGHTS];
    float ranges[MAX_SHADER_LIGHTS] = {};
    int n = 0;
    for (CLight* l = CLight::s_First; l && n < MAX_SHADER_LIGHTS; l = l->m_LightNext) {
        if (!l->m_Active) continue;
        Vector3 p = Vec3FromTranslation(l->m_World);
        positions[n] = {p.x, p.y, p.z, 1};
        colors[n] = {l->m_Color.r * 10, l->m_Color.g * 10, l->m_Color.b * 10, l->m_Color.a * 10};
        ranges[n] = l->m_Range;
        ++n;
    }
    // Without an active light no array is set, and the effect keeps what it had.
    if (n == 0) return;
    if (FAILED(effect->SetVectorArray("vecLightPosition", &positions[0].x, uint32_t(n))))
        CGameObject::SetVectorArray("vecLightPosition", E_FAIL);
    if (FAILED(effect->SetVectorArray("vecLightColor", &colors[0].x, uint32_t(n))))
        CGameObject::SetVectorArray("vecLightColor", E_FAIL);
    if (FAILED(effect->SetFloatArray("fLightRange", ranges, uint32_t(n))))
        CGameObject::SetFloatArray("fLightRange", E_FAIL);
}

Vector4 FogConstant(float farPlane, float fogStart, bool enabled) {
    // A far plane of 0 or less counts as f = 0, which avoids the division.
    float f = farPlane > 0 ? fogStart / farPlane : 0;
    // Mended: fog starting at the far plane divided by zero (and beyond it gave a
    // negative factor that fogged everything nearer); such fog shows nowhere.
    if (!enabled || !(f < 1.0f) || !std::isfinite(f)) return {farPlane, 0, 0, 0};
    // Far 400 and start 300 give f = 0.75 and 1 / 0.25 = 4, so the result is (400, 4, 0.75, 0).
    return {farPlane, 1.0f / (1.0f - f), f, 0};
}

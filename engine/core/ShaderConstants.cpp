// The constants set on the core effects once per camera and before each lit
// object's draw, and the light selection for one object.
#include "engine/core/ShaderConstants.h"

#include <utility>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/XRef.h"
#include "engine/scene/Light.h"
#include "engine/scene/ShadowMap.h"

// A missing reference or target counts as 0. The cast is unchecked, so the reference must point at
// a CRamp.
static float RampValue(CXRef* ref) {
    CGameObject* target = ref ? ref->GetTarget() : nullptr;
    return target ? static_cast<CRamp*>(target)->GetValue() : 0.0f;
}

void SetCameraConstants(CCamera* c) {
    if (RHWEffect) {
        const float size[4] = {(float)BackBufferDesc.Width, (float)BackBufferDesc.Height, 0, 0};
        // When a set fails, the constant's name and E_FAIL go to the CGameObject function of the
        // same name, and the remaining constants are still set. The whole file follows this
        // pattern.
        if (FAILED(RHWEffect->SetVector("vecScreenSize", size)))
            CGameObject::SetVector("vecScreenSize", E_FAIL);
        if (FAILED(RHWEffect->SetFloat("fColorFactor", RampValue(ScreenFade))))
            CGameObject::SetFloat("fColorFactor", E_FAIL);
        if (FAILED(RHWEffect->SetFloat("fSepiaFactor", RampValue(SepiaFade))))
            CGameObject::SetFloat("fSepiaFactor", E_FAIL);
    }
    Matrix viewProj = c->GetViewProj();
    Vector3 dir = Vec3FromRow2(LightMatrix);
    const Vector4 light0 = {dir.x, dir.y, dir.z, 0};
    const Vector4 fog1 = FogConstant(c->m_Far, FogStart, FogEnabled != 0);
    const Vector4 fog2 = {FogColor.r, FogColor.g, FogColor.b, 0};
    // Starts as the camera's world matrix and has only its translation negated: a camera at (10,
    // 0, 5) gives (-10, 0, -5) with the rotation unchanged.
    Matrix billboard = c->m_World;
    billboard.m[3][0] = -billboard.m[3][0];
    billboard.m[3][1] = -billboard.m[3][1];
    billboard.m[3][2] = -billboard.m[3][2];
    auto set4 = [](CGfxEffect* e, const char* name, const Vector4& v) {
        if (FAILED(e->SetVector(name, &v.x))) CGameObject::SetVector(name, E_FAIL);
    };
    auto setM = [](CGfxEffect* e, const char* name, const Matrix& m) {
        if (FAILED(e->SetMatrix(name, &m.m[0][0]))) CGameObject::SetMatrix(name, E_FAIL);
    };
    // Either effect may be null and is then skipped, without keeping the other from its constants.
    for (CGfxEffect* e : {EMotionFXEffect, LightsEffect}) {
        if (!e) continue;
        setM(e, "matViewProj", viewProj);
        set4(e, "vecLightAndFog[0]", light0);
        set4(e, "vecLightAndFog[1]", fog1);
        set4(e, "vecLightAndFog[2]", fog2);
        int shadows = AreShadowsEnabled();
        // Set in both cases, so that a true from an earlier camera does not outlast the shadows.
        // The shadow values below are sent only while shadows are in use.
        if (FAILED(e->SetBool("bShadowMapping", shadows != 0))) CGameObject::SetInt("bShadowMapping", E_FAIL);
        if (shadows) {
            set4(e, "vecShadowCenter", {c->m_ShadowCentre.x, c->m_ShadowCentre.y, c->m_ShadowCentre.z, 1});
            // The far clip is the full depth of the shadow box, so a half extent of 50 gives 100.
            // The texel distance is one over the map size, 1/1024 for a size of 1024, and 0 for a
            // size of 0 to avoid the division.
            const std::pair<const char*, float> floats[] = {
                {"fShadowMapFarClip", 2 * c->m_ShadowHalfExtents.z},
                {"fShadowMapFrustumRadius", ShadowMapFrustumRadius},
                {"fShadowMapRimRadius", ShadowMapRimRadius},
                {"fShadowMapDepthBias", ShadowMapDepthBias},
                {"fTextelDistance", ShadowMapSize() ? 1.0f / float(ShadowMapSize()) : 0.0f}};
            for (const auto& [name, value] : floats)
                if (FAILED(e->SetFloat(name, value))) CGameObject::SetFloat(name, E_FAIL);
            setM(e, "matLightViewProj", c->m_LightViewProj);
        }
    }
    if (LightsEffect) setM(LightsEffect, "matCameraBillboard", billboard);
    // Particles get the fog and the matrices but not element 0, the light direction.
    if (ParticleEffect) {
        set4(ParticleEffect, "vecLightAndFog[1]", fog1);
        set4(ParticleEffect, "vecLightAndFog[2]", fog2);
        setM(ParticleEffect, "matViewProj", viewProj);
        setM(ParticleEffect, "matCameraBillboard", billboard);
    }
    // ShaderMode 0 only: the point lights and the eye point.
    if (ShaderMode == 0) {
        SetLightArrayConstants(EMotionFXEffect);
        SetLightArrayConstants(LightsEffect);
        Vector3 eye = Vec3FromTranslation(c->m_World);
        // The fourth component is set to 1 here for all three effects.
        const Vector4 eyePoint = {eye.x, eye.y, eye.z, 1.0f};
        for (CGfxEffect* e : {EMotionFXEffect, LightsEffect, ShaderBaseEffect})
            if (e) set4(e, "vecEyePointAndSpecularPower", eyePoint);
    }
}

void SetTransformConstants(const Matrix& a, CCamera* c, const SMaterial& mat, const Matrix& b) {
    if (!LightsEffect) return;
    // Matrices multiply from left to right: a acts first, then b, then the view and the
    // projection. Swapping a and b changes the result.
    Matrix world = a * b;
    Matrix worldView = world * c->m_View;
    // The shader array's order is world, world-view, world-view-projection. The three are passed
    // as one run of floats, so Matrix must hold its 16 floats and nothing else.
    const Matrix transforms[3] = {world, worldView, worldView * c->m_Projection};
    if (FAILED(LightsEffect->SetMatrixArray("matTransform", &transforms[0].m[0][0], 3)))
        CGameObject::SetMatrixArray("matTransform", E_FAIL);
    // ShaderMode 1 replaces the scene's ambient colour with half grey, so a material ambient of
    // 0.8 becomes 0.4.
    SColor ambient = ShaderMode == 1 ? SColor{0.5f, 0.5f, 0.5f, 1} : SceneAmbientColor;
    // In order: ambient lit by the scene, diffuse lit by the scene, plain diffuse, emissive. Both
    // diffuse entries keep the material's own alpha, unscaled.
    const Vector4 materials[4] = {
        {mat.ambient.r * ambient.r, mat.ambient.g * ambient.g, mat.ambient.b * ambient.b, 0},
        {mat.diffuse.r * SceneDiffuseColor.r, mat.diffuse.g * SceneDiffuseColor.g,
         mat.diffuse.b * SceneDiffuseColor.b, mat.diffuse.a},
        {mat.diffuse.r, mat.diffuse.g, mat.diffuse.b, mat.diffuse.a},
        {mat.emissive.r, mat.emissive.g, mat.emissive.b, mat.emissive.a}};
    if (FAILED(LightsEffect->SetVectorArray("vecMaterials", &materials[0].x, 4)))
        CGameObject::SetVectorArray("vecMaterials", E_FAIL);
}

void SelectLights(const Vector3& centre, float radius) {
    if (!LightsEffect) return;
    // Zeroed because all five slots are sent whatever the count; nLights tells the shader how many
    // are in use.
    int32_t indices[5] = {};
    int32_t count = SelectLightIndices(centre, radius, indices);
    if (FAILED(LightsEffect->SetIntArray("nLightIndices", indices, 5))) CGameObject::SetIntArray("nLightIndices", E_FAIL);
    if (FAILED(LightsEffect->SetInt("nLights", count))) CGameObject::SetInt("nLights", E_FAIL);
}

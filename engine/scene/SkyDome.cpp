/*
 * Holds the level's single sky dome and draws it around whichever camera is passed in. The
 * constructor registers the object in a global, which creation checks first and the render pass
 * draws through. Each draw rebuilds scale and position from the camera; only the slow turn
 * accumulates in the world matrix.
 */
#include "engine/scene/SkyDome.h"

#include "engine/core/Camera.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/Device.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Mesh.h"

CSkyDome* SkyDome = nullptr;

CSkyDome::CSkyDome(const char* meshFile, const Matrix& matrix, int rotate, int mirror)
    : CModelInstance(0, matrix, meshFile, 1, 1, 1, 1), m_Rotate(rotate), m_Mirror(mirror) {
    SkyDome = this;
}

CSkyDome::~CSkyDome() {
    // The test keeps a dome that registered later from being unhooked when an older one dies.
    if (SkyDome == this) SkyDome = nullptr;
}

void CreateSkyDome(const XMLNode& node) {
    if (SkyDome) return;
    // Mended: a node without "FileTitle" names no file; the Windows build read
    // the mesh from a null name. Here it is the empty name, which the mesh
    // reader refuses with its can't-find box.
    std::string file = CXMLDocument::GetString(node, "FileTitle", "");
    new CSkyDome(file.c_str(), Matrix::Identity(), CXMLDocument::GetInt(node, "Rotate", 0),
                 CXMLDocument::GetInt(node, "Mirror", 0));
}

void CSkyDome::Draw(CCamera* camera) {
    SetRenderState(D3DFILL_SOLID, D3DRS_FILLMODE);
    float s = 0.95f * camera->m_Far;
    m_DrawMatrix = MatrixScaling(s, s, s);
    if (m_Rotate && m_Timer) RotateMatrixAxes(&m_World, 0, 0.025f * m_Timer->GetFrameDelta(), 0);
    Vector3 eye = Vec3FromTranslation(camera->m_World);
    // The position is written after the turn, so nothing the turn did to the old translation
    // survives.
    m_World.m[3][0] = eye.x, m_World.m[3][1] = eye.y, m_World.m[3][2] = eye.z;
    // The camera is inside the mesh, so the opposite winding is culled from the usual; the
    // counter-clockwise setting is put back at the end for later draws.
    SetRenderState(D3DCULL_CW, D3DRS_CULLMODE);
    auto draw = [&](const Matrix& world) {
        if (!LightsEffect || !m_Mesh) return;
        Matrix m = m_DrawMatrix * world * camera->GetViewProj();
        if (FAILED(LightsEffect->SetMatrix("matTransform[2]", &m.m[0][0])))
            CGameObject::SetMatrix("matTransform[2]", E_FAIL);
        m_Mesh->Draw(TECHNIQUE_SKY_DOME, false);
    };
    draw(m_World);
    if (m_Mirror) {
        // The half turn is applied to a copy, so the accumulated rotation in m_World is not
        // disturbed.
        Matrix turned = m_World;
        RotateMatrixAxes(&turned, 3.14159265f, 0, 0);
        draw(turned);
    }
    SetRenderState(D3DCULL_CCW, D3DRS_CULLMODE);
    SetRenderState(WireframeMode ? D3DFILL_WIREFRAME : D3DFILL_SOLID, D3DRS_FILLMODE);
}

void DrawSkyDome(CCamera* camera) {
    if (SkyDome) SkyDome->Draw(camera);
}

// The camera controllers a player drives through their tools: first person and
// third person.
#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Tool.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/TerrainPatch.h"

namespace {
constexpr float GRAVITY = 30;       // units per second squared
constexpr float EYE_HEIGHT = 5;     // above the ground
constexpr float MIN_CLEARANCE = 2;  // of the third-person eye above the ground
}  // namespace

CCCFirstPerson::CCCFirstPerson(CCamera* camera, CGameObject* target) : CCameraController(0, camera, target) {
    m_ControllerMatrix = BuildLookAtMatrix(Vector3{}, Vector3{0, 0, -1});
    CreateTool(SToolRequest{TOOL_CC_FIRST_PERSON, this});
}

void CCCFirstPerson::ComputeMatrix(Matrix* out) {
    float dt = FrameDelta();
    m_VerticalSpeed -= GRAVITY * dt;  // and keeps falling while on the ground
    m_Height = std::max(m_Height + m_VerticalSpeed * dt, 0.0f);
    m_ControllerMatrix.m[3][1] =
        GetTerrainHeight(m_ControllerMatrix.m[3][0], m_ControllerMatrix.m[3][2]) + m_Height + EYE_HEIGHT;
    *out = m_ControllerMatrix;
}

CCCThirdPerson::CCCThirdPerson(CCamera* camera, CGameObject* target) : CCameraController(0, camera, target) {
    CreateTool(SToolRequest{TOOL_CC_THIRD_PERSON, this});
}

void CCCThirdPerson::ComputeMatrix(Matrix* out) {
    CGameObject* target = Target();
    if (!target) {
        *out = m_ControllerMatrix;
        return;
    }
    Vector3 aim = Vec3FromTranslation(target->m_World) + Vector3{0, target->GetRadius(), 0};
    Vector3 eye = aim + Vec3FromRow2(m_ControllerMatrix) * m_Distance;
    eye.y = std::max(eye.y, GetTerrainHeight(eye.x, eye.z) + MIN_CLEARANCE);
    *out = BuildLookAtMatrix(eye, aim);
}

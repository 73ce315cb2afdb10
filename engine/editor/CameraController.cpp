// The controller base and the factory of the camera modes.
#include "engine/editor/CameraController.h"

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"

CCameraController::CCameraController(uint32_t constructionFlags, CCamera* camera, CGameObject* target)
    : CGameObject(constructionFlags) {
    // The timer may be missing, so every read of it in this class falls back to 0.
    m_Timer = FindTimer(CAMERA_CONTROLLER_TIMER);
    // CCCPointToPoint measures its flight from this moment.
    m_CreationTime = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    m_ControllerMatrix = BuildLookAtMatrix(Vector3{}, Vector3{0, 0, 1});
    // The parent is the first argument and the child the second, so the chain runs target,
    // controller, camera, the order Target() and Camera() rely on.
    if (camera) AddToChildChain(camera, this);
    if (target) AddToChildChain(this, target);
}

void CCameraController::OnParentDeleted(CGameObject*) {
    delete this;
}

// The controller leaves its old parent first, so it is never linked under two at once; with a null
// target it stays out of the chain.
void CCameraController::AttachTarget(CGameObject* target) {
    RemoveFromChildChain(this);
    if (target) AddToChildChain(this, target);
}

void CCameraController::ComputeMatrix(Matrix* out) {
    *out = m_World;
}

CCamera* CCameraController::Camera() const {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == CAMERA) return static_cast<CCamera*>(c);
    return nullptr;
}

float CCameraController::Now() const {
    return m_Timer ? m_Timer->GetRunningTime() : 0.0f;
}

float CCameraController::FrameDelta() const {
    return m_Timer ? m_Timer->GetFrameDelta() : 0.0f;
}

// The new object is not returned or stored here: its constructor links it into the object chain
// through the camera and the target. Point-to-point copies both matrices, so later movement of a
// or b does not bend the flight.
bool CreateCameraController(CCamera* camera, CGameObject* target, int mode, CGameObject* a, CGameObject* b) {
    switch (mode) {
        case CC_LOOK_AT:
            new CCCLookAt(camera, target);
            return true;
        case CC_TRACKING:
            new CCCTracking(camera, target);
            return true;
        case CC_POINT_TO_POINT:
            if (a && b) new CCCPointToPoint(camera, a->m_World, b->m_World);
            return true;
        case CC_TOP_VIEW:
            new CCCTopView(camera, target);
            return true;
        case CC_FIRST_PERSON:
            new CCCFirstPerson(camera, target);
            return true;
        case CC_THIRD_PERSON:
            new CCCThirdPerson(camera, target);
            return true;
        default:
            return false;
    }
}

/*
 * Steers a first-person camera from keys, buttons and the mouse. HandleAction keeps walking and
 * strafing as two held inputs, and FrameMove turns them into a step each frame, so the distance
 * covered depends on time and not on how many events arrive. Looking needs no stored state: each
 * mouse event turns the camera's controller matrix at once. All of it does nothing while the
 * parent is not a first-person controller.
 */
#include "engine/editor/ToolCCFirstPerson.h"

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/editor/CameraController.h"

CToolCCFirstPerson::CToolCCFirstPerson(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    AddKeyMapBindings({{CC_ACTION_STRAFE_LEFT, KEY_FPS_MOVE_LEFT_KM},
                       {CC_ACTION_STRAFE_RIGHT, KEY_FPS_MOVE_RIGHT_KM},
                       {CC_ACTION_FORWARD, KEY_FPS_MOVE_FORWARD_KM},
                       {CC_ACTION_BACK, KEY_FPS_MOVE_BACK_KM},
                       {CC_ACTION_PRIMARY, KEY_FPS_PRIMARY_FIRE_KM},
                       {CC_ACTION_SECONDARY, KEY_FPS_SECONDARY_FIRE_KM},
                       {CC_ACTION_JUMP, KEY_FPS_JUMP_KM}});
    AddBinding(CC_ACTION_LOOK, INPUT_CODE_MOUSE_MOVE, 0);
}

CCCFirstPerson* CToolCCFirstPerson::Controller() const {
    return AsObjectType<CCCFirstPerson>(m_Parent, CC_FIRST_PERSON);
}

int CToolCCFirstPerson::HandleAction(int32_t action, const SInputEvent& event) {
    CCCFirstPerson* controller = Controller();
    if (!controller) return 0;
    const bool press = event.kind == INPUT_KIND_DOWN;
    // A release keeps the input while the opposite key is still down.
    auto axis = [press](float* input, float value, int opposite) {
        // Stores a state, not a step: the value stays until a later event changes it, and
        // FrameMove reads it every frame in between.
        if (press)
            *input = value;
        else if (!IsKeyPressed(opposite))
            *input = 0;
    };
    switch (action) {
        case CC_ACTION_FORWARD:
            axis(&m_Forward, -1, KEY_FPS_MOVE_BACK_KM);
            return 0;
        case CC_ACTION_BACK:
            axis(&m_Forward, 1, KEY_FPS_MOVE_FORWARD_KM);
            return 0;
        case CC_ACTION_STRAFE_LEFT:
            axis(&m_Strafe, -1, KEY_FPS_MOVE_RIGHT_KM);
            return 0;
        case CC_ACTION_STRAFE_RIGHT:
            axis(&m_Strafe, 1, KEY_FPS_MOVE_LEFT_KM);
            return 0;
        case CC_ACTION_LOOK:
            if (CCamera* camera = controller->Camera()) {
                Matrix m = camera->GetControllerMatrix();
                // The two angles come from one event and go in separately, dy first. A dy of 100
                // gives -0.35 radians and a dx of 100 gives 0.35.
                RotateMatrixAxes(&m, -float(event.dy) * CC_LOOK_RATE, 0, 0);
                RotateMatrix(&m, 0, float(event.dx) * CC_LOOK_RATE, 0);
                camera->SetControllerMatrix(m);
            }
            return 1;
        case CC_ACTION_PRIMARY:
            m_PrimaryHeld = press;
            return 1;
        case CC_ACTION_SECONDARY:
            m_SecondaryHeld = press;
            return 1;
        case CC_ACTION_JUMP:
            // The exact test for height 0 means a jump cannot be started again in mid-air.
            if (controller->m_Height == 0) controller->m_VerticalSpeed = 30;
            return 1;
        default:
            return 0;
    }
}

void CToolCCFirstPerson::FrameMove() {
    CCCFirstPerson* controller = Controller();
    if (!controller || (m_Strafe == 0 && m_Forward == 0) || !controller->Camera()) return;
    // Mended: the step follows the frame's time (the Windows build moved one unit
    // a frame, so the speed followed the frame rate); 60 units a second is that
    // step at the 60 frames a second the game presents.
    float step = FIRST_PERSON_SPEED * (m_Timer ? m_Timer->GetFrameDelta() : 0.0f);
    Matrix m = controller->m_ControllerMatrix;
    // Row 2 points backward and row 0 to the right, so an m_Forward of -1 walks ahead. With a
    // frame of 1/60 second the step is 60 / 60 = 1 unit.
    Vector3 p = Vec3FromTranslation(m) + (Vec3FromRow2(m) * m_Forward + Vec3FromRow0(m) * m_Strafe) * step;
    // Only the translation row is replaced, so walking leaves the look direction as it was.
    m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z;
    controller->SetControllerMatrix(m);
}

void CreateToolCCFirstPerson(const SToolRequest& request) {
    new CToolCCFirstPerson(request.owner);
}

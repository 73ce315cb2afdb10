#pragma once
// Camera controllers: objects between a camera and the thing it follows that
// compute the camera's world matrix every frame (the camera view update asks
// ComputeMatrix of a camera whose parent is a controller). The followed object
// (the target) is the controller's parent and the camera its child; a controller
// without a target is a top-level object. Six kinds: look-at, tracking,
// point-to-point, top view, first person and third person; the last two make an
// input tool for themselves (ToolCCFirstPerson.h, ToolCCThirdPerson.h). Only
// CCamera::SetCameraMode makes controllers, through CreateCameraController.
// Controllers run on the camera-controller timer (id 2). Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

class CCamera;
class CXRef;

// The engine's default vertical field of view (radians).
constexpr float DEFAULT_FIELD_OF_VIEW = 0.8726646f;

class CCameraController : public CGameObject {
public:
    // The camera becomes the controller's child and the controller the target's
    // child (each only when given); bound to timer 2; the controller matrix a
    // viewer at the origin facing +z.
    CCameraController(uint32_t constructionFlags, CCamera* camera, CGameObject* target);
    uint32_t GetObjectType() override { return CAMERA_CONTROLLER_CLASS; }
    uint32_t GetClassFlags() override { return CLASS_CAMERA_CONTROLLER; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself

    // The controller's own operations, in slot order.
    // Leaves the current parent and becomes a child of the new target.
    virtual void AttachTarget(CGameObject* target);
    virtual void Reserved40() {}
    virtual void NextView() {}
    // The camera's matrix for this frame; the base answers its world matrix.
    virtual void ComputeMatrix(Matrix* out);
    virtual void SetControllerMatrix(const Matrix& matrix) { m_ControllerMatrix = matrix; }

    // The first camera child, or null.
    CCamera* Camera() const;
    // The target: the parent, or null.
    CGameObject* Target() const { return m_Parent; }
    float Now() const;         // the controller timer's running time
    float FrameDelta() const;  // its step this frame

    Matrix m_ControllerMatrix;
};

class CCCLookAt : public CCameraController {
public:
    CCCLookAt(CCamera* camera, CGameObject* target);  // picks the first viewpoint
    uint32_t GetObjectType() override { return CC_LOOK_AT; }
    // The camera's field of view back to the default when the camera leaves.
    void OnChildChanged(CGameObject* child) override;
    // A new viewpoint once the target is 60 units away or 5 seconds have passed;
    // looks at the target raised by 1.25 and narrows the camera's field of view.
    void ComputeMatrix(Matrix* out) override;
    // A random place about the target in its own axes.
    void PickViewpoint();

    float m_LastPick = 0;
};

class CCCTracking : public CCameraController {
public:
    CCCTracking(CCamera* camera, CGameObject* target);  // on the frame-move list
    ~CCCTracking() override;
    uint32_t GetObjectType() override { return CC_TRACKING; }
    // Follows the target looking at the looked-at object within 60 units; without
    // both, or farther, it removes itself with the "CC_FIXED_CHASE" box.
    void FrameMove() override;
    void ComputeMatrix(Matrix* out) override { *out = m_Output; }

    CXRef* m_LookAt = nullptr;  // nothing sets it in this program
    Matrix m_Output;
};

class CCCPointToPoint : public CCameraController {
public:
    // Flies from start to end: position eased over the duration, heading and
    // pitch turned frame by frame.
    CCCPointToPoint(CCamera* camera, const Matrix& start, const Matrix& end);
    uint32_t GetObjectType() override { return CC_POINT_TO_POINT; }
    void ComputeMatrix(Matrix* out) override;

    Matrix m_Start, m_End;
    Vector3 m_PositionDelta;
    float m_YawDelta = 0, m_PitchDelta = 0;
    float m_Duration = 0;  // min(sqrt(|delta| / 20) + 0.5, 1) seconds
};
// Heading atan2(z, x) of the matrix's z axis and its pitch asin(y).
float MatrixHeading(const Matrix& m);
float MatrixPitch(const Matrix& m);

class CCCTopView : public CCameraController {
public:
    CCCTopView(CCamera* camera, CGameObject* target);
    uint32_t GetObjectType() override { return CC_TOP_VIEW; }
    // Half a second's eased move to the next of the three presets.
    void NextView() override;
    void ComputeMatrix(Matrix* out) override;

    float m_TransitionStart = 0;
    Vector3 m_FromOffset, m_ToOffset, m_Offset;
    float m_FromTilt = 0, m_ToTilt = 0, m_Tilt = 0;

    // The presets (up, back, tilt) and the index shared by every top view (1 at start).
    struct SPreset {
        float up, back, tilt;
    };
    static const SPreset Presets[3];
    static int s_Preset;
};

class CCCFirstPerson : public CCameraController {
public:
    CCCFirstPerson(CCamera* camera, CGameObject* target);  // and its tool
    uint32_t GetObjectType() override { return CC_FIRST_PERSON; }
    // Gravity on the height above the ground; the eye 5 units over the terrain.
    void ComputeMatrix(Matrix* out) override;

    float m_VerticalSpeed = 0;
    float m_Height = 0;  // above the ground
};

class CCCThirdPerson : public CCameraController {
public:
    CCCThirdPerson(CCamera* camera, CGameObject* target);  // and its tool
    uint32_t GetObjectType() override { return CC_THIRD_PERSON; }
    // Looks at the target from 45 units along the controller matrix's z axis,
    // never lower than 2 units over the terrain.
    void ComputeMatrix(Matrix* out) override;

    float m_Distance = 45;
};

// CCamera::SetCameraMode's factory: the controller of a camera mode (an object
// type of the six kinds) for the camera and the target; mode 30 flies from a's
// matrix to b's and needs both. False for any other mode (nothing made).
bool CreateCameraController(CCamera* camera, CGameObject* target, int mode, CGameObject* a, CGameObject* b);

// The camera controllers that need no input: look-at, tracking, point-to-point
// and top view.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/XRef.h"
#include "engine/editor/CameraController.h"
#include "platform/Random.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr float HALF_PI = 1.5707963f;

// Lies in [0, 1) as long as Rand() stays within 0 to 32767.
float RandomFraction() {
    return float(Rand()) / 32768.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Look-at

CCCLookAt::CCCLookAt(CCamera* camera, CGameObject* target) : CCameraController(0, camera, target) {
    PickViewpoint();
}

void CCCLookAt::PickViewpoint() {
    if (CGameObject* target = Target()) {
        // The rotation is copied along with the position, so the rows used below are the target's
        // own axes.
        m_World = target->m_World;
        // Drawn in this order: along z, along y, along x.
        float a = RandomFraction() * 14 - 7;
        float b = RandomFraction() * 10 - 3;
        // From -7 to -27 along x, so the viewpoint keeps to one side of the target and never lands
        // on it. With all three fractions at 0.5 the offsets are a = 0, b = 2 and c = -17.
        float c = -7 - RandomFraction() * 20;
        Vector3 p = Vec3FromTranslation(m_World) + Vec3FromRow2(m_World) * a + Vec3FromRow1(m_World) * b +
                    Vec3FromRow0(m_World) * c;
        m_World.m[3][0] = p.x, m_World.m[3][1] = p.y, m_World.m[3][2] = p.z;
    }
    // Restarted even without a target, when the old viewpoint stays.
    m_LastPick = Now();
}

void CCCLookAt::ComputeMatrix(Matrix* out) {
    CGameObject* target = Target();
    if (!target) {
        *out = m_World;
        return;
    }
    Vector3 toTarget = Vec3FromTranslation(target->m_World) - Vec3FromTranslation(m_World);
    // The squared distance is compared with 60 squared, which saves the root. A pick here also
    // resets m_LastPick, so the time test on the next line cannot pick a second time in the same
    // call.
    if (Dot(toTarget, toTarget) > 3600) PickViewpoint();
    if (Now() - m_LastPick > 5) PickViewpoint();
    // Read only after the possible picks, so a new viewpoint takes effect in this very frame.
    Vector3 eye = Vec3FromTranslation(m_World);
    Vector3 aim = Vec3FromTranslation(target->m_World) + Vector3{0, 1.25f, 0};
    *out = BuildLookAtMatrix(eye, aim);
    if (CCamera* camera = Camera()) {
        float d = Length(Vec3FromTranslation(target->m_World) - eye);
        camera->m_FieldOfView = std::max(DEFAULT_FIELD_OF_VIEW - d * 0.5f, DEFAULT_FIELD_OF_VIEW - 0.5f);
        camera->UpdateProjection();
    }
}

// ComputeMatrix writes into the camera's own field of view, so it has to be undone here or the
// narrowed view would outlast this controller. Null and children that are not cameras are ignored.
void CCCLookAt::OnChildChanged(CGameObject* child) {
    if (!child || child->GetObjectType() != CAMERA) return;
    auto* camera = static_cast<CCamera*>(child);
    camera->m_FieldOfView = DEFAULT_FIELD_OF_VIEW;
    camera->UpdateProjection();
}

// ---------------------------------------------------------------------------------
// Tracking

CCCTracking::CCCTracking(CCamera* camera, CGameObject* target)
    : CCameraController(OBJECT_FRAME_MOVE, camera, target) {}

// The controller owns the reference object; deleting null does nothing.
CCCTracking::~CCCTracking() {
    delete m_LookAt;
}

// Does the work once per frame move and leaves the result in m_Output, which ComputeMatrix merely
// hands out.
void CCCTracking::FrameMove() {
    CGameObject* target = Target();
    CGameObject* lookAt = XRefTarget(m_LookAt);
    if (target && target->m_Active && lookAt && lookAt->m_Active) {
        m_World = target->m_World;
        // Points from the looked-at object to the target, so adding it puts the eye 5 units behind
        // the target with both in line ahead.
        Vector3 v = Vec3FromTranslation(target->m_World) - Vec3FromTranslation(lookAt->m_World);
        float length = Length(v);
        if (length * length <= 3600) {
            // A quarter of the distance, held between 2 and 3: 4 units apart gives 2, 10 gives 2.5
            // and 40 gives 3.
            float h = std::clamp(0.25f * length, 2.0f, 3.0f);
            Vector3 p = Vec3FromTranslation(m_World) + Vec3FromRow1(m_World) * h + Normalize(v) * 5;
            m_World.m[3][0] = p.x, m_World.m[3][1] = p.y, m_World.m[3][2] = p.z;
            m_Output = BuildLookAtMatrix(p, Vec3FromTranslation(lookAt->m_World));
            return;
        }
    }
    if (CCamera* camera = Camera()) {
        Delete();
        RemoveFromChildChain(camera);
        ShowMessageBox(MB_OK, "CC_FIXED_CHASE", nullptr, "Error: Unrecognized Camera Mode");
    }
}

// ---------------------------------------------------------------------------------
// Point-to-point

float MatrixHeading(const Matrix& m) {
    return std::atan2(m.m[2][2], m.m[2][0]);
}

float MatrixPitch(const Matrix& m) {
    // Rounding can push the component slightly past 1, where asin would give NaN.
    return std::asin(std::clamp(m.m[2][1], -1.0f, 1.0f));
}

CCCPointToPoint::CCCPointToPoint(CCamera* camera, const Matrix& start, const Matrix& end)
    : CCameraController(0, camera, nullptr), m_Start(start), m_End(end) {
    m_World = start;
    m_YawDelta = MatrixHeading(start) - MatrixHeading(end);
    // Both headings lie within -PI to PI, so one correction is enough to turn the short way round:
    // 3 - (-3) = 6 becomes about -0.28.
    if (m_YawDelta > PI) m_YawDelta -= 2 * PI;
    if (m_YawDelta < -PI) m_YawDelta += 2 * PI;
    m_PitchDelta = MatrixPitch(start) - MatrixPitch(end);
    m_PositionDelta = Vec3FromTranslation(end) - Vec3FromTranslation(start);
    // At least half a second even for no distance, so the divisions by it in ComputeMatrix are
    // never by zero. A distance of 1.25 gives 0.25 + 0.5 = 0.75, and from 5 units on it stays at
    // 1.
    m_Duration = std::min(std::sqrt(Length(m_PositionDelta) / 20) + 0.5f, 1.0f);
}

// The position comes from the elapsed time alone, but the rotation adds this frame's share to
// m_World, so this must run once per frame for the turn to add up.
void CCCPointToPoint::ComputeMatrix(Matrix* out) {
    float dt = FrameDelta(), t = Now() - m_CreationTime;
    if (t < m_Duration) {
        // The cosine ease starts and stops gently: 0 at the start, about 0.15 after a quarter of
        // the time, 0.5 halfway and 1 at the end.
        Vector3 p =
            Vec3FromTranslation(m_Start) + m_PositionDelta * ((1 - std::cos(PI * t / m_Duration)) / 2);
        m_World.m[3][0] = p.x, m_World.m[3][1] = p.y, m_World.m[3][2] = p.z;
        RotateMatrix(&m_World, 0, dt / m_Duration * m_YawDelta, 0);
        RotateMatrixAxes(&m_World, dt / m_Duration * m_PitchDelta, 0, 0);
    } else {
        // The exact end matrix replaces what the summed rotation steps left over.
        m_World = m_End;
    }
    *out = m_World;
}

// ---------------------------------------------------------------------------------
// Top view

const CCCTopView::SPreset CCCTopView::Presets[3] = {{1.5f, 11, -0.45f}, {2.75f, 13, -0.55f}, {4, 15, -0.65f}};
int CCCTopView::s_Preset = 1;

CCCTopView::CCCTopView(CCamera* camera, CGameObject* target) : CCameraController(0, camera, target) {
    m_ControllerMatrix = BuildLookAtMatrix(Vector3{}, Vector3{0, 0, -1});
    const SPreset& p = Presets[s_Preset];
    // With start and end equal, ComputeMatrix gives the preset itself whatever m_TransitionStart
    // holds.
    m_FromOffset = m_ToOffset = m_Offset = Vector3{0, p.up, p.back};
    m_FromTilt = m_ToTilt = m_Tilt = p.tilt;
}

// The move starts from the current offset and tilt, not from the old preset, so a call in the
// middle of a move causes no jump. The index runs 1, 2, 0, 1.
void CCCTopView::NextView() {
    m_TransitionStart = Now();
    m_FromOffset = m_Offset;
    m_FromTilt = m_Tilt;
    s_Preset = (s_Preset + 1) % 3;
    const SPreset& p = Presets[s_Preset];
    m_ToOffset = Vector3{0, p.up, p.back};
    m_ToTilt = p.tilt;
}

void CCCTopView::ComputeMatrix(Matrix* out) {
    Matrix m = m_ControllerMatrix;
    if (CGameObject* target = Target()) {
        m = m * target->m_World;
        // Together with the quarter turn below this makes half a turn; without a target only the
        // one below applies.
        RotateMatrixAxes(&m, 0, HALF_PI, 0);
    }
    RotateMatrixAxes(&m, 0, HALF_PI, 0);
    // Doubling the seconds makes the move last half a second: after 0.25 s p is 0.5 and so is s,
    // and later p stays at 1.
    float p = std::min((Now() - m_TransitionStart) * 2, 1.0f);
    float s = std::min((1 - std::cos(PI * p)) / 2, 1.0f);
    m_Tilt = (1 - s) * m_FromTilt + s * m_ToTilt;
    // The tilt must come before the offset is transformed, since the offset is measured along the
    // tilted axes.
    RotateMatrixAxes(&m, m_Tilt, 0, 0);
    m_Offset = m_FromOffset * (1 - s) + m_ToOffset * s;
    // The point passes through the whole matrix, translation included, so the result already
    // contains the target's position and replaces the old translation.
    Vector3 at = Vec3TransformCoord(m_Offset, m);
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z;
    *out = m;
}

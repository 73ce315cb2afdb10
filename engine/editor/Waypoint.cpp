/*
 * Draws, picks and moves spline markers under two editor switches, ShowWaypoints and
 * DragWaypoints. While a switch forbids an operation the override returns without changing
 * anything, so the selection tool needs no test of its own. Construction and destruction keep the
 * static list from s_First to s_Last in step.
 */
#include "engine/editor/Waypoint.h"

#include <cmath>

#include "engine/core/InputTypes.h"
#include "engine/core/LinkedList.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"

CWaypoint* CWaypoint::s_First = nullptr;
CWaypoint* CWaypoint::s_Last = nullptr;

namespace {
using WaypointList = LinkedList<CWaypoint, &CWaypoint::m_WaypointPrev, &CWaypoint::m_WaypointNext>;
}

CWaypoint::CWaypoint(const Matrix& matrix, const char* name)
    : CModelInstance(OBJECT_RENDER, matrix, "Waypoint.obj", 1, 1, 1, 0), m_Name(name ? name : "") {
    WaypointList::Append(s_First, s_Last, this);
}

CWaypoint::~CWaypoint() {
    WaypointList::Unlink(s_First, s_Last, this);
    // Mended: the parent is told once this waypoint has left it (the Windows build
    // told it while the waypoint was still a child, so a spline losing its last
    // waypoint went on counting it and never deleted itself).
    RemoveFromChildChain(this);
}

void CWaypoint::AdjustYawAndHeight(float angle, float dy) {
    if (!DragWaypoints) return;
    // Shift is tested first, so Shift with Ctrl counts as Shift; dy is used only without either
    // key.
    if (CurrentModifierBits & INPUT_FLAG_SHIFT) {
        RotateMatrixAxes(&m_World, angle, 0, 0);
    } else if (CurrentModifierBits & INPUT_FLAG_CTRL) {
        RotateMatrixAxes(&m_World, 0, 0, angle);
    } else {
        RotateMatrixAxes(&m_World, 0, angle, 0);
        m_World.m[3][1] += dy;
    }
    // Told last, so the parent can read the finished matrix.
    if (m_Parent) m_Parent->OnChildChanged(this);
}

float CWaypoint::IntersectRay(const Vector3& origin, const Vector3& direction) {
    if (!ShowWaypoints) return NO_HIT_DISTANCE;
    return IntersectSphereRay(origin, direction, Vec3FromTranslation(m_World), GetRadius());
}

void CWaypoint::SetPositionXZ(float x, float z) {
    if (DragWaypoints && ShowWaypoints) CModelInstance::SetPositionXZ(x, z);
}

// The two values equal the largest drawn scale of a selected waypoint in Render, 1 + 0.25, and the
// fixed scale of the others.
float CWaypoint::GetRadius() {
    return IsSelected(this) ? 1.25f : 0.5f;
}

void CWaypoint::OnParentDeleted(CGameObject*) {
    delete this;
}

void CWaypoint::Render(CCamera* camera) {
    if (!ShowWaypoints) return;
    float running = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    // Swings between 0.75 and 1.25, one cycle per 2 pi / 5, about 1.26, of running time; without a
    // timer it stays at 1. The scale goes into m_DrawMatrix, leaving m_World as placed.
    float s = IsSelected(this) ? 1 + 0.25f * std::sin(5 * running) : 0.5f;
    m_DrawMatrix = MatrixScaling(s, s, s);
    float c = DragWaypoints ? 1.0f : 0.5f;
    SetMaterialColor(this, SColor{c, c, c, 1});
    CModelInstance::Render(camera);
}

void CWaypoint::RenderToShadowMap(CCamera* camera) {
    if (ShowWaypoints) CModelInstance::RenderToShadowMap(camera);
}

void CWaypoint::SaveToXML(CXMLDocument*, const XMLNode&) {}

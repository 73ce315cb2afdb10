#pragma once
// CWaypoint: a placed marker of a spline (Spline.h), the mesh "Waypoint.obj" with
// a full matrix, a name and its distance along the spline. Seen, picked and moved
// only while the editor's switches allow it ("ShowWaypoints", "DragWaypoints").
// Waypoints keep one list over all splines in creation order. Main thread (or the
// level loader while the main thread waits).

#include <cstdint>
#include <string>

#include "engine/scene/ModelInstance.h"

constexpr const char* UNNAMED_WAYPOINT = "Unnamed Waypoint";

class CWaypoint : public CModelInstance {
public:
    // Construction flag bit 1, "Waypoint.obj" at scale 1; appended to the list.
    CWaypoint(const Matrix& matrix, const char* name);
    // Leaves the list; detached first, so the spline counts only its remaining waypoints.
    ~CWaypoint() override;

    // While "DragWaypoints": with Shift about its own x axis, with Ctrl about its
    // own z axis, else about its own y axis and dy added to the height; the
    // parent hears of it.
    void AdjustYawAndHeight(float angle, float dy) override;
    // No hit while "ShowWaypoints" is off; else the model instance's sphere test
    // with GetRadius.
    float IntersectRay(const Vector3& origin, const Vector3& direction) override;
    // Only while "DragWaypoints" and "ShowWaypoints" are both on.
    void SetPositionXZ(float x, float z) override;
    float GetRadius() override;  // 1.25 while selected, else 0.5
    uint32_t GetObjectType() override { return WAYPOINT; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself
    // While "ShowWaypoints": pulses while selected, bright while draggable.
    void Render(CCamera* camera) override;
    void RenderToShadowMap(CCamera* camera) override;
    // Nothing: waypoints are saved with their spline's file.
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    std::string m_Name;
    float m_Distance = 0;  // along the spline from its first waypoint

    CWaypoint* m_WaypointPrev = nullptr;
    CWaypoint* m_WaypointNext = nullptr;
    static CWaypoint* s_First;
    static CWaypoint* s_Last;
};

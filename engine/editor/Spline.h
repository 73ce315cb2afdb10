#pragma once
// CSpline: a named, ordered chain of waypoints (its WAYPOINT children, Waypoint.h)
// drawn as a smooth line through them while "ShowSplines" is on. Each spline is
// one ".spl" file, "Splines\" + its name: root "Spline", one element per waypoint
// with "Matrix" (in the file's axes) and "Name". Splines keep their own list in
// creation order; the creation count picks each one's colour.
//
// Threads: Load runs on the level loader while the main thread waits; the line
// buffer is made on the main thread (the first FrameMove).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

struct SVertexBuffer;
class CWaypoint;

// Samples of each pair of neighbouring waypoints.
constexpr int SPLINE_SAMPLES_PER_PAIR = 30;

class CSpline : public CGameObject {
public:
    // Construction flags 3, no parent; joins the list, takes the next colour.
    explicit CSpline(const char* name);
    ~CSpline() override;  // leaves the list, frees the samples and the line buffer

    // A waypoint child changed: the line is rebuilt at the next FrameMove; the
    // last waypoint gone, the spline asks for its own delete.
    void OnChildChanged(CGameObject* child) override;
    void DeleteDeviceObjects() override;  // the line buffer
    void FrameMove() override;            // rebuilds a changed line
    uint32_t GetObjectType() override { return SPLINE; }
    // While "ShowSplines", with two waypoints or more: the line strip in the colour.
    void Render(CCamera* camera) override;
    // With two waypoints or more and no line buffer: samples and the buffer.
    void RestoreDeviceObjects() override;
    // A "Spline" element naming the file, and the file itself (SaveSplineFile).
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    // Reads "Splines\" + name; a spline of that name already loaded is destroyed
    // first. Null, after the "Can't open" box, when the file cannot be read, or
    // after a logged error when the name would leave the Splines folder. A file
    // without waypoints gives a spline that asks for its own delete at once.
    static CSpline* Load(const char* name);
    // Writes the spline's file; false (with a logged error) when it cannot.
    bool SaveSplineFile();
    // A new waypoint ("Unnamed Waypoint", the selected object's matrix) placed in
    // the chain right after the editor's selected object: one step beyond it when
    // it is the last, half way to the next one otherwise. Null when nothing is
    // selected.
    static CWaypoint* AddWaypointAfterSelection(CSpline* spline);

    // The waypoint children in order.
    std::vector<CWaypoint*> Waypoints() const;
    // Samples, straight-line distances and the length from the waypoints.
    void Sample();

    std::string m_Name;
    SVertexBuffer* m_LineBuffer = nullptr;  // "Spline", (n - 1) x 30 vertices of 16 bytes
    std::vector<Vector4> m_Samples;         // (x, y, z, i), i the sample's number in its pair
    float m_Length = 0;
    SColor m_Color;
    int32_t m_Dirty = 0;

    CSpline* m_SplinePrev = nullptr;
    CSpline* m_SplineNext = nullptr;
    static CSpline* s_First;
    static CSpline* s_Last;
    static uint32_t s_CreationCount;  // never decremented
};

// The spline colour of a creation count: red, yellow, magenta, white, green,
// blue, cyan, then again.
SColor SplineColor(uint32_t creationCount);
// The first spline whose name equals this one ignoring case, or null.
CSpline* FindSplineByName(const char* name);
// Between the spline files' axes and the engine's: mirrored, then turned about
// its own y axis by -pi/2. Applied twice it gives back the matrix.
void ConvertSplineAxes(Matrix* matrix);
// True when a spline name stays inside the Splines folder.
bool IsValidSplineName(const char* name);

// The scene element "Spline".
void LoadSpline(const char* fileTitle);

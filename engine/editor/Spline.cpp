/*
 * Keeps the editor's splines: curves through waypoint objects that hang under a spline as
 * children, in child-chain order. Load reads an XML file into such children and SaveSplineFile
 * writes them back, both converting the matrices' axes. A changed child marks the spline dirty;
 * the next FrameMove frees the vertex buffer and has RestoreDeviceObjects refill it from Sample,
 * which also sets the waypoints' distances. Render draws that buffer as a line strip. Live splines
 * are linked in one static list, which FindSplineByName searches.
 */
#include "engine/editor/Spline.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/VertexBuffer.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/Waypoint.h"
#include "platform/Files.h"
#include "platform/Strings.h"

CSpline* CSpline::s_First = nullptr;
CSpline* CSpline::s_Last = nullptr;
// Counts the splines ever made, so destroying one does not affect the colour the next one gets.
uint32_t CSpline::s_CreationCount = 0;

namespace {

using SplineList = LinkedList<CSpline, &CSpline::m_SplinePrev, &CSpline::m_SplineNext>;

constexpr int TECHNIQUE_SPLINE = 24;
constexpr int SPLINE_DECLARATION = 1;
constexpr float HALF_PI = 1.5707963f;

std::string SplinePath(const char* name) {
    char path[XML_TEXT_BUFFER];
    std::snprintf(path, sizeof path, "Splines\\%s", name ? name : "");
    return path;
}

void RefuseName(const char* name) {
    char text[XML_TEXT_BUFFER];
    std::snprintf(text, sizeof text, "The spline name %s leaves the Splines folder.", name ? name : "");
    LogMessage(text, LOG_ERROR);
}

}  // namespace

SColor SplineColor(uint32_t n) {
    static const SColor colors[7] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1},
                                     {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}};
    return colors[n % 7];
}

bool IsValidSplineName(const char* name) {
    return name && IsSafeRelativePath(name);
}

// Load and SaveSplineFile apply this same conversion, so applying it twice must give the first
// matrix back; otherwise waypoints would change with each save and load.
void ConvertSplineAxes(Matrix* m) {
    MirrorMatrix(m);
    RotateMatrixAxes(m, 0, -HALF_PI, 0);
}

// Compares the whole name, extension included, without regard to case: "River.spl" matches
// "river.spl" but not "river".
CSpline* FindSplineByName(const char* name) {
    for (CSpline* s = CSpline::s_First; s; s = s->m_SplineNext)
        if (CompareNoCase(s->m_Name.c_str(), name ? name : "") == 0) return s;
    return nullptr;
}

CSpline::CSpline(const char* name)
    : CGameObject(OBJECT_FRAME_MOVE | OBJECT_RENDER), m_Name(name ? name : "") {
    SplineList::Append(s_First, s_Last, this);
    m_Color = SplineColor(s_CreationCount++);
}

CSpline::~CSpline() {
    SplineList::Unlink(s_First, s_Last, this);
    FreeVertexBuffer(m_LineBuffer);
}

std::vector<CWaypoint*> CSpline::Waypoints() const {
    std::vector<CWaypoint*> out;
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling)
        if (c->GetObjectType() == WAYPOINT) out.push_back(static_cast<CWaypoint*>(c));
    return out;
}

// An old spline of the same name is gone before the file is opened, so a failed load leaves none.
// For the same reason the name must not point into that spline's own m_Name.
CSpline* CSpline::Load(const char* name) {
    // PORT: the name comes from a scene file; one that would leave the Splines
    // folder is refused.
    if (!IsValidSplineName(name)) {
        RefuseName(name);
        return nullptr;
    }
    // Mended with the object model: a spline destroyed here also drops the delete
    // it may have queued for itself (an empty spline named by two scenes).
    if (CSpline* old = FindSplineByName(name)) delete old;
    std::string path = SplinePath(name);
    CXMLDocument doc;
    if (doc.Load(path.c_str()) != XML_OK) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "Can't open %s for some reason.\n(perhaps it's open somewhere else, or invalid format, or "
            "it's not coming from the correct directory).",
            name);
        ShowMessageBox(MB_OK, text, nullptr, "ERROR");
        return nullptr;
    }
    auto* spline = new CSpline(name);
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    for (XMLNode e = root.FirstChild(); e; e = e.NextSibling()) {
        // Every element is a waypoint, whatever its name; a comment or text is not.
        if (!e.IsElement()) continue;
        Matrix m = CXMLDocument::GetMatrix(e);
        ConvertSplineAxes(&m);
        std::string waypointName = CXMLDocument::GetString(e, "Name", UNNAMED_WAYPOINT);
        AddToChildChain(new CWaypoint(m, waypointName.c_str()), spline);
    }
    // A file without waypoints gives a spline that is marked for deletion yet still returned.
    if (spline->Waypoints().empty()) spline->Delete();
    return spline;
}

void LoadSpline(const char* fileTitle) {
    CSpline::Load(fileTitle);
}

// A change only sets the flag, so several changes within a frame cost one resampling in FrameMove.
void CSpline::OnChildChanged(CGameObject* child) {
    if (!child || child->GetObjectType() != WAYPOINT) return;
    if (Waypoints().empty())
        Delete();
    else
        m_Dirty = 1;
}

// N waypoints give (N - 1) * SPLINE_SAMPLES_PER_PAIR samples, as each pair stops one step short of
// parameter 1. Distances add up the straight lines between waypoints, not the curve: waypoints at
// x = 0, 3 and 7 get 0, 3 and 7.
void CSpline::Sample() {
    std::vector<CWaypoint*> points = Waypoints();
    m_Samples.clear();
    m_Length = 0;
    if (points.empty()) return;
    m_Samples.reserve((points.size() - 1) * SPLINE_SAMPLES_PER_PAIR);
    points[0]->m_Distance = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Matrix& a = points[k]->m_World;
        const Matrix& b = points[k + 1]->m_World;
        Vector3 pa = Vec3FromTranslation(a), pb = Vec3FromTranslation(b);
        for (int i = 0; i < SPLINE_SAMPLES_PER_PAIR; ++i) {
            Vector3 p = HermiteStep(pb, pa, Vec3FromRow2(a), Vec3FromRow2(b),
                                    float(i) / SPLINE_SAMPLES_PER_PAIR, 1.0f);
            // The fourth component is the sample's index within its pair and restarts at 0 for
            // each pair.
            m_Samples.push_back(Vector4{p.x, p.y, p.z, float(i)});
        }
        m_Length += Length(pb - pa);
        points[k + 1]->m_Distance = m_Length;
    }
}

void CSpline::RestoreDeviceObjects() {
    if (m_LineBuffer || Waypoints().size() < 2) return;
    Sample();
    m_LineBuffer = CreateVertexBuffer("Spline", uint32_t(m_Samples.size() * sizeof(Vector4)));
    void* data = nullptr;
    if (m_LineBuffer && LockVertexBuffer(m_LineBuffer, &data)) {
        std::memcpy(data, m_Samples.data(), m_Samples.size() * sizeof(Vector4));
        UnlockVertexBuffer(m_LineBuffer);
    }
}

void CSpline::DeleteDeviceObjects() {
    FreeVertexBuffer(m_LineBuffer);
}

void CSpline::FrameMove() {
    if (!m_Dirty) return;
    // Freeing comes first and must leave m_LineBuffer null, because RestoreDeviceObjects returns
    // at once while a buffer exists.
    FreeVertexBuffer(m_LineBuffer);
    RestoreDeviceObjects();
    m_Dirty = 0;
}

void CSpline::Render(CCamera* camera) {
    size_t n = Waypoints().size();
    if (!ShowSplines || n < 2 || !m_LineBuffer || !Device || !LightsEffect) return;
    // Uses the same formula as Sample, and the two must agree. A strip of V vertices has V - 1
    // lines, hence the count passed to DrawPrimitive.
    const uint32_t vertices = uint32_t((n - 1) * SPLINE_SAMPLES_PER_PAIR);
    SetTextureCached(0, nullptr);
    SetStreamSourceCached(m_LineBuffer->m_Buffer, sizeof(Vector4));
    SetVertexDeclarationCached(GetVertexDeclaration(SPLINE_DECLARATION));
    if (FAILED(LightsEffect->SetVector("fColor", &m_Color.r))) CGameObject::SetVector("fColor", E_FAIL);
    // The samples are world positions: world matrix x view x projection.
    SetTransformConstants(Matrix{}, camera, m_Material, m_World);
    SetupPass(LightsEffect, TECHNIQUE_SPLINE);
    LightsEffect->CommitChanges();
    Device->DrawPrimitive(D3DPT_LINESTRIP, 0, vertices - 1);
    RenderStats.vertices += vertices;
    RenderStats.drawCalls += 1;
}

// The scene document receives just the spline's name; the waypoints go into the spline's own file.
void CSpline::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    XMLNode e = CXMLDocument::AddElement(parent, "Spline", nullptr);
    CXMLDocument::SetAttribute(e, "FileTitle", m_Name.c_str());
    SaveSplineFile();
}

bool CSpline::SaveSplineFile() {
    if (!IsValidSplineName(m_Name.c_str())) {
        RefuseName(m_Name.c_str());
        return false;
    }
    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "Spline", nullptr);
    for (CWaypoint* w : Waypoints()) {
        XMLNode e = CXMLDocument::AddElement(root, "Waypoint", nullptr);
        // A copy, so converting for the file leaves the waypoint in the scene unchanged.
        Matrix m = w->m_World;
        ConvertSplineAxes(&m);
        CXMLDocument::SetFloats(e, "Matrix", 16, &m.m[0][0]);
        CXMLDocument::SetAttribute(e, "Name", w->m_Name.c_str());
    }
    std::string path = SplinePath(m_Name.c_str());
    // SplinePath puts a backslash after "Splines", so one is found; the name "cave\a.spl" gives
    // the folder "Splines\cave".
    CreateFolder(path.substr(0, path.find_last_of('\\')).c_str());
    if (doc.Save(path.c_str()) == XML_OK) return true;
    LogMessage(("Could not write the spline file " + path).c_str(), LOG_ERROR);
    return false;
}

// The selection should be a waypoint of the given spline, since the new position comes from its
// siblings. The new waypoint takes over the selection's rotation.
CWaypoint* CSpline::AddWaypointAfterSelection(CSpline* spline) {
    CGameObject* s = SelectedObject;
    if (!s || !spline) return nullptr;
    Matrix m = s->m_World;
    Vector3 at = Vec3FromTranslation(s->m_World);
    CGameObject* next = s->m_NextSibling;
    while (next && next->GetObjectType() != WAYPOINT) next = next->m_NextSibling;
    if (next) {
        // Between the two, so the chain's shape barely changes.
        at = (at + Vec3FromTranslation(next->m_World)) * 0.5f;
    } else if (CGameObject* prev = FindPrevSiblingOfType(s, WAYPOINT)) {
        // Past the end, the last step is repeated: previous at 4 and selected at 10 gives 16. With
        // no neighbouring waypoint the new one lands on the selection.
        at = at + (at - Vec3FromTranslation(prev->m_World));
    }
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z;
    auto* w = new CWaypoint(m, UNNAMED_WAYPOINT);
    // Read before the new waypoint joins the chain: if the selection is last, its next sibling
    // could afterwards be the new waypoint itself. Null here means no move is needed.
    CGameObject* after = s->m_NextSibling;
    AddToChildChain(w, spline);
    if (after) MoveBeforeSibling(after, w);
    return w;
}

// Splines and waypoints: the ".spl" file read and written back, the axis
// conversion, the samples and the line buffer, colours by creation, the loader's
// boxes and refusals, the chain's life as waypoints come and go, the editor
// switches of waypoints, and the waypoint added after the selection.
#include "engine/editor/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/UserControls.h"
#include "engine/core/VertexBuffer.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/Waypoint.h"
#include "engine/scene/Level.h"
#include "support/AssetWorld.h"

namespace {

void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "[" << i << "][" << j << "]";
}

Matrix Placed(float yaw, const Vector3& at) {
    Matrix m = MatrixRotationY(yaw);
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z;
    return m;
}

class Splines : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        Device = device;
        saved = {ShowSplines, ShowWaypoints, DragWaypoints};
        WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0x808080FF);
        LoadDefaultTexture();
        WriteFile("Meshes/Waypoint.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        CSpline::s_CreationCount = 0;
        SelectedObjects.clear();
    }
    void TearDown() override {
        AssetWorld::TearDown();
        std::tie(ShowSplines, ShowWaypoints, DragWaypoints) = saved;
        CurrentModifierBits = 0;
        Device = nullptr;
    }
    // A spline of waypoints at the positions (yawed by their index x 0.3).
    static CSpline* Chain(const char* name, const std::vector<Vector3>& points) {
        auto* s = new CSpline(name);
        int i = 0;
        for (const Vector3& p : points) {
            std::string n = "W" + std::to_string(i);
            CGameObject::AddToChildChain(new CWaypoint(Placed(0.3f * float(i++), p), n.c_str()), s);
        }
        return s;
    }
    static int BoxCount(const std::string& caption) {
        int n = 0;
        for (const SBoxRecord& b : GetBoxRecord()) n += b.caption == caption;
        return n;
    }
    std::tuple<int32_t, int32_t, int32_t> saved;
};

TEST(SplineAxes, ConversionIsItsOwnInverseAndTurnsTheAxes) {
    // The file's x axis is the engine's z axis: identity rows become
    // (0, 0, -1), (0, 1, 0), (1, 0, 0); the position only changes the sign of z.
    Matrix m = MatrixTranslation(1, 2, 3);
    ConvertSplineAxes(&m);
    const float want[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {1, 2, -3}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.m[i][j], want[i][j], 1e-6f) << i << j;
    const Matrix cases[] = {Matrix{}, Placed(0.7f, {4, -5, 6}),
                            MatrixRotationX(1.1f) * MatrixScaling(2, 2, 2),
                            MatrixRotationYawPitchRoll(0.3f, -0.4f, 2.5f) * MatrixTranslation(-9, 0, 12)};
    for (const Matrix& c : cases) {
        Matrix twice = c;
        ConvertSplineAxes(&twice);
        ConvertSplineAxes(&twice);
        ExpectMatrixNear(twice, c);
    }
}

TEST(SplineColors, EighthSplineIsRedAgain) {
    const SColor want[] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1},
                           {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 0, 1}};
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(SplineColor(n), want[n]) << n;
}

TEST_F(Splines, FileWrittenAndReadBackGivesTheSameWaypoints) {
    CSpline* s = Chain("Road.spl", {{0, 0, 0}, {10, 2, 5}, {-4, 0, 20}});
    ASSERT_TRUE(s->SaveSplineFile());
    // The writer's layout: root "Spline", one "Waypoint" per waypoint with its
    // matrix in the file's axes and its name.
    CXMLDocument doc;
    ASSERT_EQ(doc.Load("Splines\\Road.spl"), XML_OK);
    XMLNode root = CXMLDocument::GetRootElement(doc.GetDocument());
    EXPECT_STREQ(root.GetName(), "Spline");
    XMLNode first = root.FirstChild();
    EXPECT_STREQ(first.GetName(), "Waypoint");
    EXPECT_EQ(CXMLDocument::GetString(first, "Name", ""), "W0");
    const float identityInFile[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    std::vector<float> written = CXMLDocument::GetFloats(first, "Matrix");
    ASSERT_EQ(written.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(written[i], identityInFile[i], 1e-6f) << i;

    std::vector<Matrix> before;
    for (CWaypoint* w : s->Waypoints()) before.push_back(w->m_World);
    CSpline* again = CSpline::Load("road.SPL");  // names compare ignoring case: the old one goes at once
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CSpline::s_First, again);
    EXPECT_EQ(CSpline::s_Last, again);
    std::vector<CWaypoint*> points = again->Waypoints();
    ASSERT_EQ(points.size(), 3u);
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectMatrixNear(points[i]->m_World, before[i]);
        EXPECT_EQ(points[i]->m_Name, "W" + std::to_string(i));
    }
}

TEST_F(Splines, ReaderTakesEveryElementWithItsDefaults) {
    WriteFile("Splines/Odd.spl",
              "<Spline>\n"
              "  <Anything Name=\"First\" Matrix=\"1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1\"/>\n"
              "  <!-- a note is no waypoint -->\n"
              "  <Waypoint/>\n"
              "</Spline>\n");
    CSpline* s = CSpline::Load("Odd.spl");
    ASSERT_NE(s, nullptr);
    std::vector<CWaypoint*> points = s->Waypoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->m_Name, "First");
    EXPECT_EQ(Vec3FromTranslation(points[0]->m_World), (Vector3{5, 6, -7}));
    EXPECT_EQ(points[1]->m_Name, "Unnamed Waypoint");
    // No matrix: the identity in the file's axes, at the origin.
    Matrix want;
    ConvertSplineAxes(&want);
    ExpectMatrixNear(points[1]->m_World, want);
}

TEST_F(Splines, SamplesLineBufferAndDistances) {
    CSpline* s = Chain("Path.spl", {{0, 0, 0}, {3, 0, 4}, {3, 0, 10}});
    EXPECT_EQ(s->m_LineBuffer, nullptr);  // made by the first frame move
    EXPECT_EQ(s->m_Dirty, 1);
    s->FrameMove();
    ASSERT_NE(s->m_LineBuffer, nullptr);
    EXPECT_EQ(s->m_LineBuffer->m_Name, "Spline");
    ASSERT_EQ(s->m_Samples.size(), 60u);  // 30 per pair; the last waypoint is not a sample
    EXPECT_EQ(s->m_Samples[0], (Vector4{0, 0, 0, 0}));
    EXPECT_NEAR(s->m_Samples[30].x, 3, 1e-5f);
    EXPECT_NEAR(s->m_Samples[30].z, 4, 1e-5f);
    EXPECT_EQ(s->m_Samples[29].w, 29);
    EXPECT_EQ(s->m_Samples[30].w, 0);
    // Between its ends the curve leaves the straight line, bent by the waypoints' z axes.
    EXPECT_GT(std::fabs(s->m_Samples[15].x / s->m_Samples[15].z - 0.75f), 0.01f);
    std::vector<CWaypoint*> points = s->Waypoints();
    EXPECT_EQ(points[0]->m_Distance, 0);
    EXPECT_FLOAT_EQ(points[1]->m_Distance, 5);
    EXPECT_FLOAT_EQ(points[2]->m_Distance, 11);
    EXPECT_FLOAT_EQ(s->m_Length, 11);
    EXPECT_EQ(s->m_Dirty, 0);

    // A waypoint moved marks the spline; the next frame builds the line again.
    ShowWaypoints = DragWaypoints = 1;
    points[2]->SetPositionXZ(3, 16);
    EXPECT_EQ(s->m_Dirty, 1);
    s->FrameMove();
    EXPECT_FLOAT_EQ(s->m_Length, 17);
    // One waypoint makes no line.
    CSpline* lone = Chain("Lone.spl", {{1, 1, 1}});
    lone->FrameMove();
    EXPECT_EQ(lone->m_LineBuffer, nullptr);
    // A device delete releases the line; the restore builds it again.
    s->DeleteDeviceObjects();
    EXPECT_EQ(s->m_LineBuffer, nullptr);
    s->RestoreDeviceObjects();
    EXPECT_NE(s->m_LineBuffer, nullptr);
}

TEST_F(Splines, UnreadableAndForbiddenFilesMakeNoSpline) {
    EXPECT_EQ(CSpline::Load("Missing.spl"), nullptr);
    ASSERT_EQ(BoxCount("ERROR"), 1);
    EXPECT_EQ(
        GetBoxRecord().back().text,
        "Can't open Missing.spl for some reason.\n(perhaps it's open somewhere else, or invalid format, or "
        "it's not coming from the correct directory).");
    ClearBoxRecord();
    for (const char* name : {"..\\Scenes\\Vortizen.scn", "/etc/passwd", "C:\\Windows\\x.spl", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CSpline::Load(name), nullptr);
    }
    EXPECT_TRUE(GetBoxRecord().empty());
    EXPECT_TRUE(Logged("The spline name ..\\Scenes\\Vortizen.scn leaves the Splines folder.", LOG_ERROR));
    EXPECT_EQ(CSpline::s_First, nullptr);
}

TEST_F(Splines, EmptyFileNamedTwiceIsDestroyedOnce) {
    WriteFile("Splines/Empty.spl", "<Spline/>\n");
    // The spline asks for its own delete; a second scene naming it destroys it at
    // once and makes another, whose delete is the only one left.
    CSpline* first = CSpline::Load("Empty.spl");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_DeletePending, 1);
    CSpline* second = CSpline::Load("Empty.spl");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CSpline::s_First, second);  // the first is gone, and its queued delete with it
    EXPECT_EQ(CSpline::s_Last, second);
    Pump();
    EXPECT_EQ(CSpline::s_First, nullptr);
}

TEST_F(Splines, LastWaypointGoneTheSplineGoesToo) {
    CSpline* s = Chain("Two.spl", {{0, 0, 0}, {1, 0, 0}});
    std::vector<CWaypoint*> points = s->Waypoints();
    delete points[0];
    EXPECT_EQ(s->m_DeletePending, 0);
    EXPECT_EQ(s->m_Dirty, 1);
    delete points[1];
    EXPECT_EQ(s->m_DeletePending, 1);
    Pump();
    EXPECT_EQ(CSpline::s_First, nullptr);
    EXPECT_EQ(CWaypoint::s_First, nullptr);
}

TEST_F(Splines, WaypointsObeyTheEditorSwitches) {
    CSpline* s = Chain("Switches.spl", {{0, 0, -10}, {5, 0, -10}});
    CWaypoint* w = s->Waypoints()[0];
    const Vector3 eye{0, 0, 0}, ahead{0, 0, -1};
    ShowWaypoints = 0;
    EXPECT_EQ(w->IntersectRay(eye, ahead), NO_HIT_DISTANCE);
    ShowWaypoints = 1;
    EXPECT_FLOAT_EQ(w->IntersectRay(eye, ahead), 10);
    const Vector3 offAxis = Normalize(Vector3{0.09f, 0, -1});  // 0.9 units beside it at 10
    EXPECT_EQ(w->IntersectRay(eye, offAxis), NO_HIT_DISTANCE);
    AddToSelection(w);  // selected: radius 1.25
    EXPECT_LT(w->IntersectRay(eye, offAxis), NO_HIT_DISTANCE);
    EXPECT_FLOAT_EQ(w->GetRadius(), 1.25f);

    DragWaypoints = 0;
    w->SetPositionXZ(7, 7);
    EXPECT_EQ(Vec3FromTranslation(w->m_World), (Vector3{0, 0, -10}));
    w->AdjustYawAndHeight(1, 3);
    EXPECT_EQ(w->m_World.m[3][1], 0);
    DragWaypoints = 1;
    ShowWaypoints = 0;
    w->SetPositionXZ(7, 7);  // dragging needs both switches
    EXPECT_EQ(w->m_World.m[3][0], 0);
    ShowWaypoints = 1;
    w->SetPositionXZ(7, 7);
    EXPECT_EQ(w->m_World.m[3][0], 7);

    struct {
        uint32_t modifiers;
        int fixedRow;  // the axis the turn is about keeps its direction
        float dy;
    } const turns[] = {{0, 1, 2}, {INPUT_FLAG_SHIFT, 0, 0}, {INPUT_FLAG_CTRL, 2, 0}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.modifiers);
        CurrentModifierBits = t.modifiers;
        Matrix before = w->m_World;
        w->AdjustYawAndHeight(0.5f, 2);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(w->m_World.m[t.fixedRow][j], before.m[t.fixedRow][j], 1e-5f);
        EXPECT_FLOAT_EQ(w->m_World.m[3][1], before.m[3][1] + t.dy);
        EXPECT_EQ(s->m_Dirty, 1);
    }
}

TEST_F(Splines, WaypointAddedAfterTheSelection) {
    CSpline* s = Chain("Add.spl", {{0, 0, 0}, {4, 0, 0}, {4, 0, 6}});
    EXPECT_EQ(CSpline::AddWaypointAfterSelection(s), nullptr);  // nothing selected
    std::vector<CWaypoint*> points = s->Waypoints();

    // The last one: a step beyond it, the way the chain arrived.
    SelectedObject = points[2];
    CWaypoint* end = CSpline::AddWaypointAfterSelection(s);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(Vec3FromTranslation(end->m_World), (Vector3{4, 0, 12}));
    EXPECT_EQ(end->m_Name, "Unnamed Waypoint");
    // A middle one: half way to the next, and in the chain between the two.
    SelectedObject = points[0];
    CWaypoint* middle = CSpline::AddWaypointAfterSelection(s);
    EXPECT_EQ(Vec3FromTranslation(middle->m_World), (Vector3{2, 0, 0}));
    std::vector<CWaypoint*> order = s->Waypoints();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], middle);
    EXPECT_EQ(order[4], end);
    // The matrix is the selected waypoint's.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(middle->m_World.m[i][j], points[0]->m_World.m[i][j]);
    // A lone waypoint: the new one stands on it.
    CSpline* lone = Chain("LoneAdd.spl", {{1, 2, 3}});
    SelectedObject = lone->Waypoints()[0];
    EXPECT_EQ(Vec3FromTranslation(CSpline::AddWaypointAfterSelection(lone)->m_World), (Vector3{1, 2, 3}));
    SelectedObject = nullptr;
}

TEST_F(Splines, SceneElementLoadsAndSavesTheSpline) {
    CSpline* s = Chain("Scene.spl", {{0, 0, 0}, {1, 0, 0}});
    s->SaveSplineFile();
    delete s;
    WriteFile("Scenes/Track.scn", "<Instances><Spline FileTitle=\"Scene.spl\"/></Instances>\n");
    LoadScene("Track.scn");
    ASSERT_NE(FindSplineByName("scene.spl"), nullptr);
    EXPECT_EQ(FindSplineByName("Scene.spl")->Waypoints().size(), 2u);
    // Saved with a scene: the element names the file, and the file is written again.
    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "Instances", nullptr);
    FindSplineByName("Scene.spl")->SaveToXML(&doc, root);
    EXPECT_EQ(CXMLDocument::GetString(CXMLDocument::FindChild("Spline", root), "FileTitle", ""), "Scene.spl");
    EXPECT_EQ(FindSplineByName("Other"), nullptr);
}

}  // namespace

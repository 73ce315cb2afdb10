// The world editor's tool in a real window: picks under the mouse pointer, the
// selection rules of the press and the Ctrl press, dragging over the ground and
// turning with the right button (the rest of the selection following), the arrow
// keys, the double-click's dialog, and clicks kept for an open dialog. Frames go
// to build/screenshots/editor-*.png.
#include "engine/editor/ToolSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/EditorDialogs.h"
#include "engine/editor/Spline.h"
#include "engine/editor/Waypoint.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/ToolGUI.h"
#include "engine/scene/Light.h"
#include "engine/scene/ModelInstance.h"
#include "engine/scene/ScreenFade.h"
#include "platform/Boxes.h"
#include "platform/Cursor.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "support/DeviceWorld.h"
#include "support/KeyEvents.h"

namespace {

constexpr int kW = 1024, kH = 768;  // the dialog, at the lower right, leaves the centre free

class Editor : public DeviceWorld {
protected:
    Editor() : DeviceWorld(kW, kH, {"Meshes", "Textures", "GUITextures"}) {}
    void SetUp() override {
        saved = {ShowWaypoints, DragWaypoints, ShowLights, DragLights, ShowSplines};
        DeviceWorld::SetUp();
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        CreateGUIRoot();
        CreateFadeRamp();
        savedPrimary = KeyMap[KEY_PRIMARY_SELECT_KM];
        KeyMap[KEY_PRIMARY_SELECT_KM] = INPUT_CODE_MOUSE_LEFT;
        new CToolGUI();
        tool = new CToolSelect();
        // A camera at (0, 10, -20) looking at the origin: along +z, so its right
        // axis (row 0) is the world's +x.
        camera = new CCamera(Looking({0, 10, -20}, {0, 0, 0}), 1, 1, Vector4{0, 0, 1, 1});
        ShowWaypoints = DragWaypoints = ShowLights = DragLights = ShowSplines = 1;
        SelectedObjects.clear();
        SelectedObject = DragObject = nullptr;
    }
    void TearDown() override {
        SelectedObjects.clear();
        SelectedObject = DragObject = nullptr;
        KeyMap[KEY_PRIMARY_SELECT_KM] = savedPrimary;
        DeviceWorld::TearDown();
        std::tie(ShowWaypoints, DragWaypoints, ShowLights, DragLights, ShowSplines) = saved;
        SetBoxPolicy({});
    }
    // A rock of the data set (radius 1) at the position.
    static CModelInstance* Rock(const Vector3& at) {
        return new CModelInstance(OBJECT_RENDER, MatrixTranslation(at.x, at.y, at.z), "Sphere.obj", 1, 1, 1,
                                  1);
    }
    POINT ScreenOf(const Vector3& p) const {
        Vector3 s;
        CCamera::ProjectToScreen(camera, &s, p, Matrix::Identity());
        return POINT{int(std::lround(s.x)), int(std::lround(s.y))};
    }
    // The pointer over a client pixel, as the mouse puts it there.
    void PointAt(POINT p) {
        ASSERT_TRUE(WarpCursorToClient(MainWindow, p.x, p.y));
        pointer = p;
        UpdateMouseOverAt(p);
    }
    SInputEvent Mouse(uint32_t code, uint32_t kind, uint32_t flags = 0) const {
        SInputEvent e = KeyEvent(code, kind == INPUT_KIND_DOWN);
        e.kind = kind;
        e.flags |= flags;
        e.x = pointer.x, e.y = pointer.y;
        return e;
    }
    void Press(POINT p, uint32_t flags = 0) {
        PointAt(p);
        DispatchInput(Mouse(INPUT_CODE_MOUSE_LEFT, INPUT_KIND_DOWN, flags));
    }
    void Release(uint32_t flags = 0) { DispatchInput(Mouse(INPUT_CODE_MOUSE_LEFT, INPUT_KIND_UP, flags)); }
    void MoveTo(POINT p) {
        SInputEvent e;
        e.code = INPUT_CODE_MOUSE_MOVE;
        e.kind = INPUT_KIND_MOVE;
        e.dx = p.x - pointer.x, e.dy = p.y - pointer.y;
        PointAt(p);
        e.x = p.x, e.y = p.y;
        DispatchInput(e);
    }
    void Arrow(uint32_t vk) {
        SInputEvent e;
        e.code = INPUT_CODE_KEY_DOWN;
        e.kind = INPUT_KIND_DOWN;
        e.character = vk;
        DispatchInput(e);
    }
    // One unit of the world per pixel at the depth of a point, as the tool measures it.
    float PixelWidthAt(const Vector3& p) const {
        float depth = -Dot(Vec3FromRow2(camera->m_World), p - Vec3FromTranslation(camera->m_World));
        return CCamera::GetPixelScale(camera, ClientRect).x * depth;
    }

    std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t> saved;
    int32_t savedPrimary = 0;
    CToolSelect* tool = nullptr;
    CCamera* camera = nullptr;
    POINT pointer{0, 0};
};

TEST_F(Editor, PressPicksUnderThePointerAndKeepsASelectionItHits) {
    CModelInstance* a = Rock({-4, 0, 0});
    CModelInstance* b = Rock({0, 0, 0});
    CModelInstance* c = Rock({4, 0, 0});
    PointAt(ScreenOf({-4, 0, 0}));
    EXPECT_EQ(CCamera::PickObject(camera), a) << "the pointer reaches the pick ray";

    Press(ScreenOf({-4, 0, 0}));
    EXPECT_EQ(SelectedObject, a);
    EXPECT_EQ(DragObject, a);
    EXPECT_EQ(SelectedObjects, (std::vector<CGameObject*>{a}));
    Release();
    EXPECT_EQ(DragObject, nullptr);
    // Ctrl + press adds an unselected object, removes a selected one, and on empty
    // space changes nothing; the picked object stays.
    for (CGameObject* o : {static_cast<CGameObject*>(b), static_cast<CGameObject*>(c)}) {
        Press(ScreenOf(Vec3FromTranslation(o->m_World)), INPUT_FLAG_CTRL);
        Release(INPUT_FLAG_CTRL);
    }
    EXPECT_EQ(SelectedObjects, (std::vector<CGameObject*>{a, b, c}));
    EXPECT_EQ(SelectedObject, a);
    Press(POINT{5, 5}, INPUT_FLAG_CTRL);
    EXPECT_EQ(SelectedObjects.size(), 3u);
    // A press on one of three keeps all three; Ctrl + press removes it.
    Press(ScreenOf({0, 0, 0}));
    Release();
    EXPECT_EQ(SelectedObjects.size(), 3u);
    EXPECT_EQ(SelectedObject, b);
    Press(ScreenOf({0, 0, 0}), INPUT_FLAG_CTRL);
    EXPECT_EQ(SelectedObjects, (std::vector<CGameObject*>{a, c}));
    // A press on an unselected one leaves only that one; on empty space, none.
    Press(ScreenOf({0, 0, 0}));
    EXPECT_EQ(SelectedObjects, (std::vector<CGameObject*>{b}));
    Press(POINT{5, 5});
    EXPECT_TRUE(SelectedObjects.empty());
    EXPECT_EQ(SelectedObject, nullptr);
    // Alt + press does nothing; every event goes on to the older tools.
    EXPECT_EQ(tool->HandleAction(SELECT_ACTION_ALT_PICK, Mouse(INPUT_CODE_MOUSE_LEFT, INPUT_KIND_DOWN)), 0);
}

TEST_F(Editor, DraggingMovesOverTheGroundAndTheSelectionFollows) {
    CModelInstance* a = Rock({0, 0, 0});
    CModelInstance* b = Rock({3, 1, 0});
    b->SetWorldMatrix(MatrixRotationY(0.5f) * MatrixTranslation(3, 1, 0));
    Press(ScreenOf({3, 1, 0}));
    Press(ScreenOf({0, 0, 0}), INPUT_FLAG_CTRL);  // both selected, b picked
    Release();
    Press(ScreenOf({3, 1, 0}));
    ASSERT_EQ(DragObject, b);
    const float h = PixelWidthAt({3, 1, 0});
    POINT start = pointer;
    MoveTo(POINT{start.x + 40, start.y});
    // 40 pixels right: 40 pixel widths along the camera's right axis (+x), on its
    // own height; the other selected object keeps its place relative to it.
    EXPECT_NEAR(b->m_World.m[3][0], 3 + 40 * h, 1e-3f);
    EXPECT_FLOAT_EQ(b->m_World.m[3][1], 1);
    EXPECT_NEAR(b->m_World.m[3][2], 0, 1e-3f);
    EXPECT_NEAR(a->m_World.m[3][0], 40 * h, 1e-3f);
    EXPECT_FLOAT_EQ(a->m_World.m[3][1], 0);
    // The move is absolute from the press: back to the start is back in place.
    MoveTo(start);
    EXPECT_NEAR(b->m_World.m[3][0], 3, 1e-3f);
    // Right button: turning and raising, the others turning and rising with it.
    DispatchInput(Mouse(INPUT_CODE_MOUSE_RIGHT, INPUT_KIND_DOWN));
    Matrix before = b->m_World;
    MoveTo(POINT{start.x + 10, start.y - 10});
    EXPECT_NEAR(MatrixHeading(b->m_World) - MatrixHeading(before), 0.1f, 1e-4f);  // -0.01 a pixel of yaw
    EXPECT_NEAR(b->m_World.m[3][1], 1 + 10 * h, 1e-4f);
    EXPECT_NEAR(a->m_World.m[3][1], 10 * h, 1e-3f);
    DispatchInput(Mouse(INPUT_CODE_MOUSE_RIGHT, INPUT_KIND_UP));
    // The drag goes on from where the turn left it.
    Vector3 raised = Vec3FromTranslation(b->m_World);
    MoveTo(POINT{pointer.x + 20, pointer.y});
    EXPECT_NEAR(b->m_World.m[3][0], raised.x + 20 * PixelWidthAt(raised), 1e-2f);
    Release();
    EXPECT_EQ(DragObject, nullptr);
    Vector3 rest = Vec3FromTranslation(b->m_World);
    MoveTo(POINT{pointer.x + 30, pointer.y});
    EXPECT_EQ(Vec3FromTranslation(b->m_World), rest);
}

TEST_F(Editor, ArrowKeysStepOneUnitAlongTheScreensDirection) {
    CModelInstance* a = Rock({0, 0, 0});
    Press(ScreenOf({0, 0, 0}));
    Release();
    struct {
        uint32_t key;
        float dx, dz;
    } const straight[] = {{VK_RIGHT, 1, 0}, {VK_LEFT, -1, 0}, {VK_UP, 0, 1}, {VK_DOWN, 0, -1}};
    for (const auto& c : straight) {
        SCOPED_TRACE(c.key);
        Vector3 before = Vec3FromTranslation(a->m_World);
        Arrow(c.key);
        EXPECT_NEAR(a->m_World.m[3][0] - before.x, c.dx, 1e-5f);
        EXPECT_NEAR(a->m_World.m[3][2] - before.z, c.dz, 1e-5f);
    }
    // A camera turned 45 degrees about y: one press moves along both axes.
    RotateMatrix(&camera->m_World, 0, 0.7853982f, 0);
    Vector3 before = Vec3FromTranslation(a->m_World);
    Arrow(VK_RIGHT);
    EXPECT_EQ(std::fabs(a->m_World.m[3][0] - before.x), 1);
    EXPECT_EQ(std::fabs(a->m_World.m[3][2] - before.z), 1);
    // Other keys, or nothing picked: nothing.
    before = Vec3FromTranslation(a->m_World);
    Arrow('A');
    SelectedObject = nullptr;
    Arrow(VK_RIGHT);
    EXPECT_EQ(Vec3FromTranslation(a->m_World), before);
    // Each axis snaps to a whole step: half a unit or more is one.
    struct {
        float in, out;
    } const snaps[] = {{-0.5f, -1}, {0.5f, 1}, {0.49f, 0}, {-0.49f, 0}, {0, 0}, {0.9f, 1}};
    for (const auto& s : snaps) EXPECT_EQ(SnapArrowStep(s.in), s.out) << s.in;
}

TEST_F(Editor, DoubleClickOpensTheWaypointDialogAndClicksOnItStayThere) {
    auto* spline = new CSpline("Route.spl");
    auto* w = new CWaypoint(Matrix{}, "Start");
    CGameObject::AddToChildChain(w, spline);
    CGameObject::AddToChildChain(new CWaypoint(MatrixTranslation(4, 0, 0), "End"), spline);
    auto* light = new CLight(MatrixTranslation(-5, 0, 0), 20, 1, 1, 1, 1);
    // A double-click on a light opens the dialog without names.
    Press(ScreenOf({-5, 0, 0}));
    Release();
    ASSERT_EQ(SelectedObject, light);
    DispatchInput(Mouse(INPUT_CODE_LEFT_DOUBLE_CLICK, INPUT_KIND_DOUBLE_CLICK));
    ASSERT_NE(WaypointDialog, nullptr);
    EXPECT_EQ(WaypointDialog->GetItemText(IDC_WAYPOINT_NAME), "");
    // Open: a double-click on the waypoint does not refill it; its single press does.
    Press(ScreenOf({0, 0, 0}));
    Release();
    ASSERT_EQ(SelectedObject, w);
    EXPECT_EQ(WaypointDialog->GetItemText(IDC_WAYPOINT_NAME), "Start");
    EXPECT_EQ(WaypointDialog->GetItemText(IDC_SPLINE_NAME), "Route.spl");
    WaypointDialog->SetItemText(IDC_WAYPOINT_NAME, "Typed");
    DispatchInput(Mouse(INPUT_CODE_LEFT_DOUBLE_CLICK, INPUT_KIND_DOUBLE_CLICK));
    EXPECT_EQ(WaypointDialog->GetItemText(IDC_WAYPOINT_NAME), "Typed");

    // A press on the dialog picks nothing behind it.
    FRECT r = WaypointDialog->rect;
    Press(POINT{int(r.left + 30), int(r.top + 10)});
    EXPECT_EQ(SelectedObject, w);
    Release();
    UpdateAllTimers();
    FrameMoveAllObjects();
    UpdateCameraViews();
    RenderFrame();
    SaveScreenshot("editor-waypoint-dialog");
}

TEST_F(Editor, NothingWithoutAMainCamera) {
    CModelInstance* a = Rock({0, 0, 0});
    SelectedObject = a;
    delete camera;
    camera = nullptr;
    Vector3 before = Vec3FromTranslation(a->m_World);
    Arrow(VK_RIGHT);
    EXPECT_EQ(tool->HandleAction(SELECT_ACTION_PICK, KeyEvent(INPUT_CODE_MOUSE_LEFT, true)), 0);
    EXPECT_EQ(Vec3FromTranslation(a->m_World), before);
    EXPECT_EQ(SelectedObject, a);
}

}  // namespace

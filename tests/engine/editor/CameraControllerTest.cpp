// Camera controllers through the camera's mode: each kind's matrix after a
// stepped second, the flight's timing and turns, the top view's presets, the
// look-at's new viewpoints, tracking's failure, and the lives of controllers.
#include "engine/editor/CameraController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/UserControls.h"
#include "engine/core/XRef.h"
#include "engine/editor/ToolCCFirstPerson.h"
#include "engine/editor/ToolCCThirdPerson.h"
#include "platform/Boxes.h"
#include "platform/Random.h"
#include "support/ObjectWorld.h"

namespace {

constexpr float PI = 3.14159265f;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Where a camera looks: minus its third row.
Vector3 Forward(const CCamera* c) {
    return -Vec3FromRow2(c->m_World);
}

class Controllers : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
        target = new CGameObject(0);
        rand = GetRandState();
        CCCTopView::s_Preset = 1;
        LoadControlsFrom(VORTIZEN_SOURCE_DIR "/assets/data/Controls.cfg");
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        SetBoxPolicy({});
        SetRandState(rand);
    }
    // Frames of the main loop: clocks, frame moves, the camera view update. The
    // stepped clock counts whole milliseconds: frames of 20 ms.
    void Run(float seconds, int frames) {
        const double step = double(std::lround(seconds * 1000 / float(frames))) / 1000;
        for (int i = 0; i < frames; ++i) {
            Advance(step);
            FrameMoveAllObjects();
            UpdateCameraViews();
        }
    }
    CCameraController* Controller() const {
        return camera->m_Parent && (camera->m_Parent->GetClassFlags() & CLASS_CAMERA_CONTROLLER)
                   ? static_cast<CCameraController*>(camera->m_Parent)
                   : nullptr;
    }
    CCamera* camera = nullptr;
    CGameObject* target = nullptr;
    uint32_t rand = 0;
};

TEST_F(Controllers, ModesMakeTheirKindBetweenTargetAndCamera) {
    struct {
        int mode;
        uint32_t type;
        bool underTarget;
        uint32_t tool;  // 0: none
    } const cases[] = {
        {18, CC_LOOK_AT, true, 0},
        {19, CC_TRACKING, true, 0},
        {54, CC_TOP_VIEW, true, 0},
        {79, CC_FIRST_PERSON, true, TOOL_CC_FIRST_PERSON},
        {90, CC_THIRD_PERSON, true, TOOL_CC_THIRD_PERSON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CCamera::SetCameraMode(camera, target, c.mode, nullptr, nullptr);
        CCameraController* controller = Controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetObjectType(), c.type);
        EXPECT_EQ(controller->GetClassFlags(), CLASS_CAMERA_CONTROLLER);
        EXPECT_EQ(controller->m_Parent, c.underTarget ? target : nullptr);
        EXPECT_EQ(controller->m_Timer, FindTimer(CAMERA_CONTROLLER_TIMER));
        CGameObject* tool =
            controller->m_FirstChild == camera ? camera->m_NextSibling : controller->m_FirstChild;
        EXPECT_EQ(tool ? tool->GetObjectType() : 0u, c.tool);
        // The next mode ends this controller (deferred) and detaches the camera.
        CCamera::SetCameraMode(camera, nullptr, -1, nullptr, nullptr);
        EXPECT_EQ(camera->m_Parent, nullptr);
        EXPECT_EQ(controller->m_DeletePending, 1);
        Pump();
    }
    // A flight needs both matrices; any other mode names itself in a box.
    CCamera::SetCameraMode(camera, target, 30, camera, nullptr);
    EXPECT_EQ(camera->m_Parent, nullptr);
    CCamera::SetCameraMode(camera, target, 5, nullptr, nullptr);
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].text, "WAYPOINT");
    EXPECT_EQ(GetBoxRecord()[0].caption, "Error: Unrecognized Camera Mode");
    CCamera::SetCameraMode(camera, target, 400, nullptr, nullptr);
    EXPECT_EQ(GetBoxRecord().back().text, "");
}

TEST_F(Controllers, ControllerDiesWithItsTargetAndTheCameraLivesOn) {
    CCamera::SetCameraMode(camera, target, 54, nullptr, nullptr);
    delete target;
    EXPECT_EQ(camera->m_Parent, nullptr);
    EXPECT_EQ(CTool::s_First, nullptr);
    Run(0.1f, 2);  // the camera goes on without a controller
}

TEST_F(Controllers, LookAtPicksAViewpointAboutTheTargetAndLooksAtIt) {
    target->m_World = MatrixTranslation(10, 0, 20);
    SetRandState(1);
    const float a = Rand() / 32768.0f * 14 - 7, b = Rand() / 32768.0f * 10 - 3,
                c = -7 - Rand() / 32768.0f * 20;
    SetRandState(1);
    CCamera::SetCameraMode(camera, target, 18, nullptr, nullptr);
    Run(1, 50);
    // In the target's axes (here the world's): a along z, b along y, c along x.
    const Vector3 eye{10 + c, b, 20 + a};
    ExpectNear(Vec3FromTranslation(camera->m_World), eye);
    ExpectNear(Forward(camera), Normalize(Vector3{10, 1.25f, 20} - eye));
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, DEFAULT_FIELD_OF_VIEW - 0.5f);

    // Sixty units away, a new viewpoint at the next frame; after five seconds too.
    target->m_World = MatrixTranslation(200, 0, 20);
    Run(1.0f / 60, 1);
    EXPECT_LT(Length(Vec3FromTranslation(camera->m_World) - Vector3{200, 0, 20}), 30);
    Vector3 before = Vec3FromTranslation(camera->m_World);
    Run(4, 60);
    EXPECT_EQ(Vec3FromTranslation(camera->m_World), before);
    Run(1.2f, 60);
    EXPECT_NE(Vec3FromTranslation(camera->m_World), before);
    // The camera leaving gets the default field of view back.
    CCamera::SetCameraMode(camera, nullptr, -1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, DEFAULT_FIELD_OF_VIEW);
}

TEST_F(Controllers, TrackingWithoutAnObjectToLookAtEndsOnItsFirstFrame) {
    CCamera::SetCameraMode(camera, target, 19, nullptr, nullptr);
    CCameraController* controller = Controller();
    Run(1.0f / 60, 1);
    EXPECT_EQ(camera->m_Parent, nullptr);
    EXPECT_EQ(controller->m_DeletePending, 1);
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].text, "CC_FIXED_CHASE");
    Run(1.0f / 60, 1);
    EXPECT_EQ(GetBoxRecord().size(), 1u);
}

TEST_F(Controllers, TrackingFollowsTheTargetLookingAtTheObject) {
    CCamera::SetCameraMode(camera, target, 19, nullptr, nullptr);
    auto* tracking = static_cast<CCCTracking*>(Controller());
    auto* watched = new CGameObject(0);
    SetXRef(&tracking->m_LookAt, watched);
    target->m_World = MatrixTranslation(0, 0, 20);  // 20 from the watched object at the origin
    Run(1, 50);
    // Raised by clamp(0.25 x 20, 2, 3) = 3 and 5 further away from it.
    ExpectNear(Vec3FromTranslation(camera->m_World), Vector3{0, 3, 25});
    ExpectNear(Forward(camera), Normalize(Vector3{0, -3, -25}));
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(Controllers, FlightsLastByDistanceAndEndOnTheEndMatrix) {
    struct {
        float distance;
        float duration;
    } const cases[] = {{20, 1}, {5, 1}, {1, 0.5f + std::sqrt(0.05f)}, {0, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        CCCPointToPoint flight(nullptr, Matrix{}, MatrixTranslation(c.distance, 0, 0));
        EXPECT_NEAR(flight.m_Duration, c.duration, 1e-5f);
    }
    // A yaw of 270 degrees is flown as -90.
    CCCPointToPoint turn(nullptr, MatrixRotationY(-PI / 2), MatrixRotationY(PI));  // headings pi and -pi/2
    EXPECT_NEAR(turn.m_YawDelta, -PI / 2, 1e-4f);

    auto* start = new CGameObject(0);
    auto* end = new CGameObject(0);
    end->m_World = MatrixRotationY(PI / 2) * MatrixTranslation(0, 0, -20);
    CCamera::SetCameraMode(camera, target, 30, start, end);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->m_Parent, nullptr);  // a flight follows nothing
    Run(0.5f, 25);
    // Half way in time is half way in place (the ease is symmetric), and half turned.
    ExpectNear(Vec3FromTranslation(camera->m_World), Vector3{0, 0, -10}, 0.3f);
    EXPECT_NEAR(MatrixHeading(camera->m_World), (MatrixHeading(Matrix{}) + MatrixHeading(end->m_World)) / 2,
                0.06f);
    Run(0.52f, 26);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(camera->m_World.m[i][j], end->m_World.m[i][j], 1e-5f);
}

TEST_F(Controllers, TopViewLooksDownFromThePresetAndEasesToTheNext) {
    CCamera::SetCameraMode(camera, nullptr, 54, nullptr, nullptr);
    auto* top = static_cast<CCCTopView*>(Controller());
    Run(1, 50);
    // Preset 1 (up 2.75, back 13, tilt -0.55): the controller's -z view turned a
    // quarter about y looks along +x; tilted down, the eye stands behind and above.
    const float t = -0.55f, s = std::sin(t), c = std::cos(t);
    const Vector3 up{-s, c, 0}, back{-c, -s, 0};
    ExpectNear(Vec3FromTranslation(camera->m_World), up * 2.75f + back * 13);
    ExpectNear(Forward(camera), Vector3{c, s, 0});
    EXPECT_EQ(top->m_Offset, (Vector3{0, 2.75f, 13}));

    // Presets in turn: 2, 0, 1, 2; the move takes half a second.
    const int want[] = {2, 0, 1, 2};
    for (int w : want) {
        top->NextView();
        EXPECT_EQ(CCCTopView::s_Preset, w);
    }
    Run(0.24f, 12);
    EXPECT_GT(top->m_Offset.z, 13);  // from preset 1 toward preset 2, eased
    EXPECT_LT(top->m_Offset.z, 15);
    Run(0.3f, 15);
    EXPECT_EQ(top->m_Offset, (Vector3{0, 4, 15}));
    EXPECT_FLOAT_EQ(top->m_Tilt, -0.65f);
}

TEST_F(Controllers, FirstPersonStandsFiveUnitsOverTheGroundAndJumps) {
    CCamera::SetCameraMode(camera, nullptr, 79, nullptr, nullptr);
    auto* walker = static_cast<CCCFirstPerson*>(Controller());
    Run(1, 50);
    EXPECT_FLOAT_EQ(camera->m_World.m[3][1], 5);  // no terrain answers: ground at 0
    EXPECT_LT(walker->m_VerticalSpeed, 0);        // still falling while standing
    // The tool's jump: 30 up, then 30 a second squared down. One second of fifty
    // frames, each taking the speed after its own step: 0.02 x (1500 - 0.6 x 1275) = 14.7.
    walker->m_VerticalSpeed = 0;
    auto* tool = static_cast<CToolCCFirstPerson*>(FindTool(TOOL_CC_FIRST_PERSON));
    ASSERT_NE(tool, nullptr);
    SInputEvent jump;
    jump.code = uint32_t(KeyMap[KEY_FPS_JUMP_KM]);
    jump.kind = INPUT_KIND_DOWN;
    EXPECT_EQ(DispatchInput(jump), 1);
    Run(1, 50);
    EXPECT_NEAR(camera->m_World.m[3][1], 5 + 14.7f, 1e-3f);
    // A jump in mid-air does nothing.
    Run(0.1f, 6);
    float speed = walker->m_VerticalSpeed;
    DispatchInput(jump);
    EXPECT_EQ(walker->m_VerticalSpeed, speed);
}

TEST_F(Controllers, ThirdPersonLooksAtTheTargetFromBehindAboveTheGround) {
    target->m_World = MatrixTranslation(3, 0, 0);
    CCamera::SetCameraMode(camera, target, 90, nullptr, nullptr);
    Run(1, 50);
    // 45 along the controller's z axis, raised to 2 over the ground.
    ExpectNear(Vec3FromTranslation(camera->m_World), Vector3{3, 2, 45});
    ExpectNear(Forward(camera), Normalize(Vector3{0, -2, -45}));
    // Without a target the controller matrix itself.
    static_cast<CCameraController*>(Controller())->AttachTarget(nullptr);
    Matrix m;
    Controller()->ComputeMatrix(&m);
    EXPECT_EQ(m, Controller()->m_ControllerMatrix);
}

TEST_F(Controllers, CameraHandsMatricesToItsController) {
    Matrix own = MatrixTranslation(1, 2, 3);
    camera->SetControllerMatrix(own);
    EXPECT_EQ(camera->m_World, own);
    CCamera::SetCameraMode(camera, target, 90, nullptr, nullptr);
    Matrix turned = MatrixRotationY(0.5f);
    camera->SetControllerMatrix(turned);
    EXPECT_EQ(Controller()->m_ControllerMatrix, turned);
    EXPECT_EQ(camera->GetControllerMatrix(), turned);
    EXPECT_EQ(camera->m_World, own);
}

}  // namespace

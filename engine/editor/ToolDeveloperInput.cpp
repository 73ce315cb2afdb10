/*
 * Gives a developer a free camera and a set of debugging commands. HandleAction receives the bound
 * actions: some act at once on the camera or on global settings, others only set or clear bits in
 * m_HeldKeys. FrameMove reads those bits every frame to fly and turn the first camera, and also
 * runs the physics and particle tests, whose start times HandleAction sets. Both need a first
 * camera and do nothing without one. The precise bit lies in the same m_HeldKeys and scales the
 * camera's motion in both.
 */
#include "engine/editor/ToolDeveloperInput.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/DebugText.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/Timer.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/EditorDialogs.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/Waypoint.h"
#include "engine/editor/WorldHook.h"
#include "engine/gui/GUIHelp.h"
#include "engine/gui/GUIStats.h"
#include "engine/scene/Light.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ShadowMap.h"
#include "platform/Clipboard.h"
#include "platform/Random.h"
#include "platform/VirtualKeys.h"

// In both test times 0 means off. Any other value is the simulation time up to which the test has
// already fired, and FrameMove moves it forward one step at a time.
float PhysicsTestTime = 0;
float ParticleTestTime = 0;

namespace {

enum : int32_t {
    DEV_QUIT = 0,
    DEV_TOGGLE_CLOCKS = 1,
    DEV_ADD_WAYPOINT = 2,
    DEV_WIREFRAME = 3,
    DEV_DELETE_SELECTION = 4,
    DEV_DOLLY = 5,
    DEV_FORWARD = 6,
    DEV_BACK = 7,
    DEV_LEFT = 8,
    DEV_RIGHT = 9,
    DEV_PITCH_DOWN = 10,
    DEV_PITCH_UP = 11,
    DEV_YAW_LEFT = 12,
    DEV_YAW_RIGHT = 13,
    DEV_RISE_ACTION = 14,
    DEV_SINK_ACTION = 15,
    DEV_LOOK = 19,
    DEV_PREVIOUS_WAYPOINT = 21,
    DEV_NEXT_WAYPOINT = 22,
    DEV_HALVE_CLOCKS = 25,
    DEV_SHOW_WAYPOINTS = 26,
    DEV_SHADER_MODE = 31,
    DEV_SHOW_SPLINES = 32,
    DEV_NOTHING_SHIFT_Q = 33,
    DEV_DEBUG_DRAW = 34,
    DEV_DRAG_WAYPOINTS = 35,
    DEV_SAVE_SCENE = 36,
    DEV_PAN = 37,
    DEV_STATS = 38,
    DEV_WINDOW_720 = 39,
    DEV_SHADOW_DEBUG = 40,
    DEV_SHADOW_MODE = 41,
    DEV_NEW_LIGHT = 42,
    DEV_SHOW_LIGHTS = 43,
    DEV_DRAG_LIGHTS = 44,
    DEV_SHOW_SOUNDS = 45,
    DEV_DRAG_SOUNDS = 46,
    DEV_PRECISE_MODE = 49,
    DEV_POST_PROCESS = 55,
    DEV_PHYSICS_TEST = 68,
    DEV_PARTICLE_TEST = 69,
    DEV_DELETE_ACTORS = 70,
    DEV_CAMERA_TO_CLIPBOARD = 73,
    DEV_TERRAIN_DIALOG = 75,
    DEV_HELP = 83,
    DEV_BONES = 90,
    DEV_TEXTURE_QUALITY = 101,
};

constexpr float PHYSICS_STEP = 0.05f, PARTICLE_STEP = 0.25f;
constexpr float SPEED_TOLERANCE = 1e-4f;
constexpr int TEXT_BUFFER = 260;  // the engine's fixed text buffers

// An action that is not a held key gives 0, which changes nothing when it is set in or cleared
// from m_HeldKeys.
uint32_t BitOf(int32_t action) {
    switch (action) {
        case DEV_FORWARD:
            return DEV_MOVE_FORWARD;
        case DEV_BACK:
            return DEV_MOVE_BACK;
        case DEV_LEFT:
            return DEV_MOVE_LEFT;
        case DEV_RIGHT:
            return DEV_MOVE_RIGHT;
        case DEV_PITCH_DOWN:
            return DEV_PITCH_MINUS;
        case DEV_PITCH_UP:
            return DEV_PITCH_PLUS;
        case DEV_YAW_LEFT:
            return DEV_YAW_MINUS;
        case DEV_YAW_RIGHT:
            return DEV_YAW_PLUS;
        case DEV_RISE_ACTION:
            return DEV_RISE;
        case DEV_SINK_ACTION:
            return DEV_SINK;
        default:
            return 0;
    }
}

// Leaves the three axis rows and the last column alone, so a rotation already in the matrix
// survives.
void SetPosition(Matrix* m, const Vector3& p) {
    m->m[3][0] = p.x, m->m[3][1] = p.y, m->m[3][2] = p.z;
}

// Any non-zero flag becomes 0, so the flag is 0 or 1 afterwards. A null text switches silently.
void Toggle(int32_t* flag, const char* text) {
    *flag = *flag ? 0 : 1;
    if (text) AddDebugText(text);
}

// Without a simulation timer this gives 0, which also means off for the tests: a test started then
// stays off, and one already running sees a negative difference and fires nothing.
float SimulationNow() {
    CTimer* t = FindTimer(SIMULATION_TIMER);
    return t ? t->GetRunningTime() : 0.0f;
}

}  // namespace

// The mode is checked before it indexes the table; a mode outside it gives an empty text, not
// null, so the result can always be printed. The next two lookups work the same way.
const char* ShaderModeText(int mode) {
    static const char* const texts[6] = {"Shader mode set to SHADER_MODE_NORMAL_MAPPING",
                                         "Shader mode set to SHADER_MODE_NO_NORMAL_MAPPING",
                                         "Shader mode set to SHADER_MODE_JUST_DIFFUSE",
                                         "Shader mode set to SHADER_MODE_JUST_HUE",
                                         "Shader mode set to SHADER_MODE_JUST_NORMAL_MAP",
                                         "Shader mode set to SHADER_MODE_JUST_SPECULAR_MASK"};
    return mode >= 0 && mode < 6 ? texts[mode] : "";
}

const char* TextureQualityName(int quality) {
    static const char* const names[3] = {"High", "Medium", "Low"};
    return quality >= 0 && quality < 3 ? names[quality] : "";
}

const char* DebugDrawModeText(int mode) {
    static const char* const texts[3] = {"Bounding/clipping visualization mode set to SHOW_NONE",
                                         "Bounding/clipping visualization mode set to SHOW_BOUNDING",
                                         "Bounding/clipping visualization mode set to SHOW_CLIPPING"};
    return mode >= 0 && mode < 3 ? texts[mode] : "";
}

// Halves the speed and wraps to 8 once the half would reach 0.0625 or less. From 1 the speeds run
// 0.5, 0.25, 0.125, then 8. An uneven 0.3 goes to 0.15, 0.075, then 8, since 0.0375 is below the
// limit. A speed of 0 also gives 8.
float NextTimerSpeed(float speed) {
    float half = speed / 2;
    // Mended: compared with a tolerance; a speed set elsewhere that is not exactly
    // a power of two would otherwise halve past 0.0625 toward zero for ever.
    return std::fabs(half - 0.0625f) < SPEED_TOLERANCE || half < 0.0625f ? 8.0f : half;
}

// Returns 0 when there is no world hook, so callers need no test of their own.
int ForwardToWorldHook(const Matrix& matrix, const Vector3 vectors[4]) {
    return WorldHookObject ? WorldHookObject->Forward(matrix, vectors, 2) : 0;
}

void DeleteOrphanPhysicsActors() {
    // The loop reads m_Next after calling Delete, so it relies on Delete leaving the object in the
    // list for now. Objects already waiting for deletion are passed over, so none is deleted
    // twice.
    for (CGameObject* o = CGameObject::s_First; o; o = o->m_Next)
        if ((o->GetClassFlags() & CLASS_PHYSICS_ACTOR) && !o->m_Parent && !o->m_DeletePending) o->Delete();
}

CToolDeveloperInput::CToolDeveloperInput() {
    // One key can carry several commands, told apart by the flags: numpad 8 pitches with Ctrl and
    // rises with Shift. With Alt held, the mouse button chooses between looking, panning and
    // dollying.
    const struct {
        int32_t action, code, flags;
    } bindings[] = {
        {DEV_PITCH_DOWN, VK_NUMPAD8, INPUT_FLAG_CTRL},
        {DEV_PITCH_UP, VK_NUMPAD2, INPUT_FLAG_CTRL},
        {DEV_YAW_LEFT, VK_NUMPAD4, INPUT_FLAG_SHIFT},
        {DEV_YAW_RIGHT, VK_NUMPAD6, INPUT_FLAG_SHIFT},
        {DEV_RISE_ACTION, VK_NUMPAD8, INPUT_FLAG_SHIFT},
        {DEV_SINK_ACTION, VK_NUMPAD2, INPUT_FLAG_SHIFT},
        {DEV_LOOK, INPUT_CODE_MOUSE_MOVE, INPUT_FLAG_ALT | INPUT_FLAG_LEFT_BUTTON},
        {DEV_PAN, INPUT_CODE_MOUSE_MOVE, INPUT_FLAG_ALT | INPUT_FLAG_MIDDLE_BUTTON},
        {DEV_DOLLY, INPUT_CODE_MOUSE_MOVE, INPUT_FLAG_ALT | INPUT_FLAG_RIGHT_BUTTON},
        {DEV_QUIT, 'Q', INPUT_FLAG_ALT},
        {DEV_NOTHING_SHIFT_Q, 'Q', INPUT_FLAG_SHIFT},
        {DEV_DEBUG_DRAW, 'Q', 0},
        {DEV_HALVE_CLOCKS, 'Y', 0},
        {DEV_STATS, 'I', 0},
        {DEV_TOGGLE_CLOCKS, 'P', 0},
        {DEV_WINDOW_720, 'G', 0},
        {DEV_POST_PROCESS, VK_F2, 0},
        {DEV_TERRAIN_DIALOG, VK_F3, 0},
        {DEV_TEXTURE_QUALITY, VK_F8, 0},
        {DEV_CAMERA_TO_CLIPBOARD, VK_F11, 0},
    };
    for (const auto& b : bindings) AddBinding(b.action, b.code, b.flags);
}

CToolDeveloperInput::~CToolDeveloperInput() = default;

int CToolDeveloperInput::HandleAction(int32_t action, const SInputEvent& event) {
    CCamera* c = CCamera::s_FirstCamera;
    if (!c) return 0;
    // A copy: the camera changes only when a case hands it back through SetWorldMatrix.
    Matrix m = c->m_World;
    const float f = (m_HeldKeys & DEV_PRECISE) ? DEV_PRECISE_FACTOR : 1.0f;
    const bool press = event.kind == INPUT_KIND_DOWN;

    // The camera commands: every event of their bindings first takes the camera
    // from any controller.
    switch (action) {
        case DEV_FORWARD:
        case DEV_BACK:
        case DEV_LEFT:
        case DEV_RIGHT:
        case DEV_RISE_ACTION:
        case DEV_SINK_ACTION:
            CCamera::SetCameraMode(c, nullptr, -1, nullptr, nullptr);
            // The event only records that the key is down or up; FrameMove does the moving for as
            // long as the bit is set.
            m_HeldKeys = press ? (m_HeldKeys | BitOf(action)) : (m_HeldKeys & ~BitOf(action));
            return 1;
        case DEV_PITCH_DOWN:
        case DEV_PITCH_UP:
        case DEV_YAW_LEFT:
        case DEV_YAW_RIGHT:
            CCamera::SetCameraMode(c, nullptr, -1, nullptr, nullptr);
            // A release caught by a turning binding can leave no movement key stuck.
            m_HeldKeys &= ~DEV_MOVEMENT_BITS;
            // Comes after the clearing, so that the bit of the key just pressed is not lost with
            // the others.
            m_HeldKeys = press ? (m_HeldKeys | BitOf(action)) : (m_HeldKeys & ~BitOf(action));
            return 1;
        case DEV_LOOK:
            CCamera::SetCameraMode(c, nullptr, -1, nullptr, nullptr);
            RotateMatrixAxes(&m, -float(event.dy) * DEV_LOOK_RATE * f, 0, 0);
            RotateMatrix(&m, 0, float(event.dx) * DEV_LOOK_RATE * f, 0);
            c->SetWorldMatrix(m);
            return 1;
        case DEV_PAN:
            CCamera::SetCameraMode(c, nullptr, -1, nullptr, nullptr);
            // Slides the camera in its own plane: against its row 0 for a positive dx and along
            // its row 1 for a positive dy. The rotation is untouched.
            SetPosition(&m, Vec3FromTranslation(m) - Vec3FromRow0(m) * (float(event.dx) * DEV_PAN_RATE * f) +
                                Vec3FromRow1(m) * (float(event.dy) * DEV_PAN_RATE * f));
            c->SetWorldMatrix(m);
            return 1;
        case DEV_DOLLY:
            CCamera::SetCameraMode(c, nullptr, -1, nullptr, nullptr);
            // The sideways mouse movement drives the dolly: a positive dx goes against row 2, the
            // same way DEV_MOVE_FORWARD flies.
            SetPosition(&m, Vec3FromTranslation(m) - Vec3FromRow2(m) * (float(event.dx) * DEV_PAN_RATE * f));
            c->SetWorldMatrix(m);
            return 1;
        case DEV_NOTHING_SHIFT_Q:
            return 0;
        case DEV_TERRAIN_DIALOG:
            if (press) OpenTerrainDialog();
            return 0;
        case DEV_TEXTURE_QUALITY:
            if (press) {
                // Steps through High, Medium and Low and back to High. The new value must be set
                // before the device objects are deleted and restored, so that whatever reads it
                // while being restored sees the new quality.
                TextureQuality = int16_t((TextureQuality + 1) % 3);
                CGameObject::DeleteAllDeviceObjects();
                CGameObject::RestoreAllDeviceObjects();
                char text[TEXT_BUFFER];
                std::snprintf(text, sizeof text, "Texture Quality set to %s",
                              TextureQualityName(TextureQuality));
                AddDebugText(text);
            }
            return 0;
        case DEV_PHYSICS_TEST:
            // Runs only while the key is held: the press stores the current time and the release
            // stores 0. This is why the case stands above the test that drops releases.
            PhysicsTestTime = press ? SimulationNow() : 0.0f;
            AddDebugText("Physics test toggled");
            return 1;
        case DEV_BONES:
            if (press) AddDebugText("Toggled bone visualizations");
            return 0;
        default:
            break;
    }
    // The cases above see both presses and releases. From here on a release is consumed without
    // doing anything, so that each command runs once per key stroke.
    if (!press) return 1;

    switch (action) {
        case DEV_QUIT:
            // Only posts the quit message; this handler still runs to its end, and the program
            // leaves when its message loop takes the message out.
            PostQuitMessage(0);
            break;
        case DEV_TOGGLE_CLOCKS:
            // Each clock is switched by its own state, so two clocks in different states swap
            // rather than fall into step. The text reports the GUI timer only.
            for (uint32_t id : {GUI_TIMER, GAME_PLAY_TIMER}) {
                CTimer* t = FindTimer(id);
                if (!t) continue;
                bool stopped = t->IsStopped() != 0;
                if (stopped)
                    t->Start();
                else
                    t->Stop();
                if (id == GUI_TIMER) AddDebugText(stopped ? "Started the timer" : "Stopped the timer");
            }
            break;
        case DEV_HALVE_CLOCKS:
            // Each clock is halved from its own speed, so clocks that differ go on differing. The
            // text gives the game play timer's speed, and nothing is printed when that timer does
            // not exist.
            for (uint32_t id : {GUI_TIMER, GAME_PLAY_TIMER})
                if (CTimer* t = FindTimer(id)) t->SetSpeed(NextTimerSpeed(t->GetSpeed()));
            if (CTimer* t = FindTimer(GAME_PLAY_TIMER)) {
                char text[TEXT_BUFFER];
                std::snprintf(text, sizeof text, "Set the timers to %.3f", t->GetSpeed());
                AddDebugText(text);
            }
            break;
        case DEV_DEBUG_DRAW:
            DebugDrawMode = (DebugDrawMode + 1) % 3;
            AddDebugText(DebugDrawModeText(DebugDrawMode));
            break;
        case DEV_STATS:
            ToggleGUIStats();
            AddDebugText("Stats window toggled");
            break;
        case DEV_WINDOW_720: {
            RECT r{0, 0, 1280, 720};
            // SendMessage returns only after the window has handled the message, so passing the
            // address of a local rectangle works. PostMessage would leave the receiver with a
            // dangling pointer.
            SendMessage(MainWindow, WM_RESIZE_WINDOW, reinterpret_cast<WPARAM>(&r), 0);
            break;
        }
        case DEV_POST_PROCESS:
            ShowPostProcessDialog();
            break;
        case DEV_CAMERA_TO_CLIPBOARD: {
            char text[TEXT_BUFFER];
            // Written row by row, so the camera's position is the thirteenth to fifteenth number.
            // Each has six decimals, and snprintf cuts the text at the buffer's end rather than
            // writing past it.
            std::snprintf(text, sizeof text, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", m.m[0][0],
                          m.m[0][1], m.m[0][2], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3],
                          m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3], m.m[3][0], m.m[3][1], m.m[3][2],
                          m.m[3][3]);
            SetClipboardText(text);
            AddDebugText("Saved the camera matrix to the Windows clipboard");
            break;
        }
        // The commands no binding leads to.
        case DEV_ADD_WAYPOINT:
            // Both type tests must pass before the parent is cast to a spline; a waypoint without
            // a parent, or under something else, adds nothing.
            if (SelectedObject && SelectedObject->GetObjectType() == WAYPOINT && SelectedObject->m_Parent &&
                SelectedObject->m_Parent->GetObjectType() == SPLINE)
                CSpline::AddWaypointAfterSelection(static_cast<CSpline*>(SelectedObject->m_Parent));
            AddDebugText("Created a new waypoint");
            break;
        case DEV_WIREFRAME:
            Toggle(&WireframeMode, "Wireframe mode toggled");
            break;
        case DEV_DELETE_SELECTION: {
            // Counted before the deletion, so that the message tells how many objects were
            // selected when the command came.
            size_t n = SelectedObjects.size();
            DeleteSelection();
            char text[TEXT_BUFFER];
            if (n == 0)
                std::snprintf(text, sizeof text, "Nothing selected to delete.");
            else if (n == 1)
                std::snprintf(text, sizeof text, "Deleted the selected object");
            else
                std::snprintf(text, sizeof text, "Deleted the %d selected objects", int(n));
            AddDebugText(text);
            break;
        }
        case DEV_PREVIOUS_WAYPOINT:
        case DEV_NEXT_WAYPOINT:
            if (SelectedObject && SelectedObject->GetObjectType() == WAYPOINT) {
                auto* w = static_cast<CWaypoint*>(SelectedObject);
                // A null link at the end of the chain clears the selection, and the dialog is then
                // filled with that null. After that both commands do nothing until a waypoint is
                // selected again.
                SelectedObject = action == DEV_PREVIOUS_WAYPOINT ? w->m_WaypointPrev : w->m_WaypointNext;
                FillWaypointDialog(SelectedObject);
            }
            break;
        case DEV_SHOW_WAYPOINTS:
            Toggle(&ShowWaypoints, "Toggled the display of waypoints");
            break;
        case DEV_SHADER_MODE: {
            // The mode runs from 0 to 5 and wraps, while the effects receive it less 2, that is -2
            // to 3. Going on from mode 5 gives mode 0 and sends -2.
            ShaderMode = (ShaderMode + 1) % 6;
            for (CGfxEffect* e : {EMotionFXEffect, LightsEffect})
                if (e && FAILED(e->SetInt("nShaderMode", ShaderMode - 2)))
                    CGameObject::SetInt("nShaderMode", E_FAIL);
            AddDebugText(ShaderModeText(ShaderMode));
            break;
        }
        case DEV_SHOW_SPLINES:
            Toggle(&ShowSplines, "Toggled the display of splines");
            break;
        case DEV_DRAG_WAYPOINTS:
            Toggle(&DragWaypoints, "Toggled draggability of waypoints");
            break;
        case DEV_SAVE_SCENE:
            SendMessage(MainWindow, WM_SAVE_SCENE, 0, 0);
            break;
        case DEV_SHADOW_DEBUG:
            Toggle(&ShowShadowMapDebug, nullptr);
            break;
        case DEV_SHADOW_MODE: {
            // Set before Recreate, so that the shadow map is rebuilt for the new mode. The size
            // table is read only for modes 0 to 2; mode 3 is reported as 0x0.
            ShadowMode = int16_t((ShadowMode + 1) % 4);
            CShadowMap::Recreate();
            int size = ShadowMode < 3 ? ShadowMapSizes[ShadowMode] : 0;
            char text[TEXT_BUFFER];
            std::snprintf(text, sizeof text, "Switched the shadow mapping mode to: %dx%d", size, size);
            AddDebugText(text);
            break;
        }
        case DEV_NEW_LIGHT: {
            // With a selection the light takes that object's matrix, raised by 5 in y. Otherwise
            // it keeps the camera's axes and stands 5 units ahead: an unrotated camera at (0, 10,
            // 0) puts it at (0, 10, -5).
            Matrix at = m;
            if (SelectedObject) {
                at = SelectedObject->m_World;
                at.m[3][1] += 5;
            } else {
                SetPosition(&at, Vec3TransformCoord(Vector3{0, 0, -5}, m));
            }
            new CLight(at, 20, 1, 1, 1, 1);
            AddDebugText("Created a new light");
            break;
        }
        case DEV_SHOW_LIGHTS:
            Toggle(&ShowLights, "Toggled the display of lights");
            break;
        case DEV_DRAG_LIGHTS:
            Toggle(&DragLights, "Toggled the draggability of lights");
            break;
        case DEV_SHOW_SOUNDS:
            Toggle(&ShowSoundObjects, "Toggled the display of sound objects");
            break;
        case DEV_DRAG_SOUNDS:
            Toggle(&DragSoundObjects, "Toggled the draggability of sound objects");
            break;
        case DEV_PRECISE_MODE:
            m_HeldKeys ^= DEV_PRECISE;
            AddDebugText("Toggled 'precise' mode controls");
            break;
        case DEV_PARTICLE_TEST:
            // Unlike the physics test this one switches on one press and off on the next. Clearing
            // the failure mark gives the particle file a new try at each switch.
            ParticleTestTime = ParticleTestTime == 0 ? SimulationNow() : 0.0f;
            m_ParticleTestFailed = false;
            AddDebugText("Particle test toggled");
            break;
        case DEV_DELETE_ACTORS:
            DeleteOrphanPhysicsActors();
            AddDebugText("Deleting all physics actors (without parents)");
            break;
        case DEV_HELP:
            if (GUIHelp) GUIHelp->SetActive(!GUIHelp->m_Active);
            AddDebugText("Help window toggled");
            break;
        default:
            break;
    }
    // Actions that match no case are consumed too, as are releases of the one-shot commands.
    return 1;
}

void CToolDeveloperInput::FrameMove() {
    CCamera* c = CCamera::s_FirstCamera;
    if (!c) return;
    Matrix m = c->m_World;
    const float f = (m_HeldKeys & DEV_PRECISE) ? DEV_PRECISE_FACTOR : 1.0f;
    const float dt = m_Timer ? m_Timer->GetFrameDelta() : 0.0f;
    // Distance and angle for this frame, both scaled by its time and by the precise factor.
    // Without a timer both are 0 and the camera stays where it is.
    const float b = DEV_FLY_SPEED * dt * f, g = DEV_TURN_SPEED * dt * f;
    // The position is gathered apart from the matrix and written back last, so nothing the
    // rotations do to the translation row remains. Opposite keys held together cancel out.
    Vector3 p = Vec3FromTranslation(m);
    if (m_HeldKeys & DEV_MOVE_FORWARD) p -= Vec3FromRow2(m) * b;
    if (m_HeldKeys & DEV_MOVE_BACK) p += Vec3FromRow2(m) * b;
    if (m_HeldKeys & DEV_MOVE_LEFT) p -= Vec3FromRow0(m) * b;
    if (m_HeldKeys & DEV_MOVE_RIGHT) p += Vec3FromRow0(m) * b;
    if (m_HeldKeys & DEV_PITCH_MINUS) RotateMatrixAxes(&m, -g, 0, 0);
    if (m_HeldKeys & DEV_PITCH_PLUS) RotateMatrixAxes(&m, g, 0, 0);
    if (m_HeldKeys & DEV_YAW_MINUS) RotateMatrixAxes(&m, 0, -g, 0);
    if (m_HeldKeys & DEV_YAW_PLUS) RotateMatrixAxes(&m, 0, g, 0);
    // These two come after the turns and so follow the axis as turned in this frame, while the
    // four moves above use the axes from before it.
    if (m_HeldKeys & DEV_RISE) p += Vec3FromRow1(m) * b;
    if (m_HeldKeys & DEV_SINK) p -= Vec3FromRow1(m) * b;
    SetPosition(&m, p);
    c->SetWorldMatrix(m);

    const float now = SimulationNow();
    // Fires once for every full step that has passed, so the rate does not depend on the frame
    // rate. The time moves on by the step and is not set to now, which carries the remainder over:
    // 0.12 since the last shot fires twice and leaves 0.02.
    while (PhysicsTestTime != 0 && now - PhysicsTestTime >= PHYSICS_STEP) {
        Matrix shot = c->m_World;
        // The shot starts 3 units below the camera on the world's y axis, whichever way the camera
        // is tilted.
        shot.m[3][1] -= 3;
        // A Rand of 0 gives 60 and one of 16384 gives 70; values below 32768 stay under 80.
        float speed = float(Rand()) / 32768.0f * 20 + 60;
        // The first vector is the camera's forward direction times the speed. The last two are
        // opposite corners about the origin, spanning 0.0625 by 1.25 by 0.0625.
        const Vector3 vectors[4] = {Vec3FromRow2(c->m_World) * -speed, Vector3{},
                                    Vector3{-0.03125f, -0.625f, -0.03125f},
                                    Vector3{0.03125f, 0.625f, 0.03125f}};
        ForwardToWorldHook(shot, vectors);
        PhysicsTestTime += PHYSICS_STEP;
    }
    while (ParticleTestTime != 0 && now - ParticleTestTime >= PARTICLE_STEP) {
        // Mended: a "Test.par" that cannot be read shows its box once, not once for
        // every step that has passed.
        if (!m_ParticleTestFailed) {
            // The file is read again for each system, so an edited file shows up at the next step.
            // The system stands on the terrain at the world's origin.
            if (SParticleProperties* r = LoadParticleProperties("Test.par"))
                CParticleSystem::Create(r, Vector3{0, GetTerrainHeight(0, 0), 0}, SColor{1, 1, 1, 1});
            else
                m_ParticleTestFailed = true;
        }
        // Moves on after a failure too; otherwise the loop would never end once the file could not
        // be read.
        ParticleTestTime += PARTICLE_STEP;
    }
}

void CreateToolDeveloperInput() {
    new CToolDeveloperInput;
}

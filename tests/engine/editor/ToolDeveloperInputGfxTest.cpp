// The developer keys on the real device: each bound key against its effect and
// its confirmation line, the held keys flying and turning the camera by time, the
// Alt-mouse looks, the commands no key reaches, the test generators, and the
// Terrain Dialog opened with F3 and driven with the mouse over a patch. Frames
// go to build/screenshots/editor-*.png.
#include "engine/editor/ToolDeveloperInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/DebugText.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/CameraController.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/EditorDialog.h"
#include "engine/editor/EditorDialogs.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/TerrainTile.h"
#include "engine/editor/Waypoint.h"
#include "engine/editor/WorldHook.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUIStats.h"
#include "engine/gui/ToolGUI.h"
#include "engine/scene/Light.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ScreenFade.h"
#include "engine/scene/ShadowMap.h"
#include "platform/Boxes.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/Time.h"
#include "platform/VirtualKeys.h"
#include "support/DeviceWorld.h"
#include "support/KeyEvents.h"
#include "support/MouseEvents.h"
#include "support/TerrainFixture.h"

namespace {

// Sends made-up key and mouse events through DispatchInput, or calls HandleAction directly for
// commands without a key, and checks the engine's globals, the camera matrix and the last debug
// line. The fixture builds a fresh world, GUI and set of tools for each test and steps the clock
// by hand, so a held key moves the camera by an exact time and not by the speed of the machine. An
// event sets state at once; motion and timed tests advance only as Run plays frames. Many settings
// are globals, so SetUp saves them and TearDown puts them back.
constexpr int kW = 1024, kH = 768;

// A tool older than the developer's that counts what reaches it.
class OlderTool : public CTool {
public:
    OlderTool() {
        // Each action number equals its key code, so heard is indexed by the key itself.
        for (int32_t code : {int32_t('Q'), int32_t(VK_F3), int32_t(VK_F8)}) AddBinding(code, code, 0);
    }
    // Counts presses and releases alike, so one tap that gets this far adds 2. A key the
    // developer's tool consumes adds nothing.
    int HandleAction(int32_t action, const SInputEvent&) override {
        ++heard[action];
        return 0;
    }
    std::map<int32_t, int> heard;
};

class DeveloperKeys : public DeviceWorld {
protected:
    DeveloperKeys() : DeviceWorld(kW, kH, {"Meshes", "Textures", "GUITextures", "Terrain"}) {}
    void SetUp() override {
        // A stepped clock (milliseconds) from before the timers are made.
        SetPerformanceCounterSource(&counter, 1000);
        // The order here must match the tuple's type and the std::tie in TearDown; several members
        // share a type, so a swap would compile and restore the wrong globals.
        saved = {DebugDrawMode, TextureQuality, ShowWaypoints, ShowSplines,    DragWaypoints,
                 WireframeMode, ShadowMode,     ShaderMode,    TerrainSettings};
        DeviceWorld::SetUp();
        StartMasterTimer();
        // Each message box is answered at once with the default for its type, so no test waits for
        // a user. The record is then cleared, so a test counts only its own boxes.
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        CreateGUIRoot();
        CreateFadeRamp();
        savedPrimary = KeyMap[KEY_PRIMARY_SELECT_KM];
        // The select key is put on the left mouse button before the GUI tool is made, so the
        // clicks on the dialogs count as selecting whatever the mapping was.
        KeyMap[KEY_PRIMARY_SELECT_KM] = INPUT_CODE_MOUSE_LEFT;
        new CToolGUI();
        // The order of construction matters: the developer's tool, made after this one, gets each
        // event first and decides by its answer whether this one hears it.
        older = new OlderTool();
        // The identity matrix puts the camera at the origin with its axes on the world's, so the
        // expected positions and angles can be read straight from its rows.
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
        tool = new CToolDeveloperInput();
        // The default settings give the terrain test its known start of 4 tiles across a patch.
        TerrainSettings = STerrainSettings{};
    }
    void TearDown() override {
        KeyMap[KEY_PRIMARY_SELECT_KM] = savedPrimary;
        PhysicsTestTime = ParticleTestTime = 0;
        // The physics test's hook is a local of that test and is gone by now, so the pointer is
        // cleared before the world is torn down.
        WorldHookObject = nullptr;
        DeviceWorld::TearDown();
        std::tie(DebugDrawMode, TextureQuality, ShowWaypoints, ShowSplines, DragWaypoints, WireframeMode,
                 ShadowMode, ShaderMode, TerrainSettings) = saved;
        // The clock reads this fixture's own counter through a pointer, so the source has to be
        // taken away before the fixture is destroyed.
        SetPerformanceCounterSource(nullptr, 0);
        SetBoxPolicy({});
        // Messages still waiting, such as a posted quit, would otherwise be met by the next test.
        ClearMessageQueue();
    }
    // Frames of the main loop over a span of milliseconds.
    void Run(int milliseconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Whole-number division: the frames should divide the span, or the rest is lost. 1000
            // ms in 100 frames steps by 10, but 100 ms in 3 frames would advance only 99.
            counter += milliseconds / frames;
            // The timers go first, so the objects moved in this frame already see its new time,
            // and the views then follow the moved camera.
            UpdateAllTimers();
            FrameMoveAllObjects();
            UpdateCameraViews();
        }
    }
    static SInputEvent Key(uint32_t code, bool press, uint32_t flags = 0) {
        SInputEvent e = KeyEvent(code, press);
        e.flags |= flags;
        return e;
    }
    static SInputEvent Drag(int dx, int dy, uint32_t flags) {
        SInputEvent e;
        e.code = INPUT_CODE_MOUSE_MOVE;
        e.kind = INPUT_KIND_MOVE;
        e.dx = dx, e.dy = dy;
        e.flags = flags;
        return e;
    }
    // A press and its release; the press's answer.
    int Tap(uint32_t code, uint32_t flags = 0) {
        int consumed = DispatchInput(Key(code, true, flags));
        DispatchInput(Key(code, false, flags));
        return consumed;
    }
    // Returns a copy, so a line taken before a key can still be compared after a newer line has
    // replaced it. With no line yet it is empty.
    static std::string LastLine() { return CDebugText::s_Last ? CDebugText::s_Last->m_Message : ""; }
    // The waiting messages dispatched, as the main loop does before a frame.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // Empties the whole queue without dispatching, unlike Pump. The loop runs on after a quit is
    // found, so no quit message is left for later cases.
    static bool QuitPosted() {
        MSG msg;
        bool quit = false;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit |= msg.message == WM_QUIT;
        return quit;
    }

    // At 1000 counts a second this start is 1000 seconds, and adding 20 is one frame of 20 ms.
    int64_t counter = 1000000;
    std::tuple<int32_t, int16_t, int32_t, int32_t, int32_t, int32_t, int16_t, int32_t, STerrainSettings>
        saved;
    int32_t savedPrimary = 0;
    OlderTool* older = nullptr;
    CCamera* camera = nullptr;
    CToolDeveloperInput* tool = nullptr;
};

TEST_F(DeveloperKeys, BoundKeysAgainstTheirEffects) {
    CTimer* gui = FindTimer(GUI_TIMER);
    CTimer* play = FindTimer(GAME_PLAY_TIMER);
    // The rows depend on their order, as each starts from the state the one before left: three
    // taps of Q go 0, 1, 2 and back to 0, and the second P starts what the first stopped.
    struct {
        const char* what;
        uint32_t code, flags;
        int consumed;
        const char* line;  // the confirmation, "" for none
        std::function<bool()> effect;
    } const cases[] = {
        {"Alt + Q quits", 'Q', INPUT_FLAG_ALT, 1, "", [] { return QuitPosted(); }},
        {"Shift + Q reaches the older tools", 'Q', INPUT_FLAG_SHIFT, 0, "",
         [this] { return older->heard['Q'] == 2; }},
        {"Q: bounding volumes", 'Q', 0, 1, "Bounding/clipping visualization mode set to SHOW_BOUNDING",
         [] { return DebugDrawMode == 1; }},
        {"Q: clipping", 'Q', 0, 1, "Bounding/clipping visualization mode set to SHOW_CLIPPING",
         [] { return DebugDrawMode == 2; }},
        {"Q: none", 'Q', 0, 1, "Bounding/clipping visualization mode set to SHOW_NONE",
         [] { return DebugDrawMode == 0; }},
        {"P stops both clocks", 'P', 0, 1, "Stopped the timer",
         [gui, play] { return gui->IsStopped() && play->IsStopped(); }},
        {"P starts them", 'P', 0, 1, "Started the timer",
         [gui, play] { return !gui->IsStopped() && !play->IsStopped(); }},
        {"Y halves the clocks", 'Y', 0, 1, "Set the timers to 0.500",
         [gui, play] { return gui->GetSpeed() == 0.5f && play->GetSpeed() == 0.5f; }},
        {"I shows the statistics", 'I', 0, 1, "Stats window toggled", [] { return GUIStats != nullptr; }},
        {"F3 opens the Terrain Dialog and goes on", VK_F3, 0, 0, "",
         [this] { return TerrainDialog != nullptr && older->heard[VK_F3] == 2; }},
        {"F8: medium textures, and goes on", VK_F8, 0, 0, "Texture Quality set to Medium",
         [this] { return TextureQuality == 1 && older->heard[VK_F8] == 2; }},
        {"F11 copies the camera matrix", VK_F11, 0, 1, "Saved the camera matrix to the Windows clipboard",
         [] {
             // The sixteen elements of the identity matrix with six decimals each, separated by
             // commas and with none at the end. The adjacent literals join into one string, even
             // where a number is split between them.
             return GetClipboardText() ==
                    "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0."
                    "000000,"
                    "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000";
         }},
        {"F2 opens the post-processing settings", VK_F2, 0, 1, "", [] { return true; }},
        {"an unbound key", 'Z', 0, 0, "", [] { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row without a confirmation must leave the previous line standing, so that line is kept
        // from before the tap.
        std::string before = LastLine();
        EXPECT_EQ(Tap(c.code, c.flags), c.consumed);
        if (*c.line)
            EXPECT_EQ(LastLine(), c.line);
        else
            EXPECT_EQ(LastLine(), before);
        // Runs after both the press and the release, which is why the older tool's counts are 2.
        EXPECT_TRUE(c.effect());
    }
    // Y three times more from 0.5: 0.25, 0.125, then 8; the line tells 8.
    for (int i = 0; i < 3; ++i) Tap('Y');
    EXPECT_EQ(play->GetSpeed(), 8);
    EXPECT_EQ(LastLine(), "Set the timers to 8.000");
    // The textures come back after the device objects were rebuilt.
    Run(20, 1);
    UpdateCameraViews();
    RenderFrame();
}

TEST_F(DeveloperKeys, TimerCycleFromAnyStartComesBackToEight) {
    struct {
        // A half of 0.125 is kept, as the three taps of Y above show, but starts of 0.125 and
        // 0.075 would give 0.0625 and 0.0375 and go back to 8. The last start is a hair above
        // 0.125: its half, 0.0625001, goes back to 8 too, so a small rounding error adds no extra
        // step to the cycle.
        float from, to;
    } const cases[] = {{1, 0.5f}, {0.125f, 8}, {8, 4}, {0.3f, 0.15f}, {0.075f, 8}, {0.0625001f * 2, 8}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(NextTimerSpeed(c.from), c.to) << c.from;
}

TEST_F(DeveloperKeys, HeldKeysFlyAndTurnByTime) {
    // Shift + Num 8 for a second raises the camera 15 units along its own y axis,
    // at ten frames or a hundred.
    RotateMatrixAxes(&camera->m_World, 0.5f, 0, 0);  // tilted: its own y is not the world's
    // Row 1 is the camera's own y axis. Rising does not turn the camera, so one reading serves
    // both passes.
    Vector3 up = Vec3FromRow1(camera->m_World);
    for (int frames : {10, 100}) {
        SCOPED_TRACE(frames);
        // Read again on each pass, because the second starts where the first left the camera.
        Vector3 start = Vec3FromTranslation(camera->m_World);
        DispatchInput(Key(VK_NUMPAD8, true, INPUT_FLAG_SHIFT));
        Run(1000, frames);
        DispatchInput(Key(VK_NUMPAD8, false, INPUT_FLAG_SHIFT));
        Vector3 moved = Vec3FromTranslation(camera->m_World) - start;
        EXPECT_NEAR(Length(moved), 15, 1e-2f);
        EXPECT_NEAR(Dot(Normalize(moved), up), 1, 1e-4f);
    }
    // Ctrl + Num 8 pitches a quarter turn a second about its own x axis; its
    // release with Shift also held still ends it (the Ctrl binding comes first).
    camera->m_World = Matrix{};
    DispatchInput(Key(VK_NUMPAD8, true, INPUT_FLAG_CTRL));
    // Half a second at a quarter turn a second is pi/4, or 0.7853982, reached in 25 steps of 20
    // ms.
    Run(500, 25);
    // Turned by -pi/4 about its own x axis: its z row rises, the view tilts down.
    EXPECT_NEAR(MatrixPitch(camera->m_World), 0.7853982f, 1e-3f);
    DispatchInput(Key(VK_NUMPAD8, false, INPUT_FLAG_CTRL | INPUT_FLAG_SHIFT));
    EXPECT_EQ(tool->m_HeldKeys, 0u);
    // Rising, then a turning key's press stops the rise and starts the turn.
    camera->m_World = Matrix{};
    DispatchInput(Key(VK_NUMPAD8, true, INPUT_FLAG_SHIFT));
    Run(100, 5);
    DispatchInput(Key(VK_NUMPAD2, true, INPUT_FLAG_CTRL));
    // Taken after the turning key's press but before the next frame, so a rise that went on would
    // show as a change in height.
    float height = camera->m_World.m[3][1];
    Run(500, 25);
    EXPECT_FLOAT_EQ(camera->m_World.m[3][1], height);
    // The whole mask is compared: the rising key was never released, yet its bit must be gone.
    EXPECT_EQ(tool->m_HeldKeys, uint32_t(DEV_PITCH_PLUS));
    DispatchInput(Key(VK_NUMPAD2, false, INPUT_FLAG_CTRL));
    // Precise mode: everything at 0.05.
    tool->HandleAction(49, Key('X', true));
    EXPECT_EQ(LastLine(), "Toggled 'precise' mode controls");
    Vector3 start = Vec3FromTranslation(camera->m_World);
    DispatchInput(Key(VK_NUMPAD8, true, INPUT_FLAG_SHIFT));
    Run(1000, 20);
    // 15 units a second times 0.05 is 0.75. The length is measured rather than the height because
    // the camera is still pitched from the turn before.
    EXPECT_NEAR(Length(Vec3FromTranslation(camera->m_World) - start), 0.75f, 1e-3f);
}

TEST_F(DeveloperKeys, AltMouseLooksPansAndDollies) {
    EXPECT_EQ(DispatchInput(Drag(100, 0, INPUT_FLAG_ALT | INPUT_FLAG_LEFT_BUTTON)), 1);
    // 100 pixels at 0.0035 radians each make 0.35. The identity's own heading is subtracted, so
    // the check holds whatever angle counts as zero.
    EXPECT_NEAR(MatrixHeading(camera->m_World) - MatrixHeading(Matrix{}), -0.35f, 1e-4f);
    camera->m_World = Matrix{};
    DispatchInput(Drag(0, 100, INPUT_FLAG_ALT | INPUT_FLAG_LEFT_BUTTON));
    EXPECT_NEAR(MatrixPitch(camera->m_World), 0.35f, 1e-4f);  // turned by -0.35: looks down
    camera->m_World = Matrix{};
    DispatchInput(Drag(8, 4, INPUT_FLAG_ALT | INPUT_FLAG_MIDDLE_BUTTON));
    // A quarter unit per pixel: 8 pixels right move the camera 2 to the left and 4 pixels down
    // move it 1 up, so the picture follows the mouse.
    EXPECT_EQ(Vec3FromTranslation(camera->m_World), (Vector3{-2, 1, 0}));
    DispatchInput(Drag(8, 0, INPUT_FLAG_ALT | INPUT_FLAG_RIGHT_BUTTON));
    // The same quarter unit per pixel, here along the view: 8 pixels right bring the camera 2
    // units forward, which is -z for an unturned camera.
    EXPECT_EQ(Vec3FromTranslation(camera->m_World), (Vector3{-2, 1, -2}));
    // Without Alt the mouse is not the developer's.
    EXPECT_EQ(DispatchInput(Drag(8, 0, INPUT_FLAG_LEFT_BUTTON)), 0);
    // Every camera command first takes the camera from its controller.
    CCamera::SetCameraMode(camera, nullptr, CC_TOP_VIEW, nullptr, nullptr);
    // Makes sure there is a controller to lose; without it the last check would also pass for a
    // camera that never had one.
    ASSERT_NE(camera->m_Parent, nullptr);
    DispatchInput(Drag(1, 0, INPUT_FLAG_ALT | INPUT_FLAG_LEFT_BUTTON));
    EXPECT_EQ(camera->m_Parent, nullptr);
}

TEST_F(DeveloperKeys, CommandsNoKeyReaches) {
    auto act = [this](int32_t action) { return tool->HandleAction(action, Key('X', true)); };
    struct {
        int32_t action;
        int answer;
        const char* line;
        std::function<bool()> effect;
    } const cases[] = {
        {3, 1, "Wireframe mode toggled", [] { return WireframeMode == 1; }},
        {26, 1, "Toggled the display of waypoints", [] { return ShowWaypoints == 1; }},
        {32, 1, "Toggled the display of splines", [] { return ShowSplines == 1; }},
        {35, 1, "Toggled draggability of waypoints", [] { return DragWaypoints == 1; }},
        {41, 1, "Switched the shadow mapping mode to: 2048x2048", [] { return ShadowMode == 0; }},
        {41, 1, "Switched the shadow mapping mode to: 1024x1024", [] { return ShadowMode == 1; }},
        {31, 1, "Shader mode set to SHADER_MODE_JUST_HUE", [] { return ShaderMode == 3; }},
        {4, 1, "Nothing selected to delete.", [] { return true; }},
        {42, 1, "Created a new light", [] { return CLight::s_Last && CLight::s_Last->m_Range == 20; }},
        {83, 1, "Help window toggled", [] { return true; }},
        {90, 0, "Toggled bone visualizations", [] { return true; }},
        {30, 1, "", [] { return true; }},
    };
    // These starts show one wrap and one step: the shadow mode goes from 3 round to 0 and then to
    // 1, and the shader mode from 2 to 3.
    ShadowMode = 3;
    ShaderMode = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        std::string before = LastLine();
        EXPECT_EQ(act(c.action), c.answer);
        EXPECT_EQ(LastLine(), *c.line ? c.line : before);
        EXPECT_TRUE(c.effect());
    }
    // The new light stands 5 units ahead of the camera.
    EXPECT_EQ(Vec3FromTranslation(CLight::s_Last->m_World), (Vector3{0, 0, -5}));
    // The selection deleted, by count.
    auto* a = new CGameObject(0);
    auto* b = new CGameObject(0);
    AddToSelection(a);
    AddToSelection(b);
    act(4);
    EXPECT_EQ(LastLine(), "Deleted the 2 selected objects");
    // Messages waiting after the deletion are dispatched here, so none is left over for the
    // waypoint steps.
    Pump();
    SelectedObjects.clear();

    // Waypoints: a new one after the selected one; stepping through the list.
    ShowWaypoints = 1;
    auto* spline = new CSpline("Steps.spl");
    auto* first = new CWaypoint(Matrix{}, "A");
    auto* second = new CWaypoint(MatrixTranslation(2, 0, 0), "B");
    CGameObject::AddToChildChain(first, spline);
    CGameObject::AddToChildChain(second, spline);
    SelectedObject = second;
    act(2);
    EXPECT_EQ(LastLine(), "Created a new waypoint");
    EXPECT_EQ(spline->Waypoints().size(), 3u);
    // Action 21 steps back and 22 forward. Creating a waypoint leaves the selection on B, so one
    // step back gives A; from the new one after B it would give B.
    act(21);
    EXPECT_EQ(SelectedObject, first);
    act(21);
    EXPECT_EQ(SelectedObject, nullptr);  // none before the first
    SelectedObject = first;
    act(22);
    EXPECT_EQ(SelectedObject, second);
    SelectedObject = nullptr;

    // The physics test shoots through the world hook while its key is held.
    struct CountingHook : CWorldHook {
        CGameObject* CreateHeightField(const Vector3&, const Vector3&, int, int, const float*) override {
            return nullptr;
        }
        // Keeps only the latest shot: the length of the first vector is its speed, and the
        // matrix's translation row is where it starts.
        int Forward(const Matrix& m, const Vector3 v[4], int operation) override {
            ++shots;
            lastSpeed = Length(v[0]);
            lastY = m.m[3][1];
            lastOperation = operation;
            return 1;
        }
        int shots = 0, lastOperation = 0;
        float lastSpeed = 0, lastY = 0;
    } hook;
    WorldHookObject = &hook;
    Run(100, 1);  // the simulation clock past 0 (a start time of 0 means off)
    EXPECT_EQ(tool->HandleAction(68, Key('X', true)), 1);
    Run(200, 10);
    // 200 ms hold four intervals of 50 ms. The frames come every 20 ms, so the marks at 50 and 150
    // fall between two frames and must still count.
    EXPECT_EQ(hook.shots, 4);  // one each 0.05 s
    EXPECT_EQ(hook.lastOperation, 2);
    EXPECT_GE(hook.lastSpeed, 60);
    EXPECT_LE(hook.lastSpeed, 80);
    EXPECT_FLOAT_EQ(hook.lastY, -3);
    // The release ends the shooting: the next 200 ms add no shot.
    tool->HandleAction(68, Key('X', false));
    Run(200, 10);
    EXPECT_EQ(hook.shots, 4);
    EXPECT_EQ(LastLine(), "Physics test toggled");
}

TEST_F(DeveloperKeys, MissingParticleFileShowsItsBoxOnce) {
    // The clock must be past 0 before the press, since ParticleTestTime at 0 means the test is
    // off.
    Run(100, 1);
    tool->HandleAction(69, Key('X', true));
    EXPECT_EQ(LastLine(), "Particle test toggled");
    Run(2000, 8);  // eight steps of the test
    int boxes = 0;
    // Each matching caption adds 1. Eight steps of 250 ms could each have failed to open the file,
    // but only one box may appear.
    for (const SBoxRecord& b : GetBoxRecord()) boxes += b.caption == "Can't Open Particle File";
    EXPECT_EQ(boxes, 1);
    // A second press switches this test off, where the physics test ends with the release of its
    // key.
    tool->HandleAction(69, Key('X', true));
    EXPECT_EQ(ParticleTestTime, 0);
}

TEST_F(DeveloperKeys, TerrainDialogFromF3RebuildsThePatchWhenTheThumbIsReleased) {
    camera->m_World = Looking({0, 160, 240}, {0, 0, 0});
    CTerrainPatch* patch = LoadTerrainPatchElement("IndexX=\"1\" IndexZ=\"1\"");
    // Counts afresh at each call, since a rebuild changes the patch's set of tiles.
    auto tiles = [patch] { return int(TerrainTiles(patch).size()); };
    Tap(VK_F3);
    ASSERT_NE(TerrainDialog, nullptr);
    Run(20, 1);
    // The cast relies on this id belonging to a trackbar. A null item stays null through it, so
    // the check below still catches one.
    auto* bar = static_cast<CDialogTrackbar*>(TerrainDialog->Item(IDC_TILES_PER_PATCH_X));
    ASSERT_NE(bar, nullptr);
    // A click on the channel pages the thumb on and rebuilds nothing.
    UpdateMouseOverAt(POINT{int(bar->rect.right) - 3, int((bar->rect.top + bar->rect.bottom) / 2)});
    DispatchInput(LeftButton(INPUT_KIND_DOWN));
    DispatchInput(LeftButton(INPUT_KIND_UP));
    // In whole numbers the page is 31 / 5 = 6, which takes the thumb from 4 to 10.
    EXPECT_EQ(bar->GetPos(), 10);  // 4 and a page of (32 - 1) / 5
    EXPECT_EQ(tiles(), 16);
    // The thumb dragged to 8 and released: eight tiles across.
    FRECT t = bar->ThumbRect();
    UpdateMouseOverAt(POINT{int((t.left + t.right) / 2), int((t.top + t.bottom) / 2)});
    DispatchInput(LeftButton(INPUT_KIND_DOWN));
    // The pixel for position 8: the range 1 to 32 has 31 steps and the channel is inset by 5
    // pixels at each end. On a bar 165 wide a step is 155 / 31 = 5 pixels, so 8 lies 5 + 7 * 5 =
    // 40 pixels from the left edge.
    float x8 = bar->rect.left + 5 + (8.0f - 1) / 31 * (bar->rect.Width() - 10);
    UpdateMouseOverAt(POINT{int(std::lround(x8)), int((t.top + t.bottom) / 2)});
    Run(20, 2);
    EXPECT_EQ(bar->GetPos(), 8);
    // The position follows the mouse at once, but the patch keeps its 4 by 4 tiles while the
    // button is down.
    EXPECT_EQ(tiles(), 16);
    DispatchInput(LeftButton(INPUT_KIND_UP));
    EXPECT_EQ(TerrainSettings.tilesPerPatchX, 8);
    // Only the count across has changed: 8 by 4 tiles.
    EXPECT_EQ(tiles(), 32);
    Pump();
    Run(20, 1);
    UpdateCameraViews();
    RenderFrame();
    SaveScreenshot("editor-terrain-dialog");
}

TEST_F(DeveloperKeys, PostProcessDialogFromF2TurnsOnTheBloom) {
    // These flags are not among the globals the fixture saves, so the test restores them itself.
    const int32_t savedFlags = RenderFlags;
    RenderFlags = RENDER_TO_TEXTURE;
    // The device objects are released and made again so that they match the flags just set, which
    // have no bloom yet.
    CPostProcess::ReleaseStaticDeviceObjects();
    CPostProcess::RestoreStaticDeviceObjects();
    Tap(VK_F2);
    CEditorDialog* dialog = PostProcessDialog;
    ASSERT_NE(dialog, nullptr);
    Tap(VK_F2);
    // A second F2 keeps the open dialog instead of making another.
    EXPECT_EQ(PostProcessDialog, dialog);
    Run(20, 1);
    CGUIBase* bloom = dialog->Item(IDC_BLOOM);
    ASSERT_NE(bloom, nullptr);
    UpdateMouseOverAt(POINT{int((bloom->rect.left + bloom->rect.right) / 2),
                            int((bloom->rect.top + bloom->rect.bottom) / 2)});
    DispatchInput(LeftButton(INPUT_KIND_DOWN));
    DispatchInput(LeftButton(INPUT_KIND_UP));
    Run(20, 1);
    // Compared as a whole, so the click must add the bloom flag and leave the others as they were.
    EXPECT_EQ(RenderFlags, RENDER_TO_TEXTURE | RENDER_BLOOM);
    // The bloom's texture must exist as soon as the box is ticked, without a restart of the
    // device.
    EXPECT_NE(CPostProcess::BloomLowRes, nullptr);
    dialog->Close();
    EXPECT_EQ(PostProcessDialog, nullptr);
    RenderFlags = savedFlags;
    CPostProcess::ReleaseStaticDeviceObjects();
}

}  // namespace

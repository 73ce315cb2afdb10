// The Waypoint Dialog and the Terrain Dialog: what they show when they open,
// what their trackbars, radio buttons, check box and edits change, the picked
// light's controls on the timer, the names of the picked waypoint and its
// spline, and the terrain rebuilt only when a thumb is released.
#include "engine/editor/EditorDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/XMLDocument.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/TerrainTile.h"
#include "engine/editor/Waypoint.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/Light.h"
#include "platform/Boxes.h"
#include "support/AssetWorld.h"
#include "support/TerrainFixture.h"

namespace {

// Each test runs against known globals: SetUp saves the engine's light, fog, shadow and terrain
// settings and then writes fixed values over them, and TearDown puts the saved ones back. The
// tests move a control first and then send the dialog the notification a user's action would send,
// and check the globals, the camera or the picked object afterwards.
class Dialogs : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        Device = device;
        // Taken before anything below changes these globals. The order must match the tie in
        // TearDown and the types of the tuple: the two colours stand side by side, so swapping
        // them would still compile and restore each into the other.
        saved = {LightMatrix, SceneAmbientColor, SceneDiffuseColor, FogEnabled,
                 FogStart,    ShadowMode,        TerrainSettings};
        WriteSolidPng("Textures/DefaultTexture.png", 4, 4, 0x808080FF);
        LoadDefaultTexture();
        WriteFile("Meshes/Waypoint.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        WriteFile("Meshes/LightBulb.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        CreateGUIRoot();
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
        // The dialogs open only in windowed mode, as FullScreenOpensNeither checks.
        Windowed = 1;
        // The colour trackbars hold hundredths, so these values open as 50, 25 and 100, and the
        // diffuse colour below as 100, 80 and 30.
        SceneAmbientColor = {0.5f, 0.25f, 1, 1};
        SceneDiffuseColor = {1, 0.8f, 0.3f, 1};
        // A direction component v from -1 to 1 shows as (v + 1) * 50: 0.6 gives 80, -0.8 gives 10
        // and 0 gives 50. The vector already has length 1, so normalizing does not shift these
        // numbers.
        ValidateLightMatrix(Normalize(Vector3{0.6f, -0.8f, 0}));
        FogEnabled = 1;
        FogStart = 300;
        ShadowMode = 3;
        SelectedObject = nullptr;
    }
    void TearDown() override {
        // Cleared before the test's world goes down, so the selection does not outlast the object
        // it points to.
        SelectedObject = nullptr;
        AssetWorld::TearDown();
        std::tie(LightMatrix, SceneAmbientColor, SceneDiffuseColor, FogEnabled, FogStart, ShadowMode,
                 TerrainSettings) = saved;
        Device = nullptr;
    }
    CEditorDialog* Open(CGameObject* waypoint = nullptr) {
        OpenWaypointDialog(waypoint);
        return WaypointDialog;
    }
    // One notification is enough, whichever trackbar it names: the dialog then applies the
    // positions of all its trackbars, so a test can move several and call this once.
    static void Scroll(CEditorDialog* d, uint16_t code = TRACKBAR_THUMB_TRACK) {
        d->Notify(DIALOG_HSCROLL, IDC_AMBIENT_R, code);
    }
    std::tuple<Matrix, SColor, SColor, int32_t, float, int16_t, STerrainSettings> saved;
    CCamera* camera = nullptr;
};

TEST_F(Dialogs, WaypointDialogShowsTheSceneWhenItOpens) {
    CEditorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    // Fog end and view angle are not set in SetUp. Their trackbars belong to the camera's far
    // plane and field of view, the latter in hundredths, so 87 stands for about 0.87.
    struct {
        uint16_t id;
        int32_t pos;
    } const cases[] = {
        {IDC_AMBIENT_R, 50},   {IDC_AMBIENT_G, 25},  {IDC_AMBIENT_B, 100},  {IDC_DIFFUSE_R, 100},
        {IDC_DIFFUSE_G, 80},   {IDC_DIFFUSE_B, 30},  {IDC_DIRECTION_X, 80}, {IDC_DIRECTION_Y, 10},
        {IDC_DIRECTION_Z, 50}, {IDC_FOG_START, 300}, {IDC_FOG_END, 400},    {IDC_VIEW_ANGLE, 87},
    };
    for (const auto& c : cases) EXPECT_EQ(d->GetTrackbarPos(c.id), c.pos) << c.id;
    EXPECT_TRUE(d->IsChecked(IDC_FOG_ENABLE));
    EXPECT_TRUE(d->IsChecked(IDC_SHADOW_NONE));
    EXPECT_FALSE(d->IsChecked(IDC_SHADOW_2048));
    EXPECT_TRUE(d->HasTimer(WAYPOINT_DIALOG_TIMER));
    // Its lower right corner at the client area's.
    EXPECT_FLOAT_EQ(d->rect.right, float(ClientRect.right - ClientRect.left));
    EXPECT_FLOAT_EQ(d->rect.bottom, float(ClientRect.bottom - ClientRect.top));
    // The fog and view-angle trackbars have their own ranges.
    d->SetTrackbarPos(IDC_FOG_END, 5000);
    EXPECT_EQ(d->GetTrackbarPos(IDC_FOG_END), 1000);
    d->SetTrackbarPos(IDC_VIEW_ANGLE, 5000);
    // Positions out of range are clamped, not refused. 314 means 3.14, which keeps the field of
    // view just below half a turn.
    EXPECT_EQ(d->GetTrackbarPos(IDC_VIEW_ANGLE), 314);
    d->SetTrackbarPos(IDC_AMBIENT_R, 5000);
    EXPECT_EQ(d->GetTrackbarPos(IDC_AMBIENT_R), 100);
}

TEST_F(Dialogs, TrackbarsSetTheLightTheFogAndTheCamera) {
    CEditorDialog* d = Open();
    d->SetTrackbarPos(IDC_AMBIENT_G, 10);
    d->SetTrackbarPos(IDC_DIFFUSE_B, 90);
    // An edge case: (50, 100, 50) is straight up, nudged off the axis
    // so the light matrix takes it without its box.
    d->SetTrackbarPos(IDC_DIRECTION_X, 50);
    d->SetTrackbarPos(IDC_DIRECTION_Y, 100);
    d->SetTrackbarPos(IDC_DIRECTION_Z, 50);
    d->SetTrackbarPos(IDC_FOG_START, 120);
    d->SetTrackbarPos(IDC_FOG_END, 600);
    d->SetTrackbarPos(IDC_VIEW_ANGLE, 120);
    // Empties the record so that the check below sees only boxes raised by this scroll.
    ClearBoxRecord();
    Scroll(d);
    EXPECT_FLOAT_EQ(SceneAmbientColor.g, 0.1f);
    EXPECT_FLOAT_EQ(SceneDiffuseColor.b, 0.9f);
    // Row 2 of the light matrix holds the direction. The nudge is small enough to leave y at 1
    // within the tolerance, yet must show as an x above 0.
    EXPECT_NEAR(LightMatrix.m[2][1], 1, 1e-6f);
    EXPECT_GT(LightMatrix.m[2][0], 0);
    // The message reads the first box only when the check fails, and then the record has one, so
    // the index is valid.
    EXPECT_TRUE(GetBoxRecord().empty()) << GetBoxRecord()[0].caption;
    EXPECT_FLOAT_EQ(FogStart, 120);
    EXPECT_FLOAT_EQ(camera->m_Far, 600);
    EXPECT_FLOAT_EQ(camera->m_FieldOfView, 1.2f);

    // Mended: a far plane at 0 and a field of view of 0 stay usable.
    d->SetTrackbarPos(IDC_FOG_END, 0);
    d->SetTrackbarPos(IDC_VIEW_ANGLE, 0);
    Scroll(d);
    EXPECT_GT(camera->m_Far, camera->m_Near);
    EXPECT_GE(camera->m_FieldOfView, MIN_FIELD_OF_VIEW);
    // A perspective matrix divides by the tangent of half the field of view and by the distance
    // between the near and far planes, so an unlimited 0 would show up here as an infinity or a
    // NaN.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(camera->m_Projection.m[i][j])) << i << j;
}

TEST_F(Dialogs, PickedLightOnTheTimerAndItsTrackbars) {
    CEditorDialog* d = Open();
    auto* light = new CLight(Matrix{}, 40, 0.2f, 0.4f, 0.6f, 1);
    // Nothing picked: the light's controls are off.
    for (int i = 0; i < 11; ++i) {
        Advance(0.01);
        FrameMoveAllObjects();
    }
    EXPECT_FALSE(d->IsItemEnabled(IDC_LIGHT_RANGE));
    EXPECT_FALSE(d->IsItemEnabled(IDC_LIGHT_B));
    SelectedObject = light;
    for (int i = 0; i < 11; ++i) {
        Advance(0.01);
        FrameMoveAllObjects();
    }
    EXPECT_TRUE(d->IsItemEnabled(IDC_LIGHT_RANGE));
    EXPECT_EQ(d->GetTrackbarPos(IDC_LIGHT_RANGE), 40);
    EXPECT_EQ(d->GetTrackbarPos(IDC_LIGHT_R), 20);
    EXPECT_EQ(d->GetTrackbarPos(IDC_LIGHT_G), 40);
    EXPECT_EQ(d->GetTrackbarPos(IDC_LIGHT_B), 60);
    d->SetTrackbarPos(IDC_LIGHT_RANGE, 75);
    d->SetTrackbarPos(IDC_LIGHT_G, 90);
    Scroll(d);
    EXPECT_FLOAT_EQ(light->m_Range, 75);
    // Only green was moved, from 40 to 90. Red and blue must come through the scroll unchanged at
    // 0.2 and 0.6, and the fourth component is expected to be 0.
    EXPECT_EQ(light->m_Color, (SColor{0.2f, 0.9f, 0.6f, 0}));
}

TEST_F(Dialogs, RadioButtonsCheckBoxAndShadowSizes) {
    CEditorDialog* d = Open();
    // The shadow mode is the button's offset from IDC_SHADOW_2048, so the ids must stay
    // consecutive. SetUp starts at mode 3, the None button; that one comes last, because as the
    // first it would pass even if the click did nothing.
    for (uint16_t id : {IDC_SHADOW_512, IDC_SHADOW_2048, IDC_SHADOW_1024, IDC_SHADOW_NONE}) {
        d->CheckRadioButton(IDC_SHADOW_2048, IDC_SHADOW_NONE, id);
        d->Notify(DIALOG_COMMAND, id, DIALOG_CLICKED);
        EXPECT_EQ(ShadowMode, id - IDC_SHADOW_2048);
    }
    d->SetChecked(IDC_FOG_ENABLE, false);
    d->Notify(DIALOG_COMMAND, IDC_FOG_ENABLE, DIALOG_CLICKED);
    EXPECT_EQ(FogEnabled, 0);
}

TEST_F(Dialogs, NamesOfThePickedWaypointAndItsSpline) {
    auto* spline = new CSpline("Road");
    auto* w = new CWaypoint(Matrix{}, "Gate");
    CGameObject::AddToChildChain(w, spline);
    // Set by hand: no frame runs before the text is read, so the spline does not measure the
    // distance anew. The box shows six decimals.
    w->m_Distance = 12.5f;
    SelectedObject = w;
    CEditorDialog* d = Open(w);
    EXPECT_EQ(d->GetItemText(IDC_WAYPOINT_NAME), "Gate");
    EXPECT_EQ(d->GetItemText(IDC_SPLINE_NAME), "Road");
    EXPECT_EQ(d->GetItemText(IDC_WAYPOINT_DISTANCE), "12.500000");

    d->SetItemText(IDC_WAYPOINT_NAME, "Bridge");
    d->Notify(DIALOG_COMMAND, IDC_WAYPOINT_NAME, DIALOG_EDIT_COMMITTED);
    EXPECT_EQ(w->m_Name, "Bridge");
    d->SetItemText(IDC_WAYPOINT_NAME, "");  // an empty name is not taken
    d->Notify(DIALOG_COMMAND, IDC_WAYPOINT_NAME, DIALOG_EDIT_COMMITTED);
    EXPECT_EQ(w->m_Name, "Bridge");

    // Each row gives the text typed, the text the box then shows and the name the spline then has.
    // The rows build on each other: the refused and the empty name expect the "Track.xml" left by
    // the second row, so their order matters.
    struct {
        std::string typed, box, spline;
    } const cases[] = {
        {"Track", "Track.spl", "Track.spl"},
        {"Track.xml", "Track.xml", "Track.xml"},              // another extension stays
        {"..\\..\\Outside", "..\\..\\Outside", "Track.xml"},  // refused: the spline keeps its name
        {"", "", "Track.xml"},
        {std::string(300, 'a'), std::string(255, 'a') + ".spl", std::string(255, 'a') + ".spl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        d->SetItemText(IDC_SPLINE_NAME, c.typed.c_str());
        d->Notify(DIALOG_COMMAND, IDC_SPLINE_NAME, DIALOG_EDIT_COMMITTED);
        // 255 letters and ".spl" make 259 characters, so even the longest row is compared whole.
        EXPECT_EQ(d->GetItemText(IDC_SPLINE_NAME), c.box.substr(0, 259));
        EXPECT_EQ(spline->m_Name, c.spline);
    }
    EXPECT_TRUE(Logged("The spline name ..\\..\\Outside leaves the Splines folder.", LOG_ERROR));

    // Open again while open: nothing, not even the names.
    auto* other = new CWaypoint(Matrix{}, "Elsewhere");
    OpenWaypointDialog(other);
    EXPECT_EQ(WaypointDialog, d);
    EXPECT_NE(d->GetItemText(IDC_WAYPOINT_NAME), "Elsewhere");
    // Closed, the texts go nowhere.
    d->Close();
    // The global is cleared at once, but the dialog object must still exist after Close, since the
    // next line asks it for its timer.
    EXPECT_EQ(WaypointDialog, nullptr);
    EXPECT_FALSE(d->HasTimer(WAYPOINT_DIALOG_TIMER));
    // With no dialog open this has to return quietly; the test passes by getting through the call.
    FillWaypointDialog(w);
}

TEST_F(Dialogs, FullScreenOpensNeither) {
    Windowed = 0;
    OpenWaypointDialog(nullptr);
    OpenTerrainDialog();
    EXPECT_EQ(WaypointDialog, nullptr);
    EXPECT_EQ(TerrainDialog, nullptr);
    EXPECT_TRUE(Logged(DIALOG_SUPPRESSED, LOG_ERROR));
    // Windowed is not among the saved globals, so it is put back here. The checks above are
    // EXPECTs, which do not leave the test early and skip this line.
    Windowed = 1;
}

TEST_F(Dialogs, TerrainDialogRebuildsOnlyWhenAThumbIsReleased) {
    // The defaults are what the table below expects: 4 tiles, 50 units and 5 vertices each way.
    TerrainSettings = STerrainSettings{};
    WriteSolidPng("Terrain/Flat.png", 4, 4, 0x000000FF);
    CTerrainPatch* patch = LoadTerrainPatchElement("HeightMap=\"Flat.png\"");
    // Counts the tiles afresh on each call, since a rebuild changes them while the patch itself
    // stays.
    auto tiles = [patch] { return int(TerrainTiles(patch).size()); };
    OpenTerrainDialog();
    CEditorDialog* d = TerrainDialog;
    ASSERT_NE(d, nullptr);
    OpenTerrainDialog();  // one instance
    EXPECT_EQ(CEditorDialog::OpenDialogs().size(), 1u);
    struct {
        uint16_t id;
        int32_t pos, lowest, highest;
    } const cases[] = {{IDC_TILES_PER_PATCH_X, 4, 1, 32},  {IDC_TILES_PER_PATCH_Z, 4, 1, 32},
                       {IDC_UNITS_PER_TILE_X, 50, 1, 100}, {IDC_UNITS_PER_TILE_Z, 50, 1, 100},
                       {IDC_COLUMNS_PER_TILE, 5, 2, 32},   {IDC_ROWS_PER_TILE, 5, 2, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(d->GetTrackbarPos(c.id), c.pos);
        d->SetTrackbarPos(c.id, -100);
        EXPECT_EQ(d->GetTrackbarPos(c.id), c.lowest);
        d->SetTrackbarPos(c.id, 1000);
        EXPECT_EQ(d->GetTrackbarPos(c.id), c.highest);
        // Put back to the default, so that the release further down finds the other five trackbars
        // unchanged and only the tile count across differs.
        d->SetTrackbarPos(c.id, c.pos);
    }
    // A click on the channel moves the thumb, rebuilding nothing.
    d->SetTrackbarPos(IDC_TILES_PER_PATCH_X, 8);
    for (uint16_t code : {TRACKBAR_PAGE_DOWN, TRACKBAR_THUMB_TRACK, TRACKBAR_END_TRACK})
        d->Notify(DIALOG_HSCROLL, IDC_TILES_PER_PATCH_X, code);
    EXPECT_EQ(TerrainSettings.tilesPerPatchX, 4);
    // 4 by 4 tiles, although the thumb already stands at 8.
    EXPECT_EQ(tiles(), 16);
    // The thumb released at 8: every patch rebuilt with eight tiles across.
    d->Notify(DIALOG_HSCROLL, IDC_TILES_PER_PATCH_X, TRACKBAR_THUMB_POSITION);
    EXPECT_EQ(TerrainSettings.tilesPerPatchX, 8);
    // 8 across by the unchanged 4 deep.
    EXPECT_EQ(tiles(), 32);
    d->Close();
    EXPECT_EQ(TerrainDialog, nullptr);
}

}  // namespace

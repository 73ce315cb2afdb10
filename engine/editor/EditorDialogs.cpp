// The Waypoint Dialog and the Terrain Dialog: their templates and handlers.
#include "engine/editor/EditorDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/LightingGlobals.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/editor/DialogControls.h"
#include "engine/editor/Spline.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/editor/Waypoint.h"
#include "engine/scene/Light.h"
#include "engine/scene/ShadowMap.h"

// Open stores the panel here through the address it is given, and the panel's destructor clears it
// again, so nothing in this file assigns either handle. Testing one for null tells whether that
// dialog is open.
CEditorDialog* WaypointDialog = nullptr;
CEditorDialog* TerrainDialog = nullptr;

namespace {

constexpr float FLOAT_EPSILON = 1.1920929e-7f;
constexpr float PI = 3.14159265f;

// Trackbars 10 units high; labels 9; edits 13.
const SDialogControl kWaypointControls[] = {
    {DIALOG_GROUP, 0, "Main Scene Light", 5, 3, 148, 150},
    {DIALOG_GROUP, 0, "Ambient RGB", 10, 13, 138, 44},
    {DIALOG_LABEL, 0, "R", 15, 23, 8, 9},
    {DIALOG_TRACKBAR, IDC_AMBIENT_R, nullptr, 24, 22, 120, 10},
    {DIALOG_LABEL, 0, "G", 15, 33, 8, 9},
    {DIALOG_TRACKBAR, IDC_AMBIENT_G, nullptr, 24, 32, 120, 10},
    {DIALOG_LABEL, 0, "B", 15, 43, 8, 9},
    {DIALOG_TRACKBAR, IDC_AMBIENT_B, nullptr, 24, 42, 120, 10},
    {DIALOG_GROUP, 0, "Diffuse RGB", 10, 59, 138, 44},
    {DIALOG_LABEL, 0, "R", 15, 69, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIFFUSE_R, nullptr, 24, 68, 120, 10},
    {DIALOG_LABEL, 0, "G", 15, 79, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIFFUSE_G, nullptr, 24, 78, 120, 10},
    {DIALOG_LABEL, 0, "B", 15, 89, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIFFUSE_B, nullptr, 24, 88, 120, 10},
    {DIALOG_GROUP, 0, "Diffuse XYZ", 10, 105, 138, 44},
    {DIALOG_LABEL, 0, "X", 15, 115, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIRECTION_X, nullptr, 24, 114, 120, 10},
    {DIALOG_LABEL, 0, "Y", 15, 125, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIRECTION_Y, nullptr, 24, 124, 120, 10},
    {DIALOG_LABEL, 0, "Z", 15, 135, 8, 9},
    {DIALOG_TRACKBAR, IDC_DIRECTION_Z, nullptr, 24, 134, 120, 10},

    {DIALOG_GROUP, 0, "Selected Light", 158, 3, 143, 66},
    {DIALOG_LABEL, 0, "Range", 163, 13, 30, 9},
    {DIALOG_TRACKBAR, IDC_LIGHT_RANGE, nullptr, 195, 12, 100, 10},
    {DIALOG_GROUP, 0, "RGB", 163, 24, 133, 42},
    {DIALOG_LABEL, 0, "R", 168, 34, 8, 9},
    {DIALOG_TRACKBAR, IDC_LIGHT_R, nullptr, 177, 33, 114, 10},
    {DIALOG_LABEL, 0, "G", 168, 44, 8, 9},
    {DIALOG_TRACKBAR, IDC_LIGHT_G, nullptr, 177, 43, 114, 10},
    {DIALOG_LABEL, 0, "B", 168, 54, 8, 9},
    {DIALOG_TRACKBAR, IDC_LIGHT_B, nullptr, 177, 53, 114, 10},

    {DIALOG_GROUP, 0, "Camera/Fog", 158, 72, 143, 66},
    {DIALOG_CHECK_BOX, IDC_FOG_ENABLE, "Enable Fog", 163, 82, 80, 10},
    {DIALOG_LABEL, 0, "Fog Start", 163, 96, 60, 9},
    {DIALOG_TRACKBAR, IDC_FOG_START, nullptr, 225, 95, 70, 10},
    {DIALOG_LABEL, 0, "Fog End (Far Clip)", 163, 109, 60, 9},
    {DIALOG_TRACKBAR, IDC_FOG_END, nullptr, 225, 108, 70, 10},
    {DIALOG_LABEL, 0, "Y View Angle", 163, 122, 60, 9},
    {DIALOG_TRACKBAR, IDC_VIEW_ANGLE, nullptr, 225, 121, 70, 10},

    {DIALOG_GROUP, 0, "Shadow Map", 158, 141, 143, 26},
    {DIALOG_RADIO, IDC_SHADOW_2048, "2048", 163, 152, 32, 10},
    {DIALOG_RADIO, IDC_SHADOW_1024, "1024", 197, 152, 32, 10},
    {DIALOG_RADIO, IDC_SHADOW_512, "512", 231, 152, 32, 10},
    {DIALOG_RADIO, IDC_SHADOW_NONE, "0", 265, 152, 32, 10},

    {DIALOG_LABEL, 0, "Music Volume", 163, 176, 60, 9},
    {DIALOG_TRACKBAR, IDC_MUSIC_VOLUME, nullptr, 225, 175, 70, 10},

    {DIALOG_LABEL, 0, "Name This Spline", 8, 158, 140, 9},
    {DIALOG_EDIT, IDC_SPLINE_NAME, "", 8, 168, 145, 14},
    {DIALOG_LABEL, 0, "Name This Waypoint", 8, 186, 140, 9},
    {DIALOG_EDIT, IDC_WAYPOINT_NAME, "", 8, 196, 145, 14},
    {DIALOG_LABEL, 0, "Waypoint Distance", 8, 216, 70, 9},
    {DIALOG_TEXT, IDC_WAYPOINT_DISTANCE, "Waypoint Distance", 80, 216, 73, 9},
};

// Six rows 28 units apart. The template carries no ranges; TerrainDialogProc sets them from
// kTerrainTrackbars at DIALOG_INIT.
const SDialogControl kTerrainControls[] = {
    {DIALOG_LABEL, 0, "Tiles Per Patch X", 8, 12, 88, 9},
    {DIALOG_TRACKBAR, IDC_TILES_PER_PATCH_X, nullptr, 100, 10, 108, 12},
    {DIALOG_LABEL, 0, "Tiles Per Patch Z", 8, 40, 88, 9},
    {DIALOG_TRACKBAR, IDC_TILES_PER_PATCH_Z, nullptr, 100, 38, 108, 12},
    {DIALOG_LABEL, 0, "World Units Per Tile X", 8, 68, 88, 9},
    {DIALOG_TRACKBAR, IDC_UNITS_PER_TILE_X, nullptr, 100, 66, 108, 12},
    {DIALOG_LABEL, 0, "World Units Per Tile Z", 8, 96, 88, 9},
    {DIALOG_TRACKBAR, IDC_UNITS_PER_TILE_Z, nullptr, 100, 94, 108, 12},
    {DIALOG_LABEL, 0, "Columns Per Tile", 8, 124, 88, 9},
    {DIALOG_TRACKBAR, IDC_COLUMNS_PER_TILE, nullptr, 100, 122, 108, 12},
    {DIALOG_LABEL, 0, "Rows Per Tile", 8, 152, 88, 9},
    {DIALOG_TRACKBAR, IDC_ROWS_PER_TILE, nullptr, 100, 150, 108, 12},
};

CCamera* MainCamera() {
    return CCamera::s_FirstCamera;
}

CLight* SelectedLight() {
    return AsObjectType<CLight>(SelectedObject, LIGHT);
}

CWaypoint* SelectedWaypoint() {
    return AsObjectType<CWaypoint>(SelectedObject, WAYPOINT);
}

int32_t Pos(CEditorDialog* d, uint16_t id) {
    return d->GetTrackbarPos(id);
}

// Trackbar positions written from a float are truncated toward zero.
void SetPos(CEditorDialog* d, uint16_t id, float value) {
    // A colour component of 0.456 times 100 becomes position 45, which ApplyTrackbars later reads
    // back as 0.45.
    d->SetTrackbarPos(id, int32_t(value));
}

// Loads the trackbars from the engine's current settings. ApplyTrackbars writes them all back on
// any movement, so a setting left out here would be overwritten with whatever position its
// trackbar held once the user touched another. The selected light's controls are filled by the
// timer instead, and the names by FillWaypointDialog.
void InitWaypointDialog(CEditorDialog* d) {
    d->PlaceAtLowerRight();
    SetPos(d, IDC_AMBIENT_R, SceneAmbientColor.r * 100);
    SetPos(d, IDC_AMBIENT_G, SceneAmbientColor.g * 100);
    SetPos(d, IDC_AMBIENT_B, SceneAmbientColor.b * 100);
    SetPos(d, IDC_DIFFUSE_R, SceneDiffuseColor.r * 100);
    SetPos(d, IDC_DIFFUSE_G, SceneDiffuseColor.g * 100);
    SetPos(d, IDC_DIFFUSE_B, SceneDiffuseColor.b * 100);
    // Row 2 of the light matrix is the light's direction. Each component maps from -1..1 to 0..100
    // with 0 in the middle: (0.6, 0, 0.8) becomes 80, 50, 90. ApplyTrackbars inverts this by
    // dividing by 50 and subtracting 1.
    Vector3 direction = Vec3FromRow2(LightMatrix);
    SetPos(d, IDC_DIRECTION_X, 50 * direction.x + 50);
    SetPos(d, IDC_DIRECTION_Y, 50 * direction.y + 50);
    SetPos(d, IDC_DIRECTION_Z, 50 * direction.z + 50);
    d->SetTrackbarRange(IDC_FOG_START, 0, 1000);
    d->SetTrackbarRange(IDC_FOG_END, 0, 1000);
    SetPos(d, IDC_FOG_START, FogStart);
    if (CCamera* c = MainCamera()) SetPos(d, IDC_FOG_END, c->m_Far);
    // Hundredths of a radian, so the range is 0..314 and a field of view of 0.785 shows as 78.
    d->SetTrackbarRange(IDC_VIEW_ANGLE, 0, int32_t(PI * 100));
    if (CCamera* c = MainCamera()) SetPos(d, IDC_VIEW_ANGLE, c->m_FieldOfView * 100);
    d->SetChecked(IDC_FOG_ENABLE, FogEnabled != 0);
    // The four ids run from 1011 to 1014 in the order of the ShadowMode values 0 to 3, so mode 2
    // checks the 512 button. A mode outside 0..3 leaves all four cleared.
    for (int mode = 0; mode < 4; ++mode) d->SetChecked(uint16_t(IDC_SHADOW_2048 + mode), ShadowMode == mode);
    // The selection is polled: every 100 ms the timer leads to ShowSelectedLight, so the light
    // controls fill on the first tick after opening and follow later selections.
    d->SetTimer(WAYPOINT_DIALOG_TIMER, WAYPOINT_DIALOG_TIMER_MS);
}

// Besides showing the light, this keeps the trackbars equal to its values, which matters because
// ApplyTrackbars writes them back to the selected light whichever trackbar moved.
void ShowSelectedLight(CEditorDialog* d) {
    CLight* light = SelectedLight();
    // The loop relies on the range id and the three colour ids being consecutive, 1015 to 1018.
    for (uint16_t id = IDC_LIGHT_RANGE; id <= IDC_LIGHT_B; ++id) d->EnableItem(id, light != nullptr);
    if (!light) return;
    SetPos(d, IDC_LIGHT_RANGE, light->m_Range);
    SetPos(d, IDC_LIGHT_R, light->m_Color.r * 100);
    SetPos(d, IDC_LIGHT_G, light->m_Color.g * 100);
    SetPos(d, IDC_LIGHT_B, light->m_Color.b * 100);
}

// Takes no id: a movement of any trackbar writes all the settings below from their positions.
// Values are therefore stored at trackbar precision, colours in hundredths and distances in whole
// units.
void ApplyTrackbars(CEditorDialog* d) {
    SceneAmbientColor = {Pos(d, IDC_AMBIENT_R) / 100.0f, Pos(d, IDC_AMBIENT_G) / 100.0f,
                         Pos(d, IDC_AMBIENT_B) / 100.0f, 1};
    SceneDiffuseColor = {Pos(d, IDC_DIFFUSE_R) / 100.0f, Pos(d, IDC_DIFFUSE_G) / 100.0f,
                         Pos(d, IDC_DIFFUSE_B) / 100.0f, 1};
    float v[3] = {Pos(d, IDC_DIRECTION_X) / 50.0f - 1, Pos(d, IDC_DIRECTION_Y) / 50.0f - 1,
                  Pos(d, IDC_DIRECTION_Z) / 50.0f - 1};
    // Never the zero vector nor exactly vertical.
    for (float& c : v)
        if (std::fabs(c) <= FLOAT_EPSILON) c = FLOAT_EPSILON;
    // The three positions are independent, so their vector need not have length 1: 100, 50, 100
    // gives about (1, 0, 1), which normalizes to (0.707, 0, 0.707).
    ValidateLightMatrix(Normalize(Vector3{v[0], v[1], v[2]}));
    FogStart = float(Pos(d, IDC_FOG_START));
    // The Fog End trackbar drives the camera's far plane. With a near plane of 5, any position
    // below 6 gives a far plane of 6.
    if (CCamera* c = MainCamera()) {
        // Mended: a far plane at or before the near plane, or a field of view of 0,
        // made the projection infinite or not a number.
        c->m_Far = std::max(float(Pos(d, IDC_FOG_END)), c->m_Near + MIN_FAR_BEYOND_NEAR);
        c->UpdateProjection();
        c->m_FieldOfView = std::max(Pos(d, IDC_VIEW_ANGLE) / 100.0f, MIN_FIELD_OF_VIEW);
        c->UpdateProjection();
    }
    if (CLight* light = SelectedLight()) {
        light->m_Color = {Pos(d, IDC_LIGHT_R) / 100.0f, Pos(d, IDC_LIGHT_G) / 100.0f,
                          Pos(d, IDC_LIGHT_B) / 100.0f, 0};
        light->m_Range = float(Pos(d, IDC_LIGHT_RANGE));
    }
}

// Gives the selected waypoint's spline the typed name. Only m_Name changes here; a file under the
// new name is first written by the next SaveSplineFile. An empty or refused name leaves m_Name as
// it was.
void RenameSpline(CEditorDialog* d, CWaypoint* w) {
    if (!w->m_Parent || w->m_Parent->GetObjectType() != SPLINE) return;
    std::string name = d->GetItemText(IDC_SPLINE_NAME);
    if (name.empty()) return;
    // A dot anywhere counts as an extension: "river" becomes "river.spl", while "river.v2" stays
    // as typed. Cut to 255 characters plus the four of ".spl", the result stays within the 259
    // that GetItemText returns by default.
    if (name.find('.') == std::string::npos) {
        // Mended: the extension goes inside the 260-character buffer (the name is
        // shortened to make room) rather than past its end.
        name = name.substr(0, 259 - 4) + ".spl";
        d->SetItemText(IDC_SPLINE_NAME, name.c_str());
    }
    // PORT: the spline's file is "Splines\" + its name; a name that would leave
    // that folder is refused.
    if (!IsValidSplineName(name.c_str())) {
        LogMessage(("The spline name " + name + " leaves the Splines folder.").c_str(), LOG_ERROR);
        return;
    }
    static_cast<CSpline*>(w->m_Parent)->m_Name = name;
}

void WaypointCommand(CEditorDialog* d, uint16_t id) {
    switch (id) {
        case IDC_SHADOW_2048:
        case IDC_SHADOW_1024:
        case IDC_SHADOW_512:
        case IDC_SHADOW_NONE:
            // The id's offset from the first button is the mode: the 1024 button, id 1012, gives
            // 1. The mode is assigned before the shadow map is recreated.
            ShadowMode = int16_t(id - IDC_SHADOW_2048);
            CShadowMap::Recreate();
            return;
        case IDC_FOG_ENABLE:
            FogEnabled = d->IsChecked(IDC_FOG_ENABLE) ? 1 : 0;
            return;
        case IDC_WAYPOINT_NAME:
            if (CWaypoint* w = SelectedWaypoint()) {
                std::string name = d->GetItemText(IDC_WAYPOINT_NAME);
                // An emptied edit is ignored, so a waypoint cannot lose its name here.
                if (!name.empty()) w->m_Name = name;
            }
            return;
        case IDC_SPLINE_NAME:
            if (CWaypoint* w = SelectedWaypoint()) RenameSpline(d, w);
            return;
        default:
            return;
    }
}

}  // namespace

// Sizes are in dialog units: 306 by 233 comes to 459 by about 379 pixels at DIALOG_UNIT_X and
// DIALOG_UNIT_Y.
const SDialogTemplate WaypointDialogTemplate = {129, "Waypoint Dialog", 306, 233, kWaypointControls};
const SDialogTemplate TerrainDialogTemplate = {130, "Terrain Dialog", 215, 182, kTerrainControls};

// DIALOG_CLOSE gets 0 through the default case, and that is what lets CEditorDialog::Close destroy
// the panel; answering 1 to it would keep the dialog open.
int WaypointDialogProc(CEditorDialog* d, const SDialogNotification& n) {
    switch (n.message) {
        case DIALOG_INIT:
            InitWaypointDialog(d);
            return 1;
        case DIALOG_TIMER:
            ShowSelectedLight(d);
            return 0;
        case DIALOG_HSCROLL:
            ApplyTrackbars(d);
            return 0;
        case DIALOG_COMMAND:
            WaypointCommand(d, n.id);
            return 1;
        default:
            return 0;
    }
}

void OpenWaypointDialog(CGameObject* waypoint) {
    // Open returns null when the dialog is already open or refused, so a second call does not
    // overwrite names the user may be editing. FillWaypointDialog can use WaypointDialog because
    // Open has set it by the time it returns.
    if (CEditorDialog::Open(WaypointDialogTemplate, WaypointDialogProc, &WaypointDialog))
        FillWaypointDialog(waypoint);
}

void FillWaypointDialog(CGameObject* object) {
    if (!object || !WaypointDialog || object->GetObjectType() != WAYPOINT) return;
    auto* w = static_cast<CWaypoint*>(object);
    WaypointDialog->SetItemText(IDC_WAYPOINT_NAME, w->m_Name.c_str());
    // A waypoint outside a spline leaves the spline edit's text as it was.
    if (w->m_Parent && w->m_Parent->GetObjectType() == SPLINE)
        WaypointDialog->SetItemText(IDC_SPLINE_NAME, static_cast<CSpline*>(w->m_Parent)->m_Name.c_str());
    char distance[64];
    // Six decimals: a distance of 12.5 reads "12.500000". The text is a snapshot and does not
    // follow later changes until the dialog is filled again.
    std::snprintf(distance, sizeof distance, "%f", w->m_Distance);
    WaypointDialog->SetItemText(IDC_WAYPOINT_DISTANCE, distance);
}

// ---------------------------------------------------------------------------------
// Terrain Dialog

namespace {

struct STerrainTrackbar {
    uint16_t id;
    int32_t minimum, maximum;
};
// Inclusive limits, which also bound what the terrain settings receive from this dialog. A
// trackbar without a row here would keep the default 0..100, and its 0 could reach the settings.
const STerrainTrackbar kTerrainTrackbars[] = {
    {IDC_TILES_PER_PATCH_X, 1, 32}, {IDC_TILES_PER_PATCH_Z, 1, 32}, {IDC_UNITS_PER_TILE_X, 1, 100},
    {IDC_UNITS_PER_TILE_Z, 1, 100}, {IDC_COLUMNS_PER_TILE, 2, 32},  {IDC_ROWS_PER_TILE, 2, 32},
};

}  // namespace

int TerrainDialogProc(CEditorDialog* d, const SDialogNotification& n) {
    STerrainSettings& s = TerrainSettings;
    switch (n.message) {
        case DIALOG_INIT: {
            d->PlaceAtLowerRight();
            for (const STerrainTrackbar& t : kTerrainTrackbars)
                d->SetTrackbarRange(t.id, t.minimum, t.maximum);
            d->SetTrackbarPos(IDC_TILES_PER_PATCH_X, s.tilesPerPatchX);
            d->SetTrackbarPos(IDC_TILES_PER_PATCH_Z, s.tilesPerPatchZ);
            // Stored as a float but shown in whole units: 2.5 shows as 2, and the next rebuild
            // stores 2.
            d->SetTrackbarPos(IDC_UNITS_PER_TILE_X, int32_t(s.worldUnitsPerTileX));
            d->SetTrackbarPos(IDC_UNITS_PER_TILE_Z, int32_t(s.worldUnitsPerTileZ));
            d->SetTrackbarPos(IDC_COLUMNS_PER_TILE, s.columnsPerTile);
            d->SetTrackbarPos(IDC_ROWS_PER_TILE, s.rowsPerTile);
            return 1;
        }
        case DIALOG_HSCROLL:
            // Only the thumb released after a drag rebuilds; clicks and keys move it.
            if (n.code != TRACKBAR_THUMB_POSITION) return 0;
            // All six settings are stored before the first patch is rebuilt, so no patch is built
            // while old and new values are mixed.
            s.tilesPerPatchX = d->GetTrackbarPos(IDC_TILES_PER_PATCH_X);
            s.tilesPerPatchZ = d->GetTrackbarPos(IDC_TILES_PER_PATCH_Z);
            s.worldUnitsPerTileX = float(d->GetTrackbarPos(IDC_UNITS_PER_TILE_X));
            s.worldUnitsPerTileZ = float(d->GetTrackbarPos(IDC_UNITS_PER_TILE_Z));
            s.columnsPerTile = d->GetTrackbarPos(IDC_COLUMNS_PER_TILE);
            s.rowsPerTile = d->GetTrackbarPos(IDC_ROWS_PER_TILE);
            for (CTerrainPatch* p = CTerrainPatch::s_First; p; p = p->m_PatchNext) p->Rebuild(128);
            return 0;
        default:
            return 0;
    }
}

void OpenTerrainDialog() {
    CEditorDialog::Open(TerrainDialogTemplate, TerrainDialogProc, &TerrainDialog);
}

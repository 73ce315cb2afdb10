#pragma once
// The editor's two dialogs (as CEditorDialog panels, EditorDialog.h): the
// "Waypoint Dialog" (resource 129: the main light, ambient light, fog, far clip
// plane, field of view, shadow-map size, the picked light's range and colour, the
// picked waypoint's name, its spline's name and its distance) and the "Terrain
// Dialog" (resource 130: the terrain layout settings). At most one of each is
// open; in full screen neither opens. Main thread.

#include <cstdint>

#include "engine/editor/EditorDialog.h"

class CGameObject;

// The control ids of the Waypoint Dialog.
enum : uint16_t {
    IDC_AMBIENT_R = 1000,
    IDC_AMBIENT_G = 1003,
    IDC_AMBIENT_B = 1005,
    IDC_DIFFUSE_R = 1004,
    IDC_DIFFUSE_G = 1006,
    IDC_DIFFUSE_B = 1007,
    IDC_DIRECTION_X = 1008,
    IDC_DIRECTION_Y = 1009,
    IDC_DIRECTION_Z = 1010,
    IDC_SHADOW_2048 = 1011,
    IDC_SHADOW_1024 = 1012,
    IDC_SHADOW_512 = 1013,
    IDC_SHADOW_NONE = 1014,
    IDC_LIGHT_RANGE = 1015,
    IDC_LIGHT_R = 1016,
    IDC_LIGHT_G = 1017,
    IDC_LIGHT_B = 1018,
    IDC_MUSIC_VOLUME = 1019,
    IDC_FOG_START = 1020,
    IDC_FOG_END = 1021,
    IDC_FOG_ENABLE = 1022,
    IDC_VIEW_ANGLE = 1023,
    IDC_WAYPOINT_NAME = 1024,
    IDC_SPLINE_NAME = 1025,
    IDC_WAYPOINT_DISTANCE = 1026,
};
// The control ids of the Terrain Dialog.
enum : uint16_t {
    IDC_TILES_PER_PATCH_X = 1027,
    IDC_TILES_PER_PATCH_Z = 1028,
    IDC_UNITS_PER_TILE_X = 1029,
    IDC_UNITS_PER_TILE_Z = 1030,
    IDC_COLUMNS_PER_TILE = 1031,
    IDC_ROWS_PER_TILE = 1032,
};
enum : uint16_t { WAYPOINT_DIALOG_TIMER = 1 };
constexpr uint32_t WAYPOINT_DIALOG_TIMER_MS = 100;

extern const SDialogTemplate WaypointDialogTemplate;
extern const SDialogTemplate TerrainDialogTemplate;
// The open dialogs, null while closed.
extern CEditorDialog* WaypointDialog;
extern CEditorDialog* TerrainDialog;

// Opens the Waypoint Dialog and fills it from the waypoint (null: a light's
// double-click); nothing at all while it is open.
void OpenWaypointDialog(CGameObject* waypoint);
// The waypoint's name, its spline's name and its distance into the open dialog
// (none open, or null: nothing).
void FillWaypointDialog(CGameObject* waypoint);
// Opens the Terrain Dialog unless it is open.
void OpenTerrainDialog();

int WaypointDialogProc(CEditorDialog* dialog, const SDialogNotification& notification);
int TerrainDialogProc(CEditorDialog* dialog, const SDialogNotification& notification);

// The Waypoint Dialog's camera limits: the far plane stays this far beyond the
// near one and the field of view at least this wide (radians).
constexpr float MIN_FAR_BEYOND_NEAR = 1.0f, MIN_FIELD_OF_VIEW = 0.01f;

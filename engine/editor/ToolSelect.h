#pragma once
// CToolSelect: the world editor's input. A left press picks the object under the
// mouse (SelectedObject, DragObject) and makes it the selection unless it is in
// it; Ctrl + left adds or removes; dragging moves the picked object over the
// ground (the rest of the selection with it), the right button held turns and
// raises it; a double-click on a waypoint or a light opens the Waypoint Dialog;
// the arrow keys nudge the picked object one unit along the screen's direction.
// It answers 0 to every event, so the older tools hear them too; clicks over an
// open editor dialog are left to the dialog. Built by level load only under the
// developer flag. Main thread.

#include <cstdint>

#include "engine/core/Tool.h"

enum : int32_t {
    SELECT_ACTION_PICK = 16,
    SELECT_ACTION_ROTATE = 17,
    SELECT_ACTION_MOVE = 18,
    SELECT_ACTION_DOUBLE_CLICK = 20,
    SELECT_ACTION_ALT_PICK = 47,
    SELECT_ACTION_TOGGLE = 81,
    SELECT_ACTION_KEY = 105,
};

class CToolSelect : public CTool {
public:
    // No owner; its seven bindings.
    CToolSelect();
    ~CToolSelect() override;
    uint32_t GetObjectType() override { return TOOL_SELECT; }
    // Always 0. Nothing without a main camera.
    int HandleAction(int32_t action, const SInputEvent& event) override;

    Vector3 m_RememberedPosition;  // the drag object's place at the last left press or right release
    int32_t m_Rotate = 0;          // 1 while the right button is held
    int32_t m_RememberedX = 0, m_RememberedY = 0;  // the mouse then, client pixels
};

// Carries every other selected object along with the primary: its place relative
// to the primary's matrix before the move, on the primary's matrix now; with the
// flag it takes the whole matrix, else only x and z.
void MoveSelectionWithPrimary(CGameObject* primary, const Matrix& before, int keepOrientation);
void ClearSelection();
// The step of one arrow press along a world axis: 0 below 0.5 in magnitude, else
// the sign.
float SnapArrowStep(float value);

// The tool factory's maker for TOOL_SELECT.
void CreateToolSelect();

/*
 * Turns mouse and arrow-key events into picking, moving and turning of scene objects. A press
 * stores the picked object, its position and the mouse point; plain drags measure from these, and
 * MoveSelectionWithPrimary then carries the rest of the selection by comparing the object's matrix
 * before and after. DragObject lasts from press to release, while SelectedObject outlives the
 * release and serves the arrow keys and the double-click.
 */
#include "engine/editor/ToolSelect.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/editor/EditorDialog.h"
#include "engine/editor/EditorDialogs.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr float TURN_PER_PIXEL = 0.01f;  // radians

// The heading of the camera's right axis: atan2 of its x and z.
float RightAxisHeading(const CCamera* c) {
    // With x first, heading 0 is +z and a quarter turn is +x, so callers get x back from the sine
    // and z from the cosine.
    return std::atan2(c->m_World.m[0][0], c->m_World.m[0][2]);
}

}  // namespace

CToolSelect::CToolSelect() {
    AddBinding(SELECT_ACTION_TOGGLE, INPUT_CODE_MOUSE_LEFT, INPUT_FLAG_CTRL);
    AddBinding(SELECT_ACTION_ALT_PICK, INPUT_CODE_MOUSE_LEFT, INPUT_FLAG_ALT);
    AddBinding(SELECT_ACTION_PICK, INPUT_CODE_MOUSE_LEFT, 0);
    AddBinding(SELECT_ACTION_ROTATE, INPUT_CODE_MOUSE_RIGHT, 0);
    AddBinding(SELECT_ACTION_MOVE, INPUT_CODE_MOUSE_MOVE, 0);
    AddBinding(SELECT_ACTION_DOUBLE_CLICK, INPUT_CODE_LEFT_DOUBLE_CLICK, 0);
    AddBinding(SELECT_ACTION_KEY, INPUT_CODE_KEY_DOWN, 0);
}

CToolSelect::~CToolSelect() = default;

void ClearSelection() {
    SelectedObjects.clear();
}

// Sine and cosine of one angle cannot both be below 0.5 in magnitude, so an arrow press moves at
// least one axis: 20 degrees (0.34, 0.94) gives (0, 1), 45 degrees a diagonal step.
float SnapArrowStep(float v) {
    return std::fabs(v) < 0.5f ? 0.0f : (v < 0 ? -1.0f : 1.0f);
}

void MoveSelectionWithPrimary(CGameObject* primary, const Matrix& before, int keep) {
    for (size_t i = 0; i < SelectedObjects.size(); ++i) {
        CGameObject* o = SelectedObjects[i];
        if (o == primary) continue;
        // The matrix passed as before must be taken ahead of the primary's move. If the primary
        // went from x 0 to x 3, an object at x 5 lands at x 8; if it refused to move, the others
        // stay too.
        Matrix r = ComputeRelativeTransform(before, o->m_World);
        Matrix n = MatrixMultiply(r, primary->m_World);
        if (keep)
            o->SetWorldMatrix(n);
        else
            o->SetPositionXZ(n.m[3][0], n.m[3][2]);
    }
}

// A release passes the dialog test below, so a drag that ends over a dialog still clears
// DragObject.
int CToolSelect::HandleAction(int32_t action, const SInputEvent& event) {
    CCamera* c = CCamera::s_FirstCamera;
    if (!c) return 0;
    // PORT: the dialogs are panels over the game window; what is clicked on them
    // is not a pick in the scene behind.
    if ((action == SELECT_ACTION_PICK || action == SELECT_ACTION_TOGGLE ||
         action == SELECT_ACTION_DOUBLE_CLICK) &&
        event.kind != INPUT_KIND_UP && CEditorDialog::IsPointerOverDialog())
        return 0;
    const bool press = event.kind == INPUT_KIND_DOWN;
    switch (action) {
        case SELECT_ACTION_PICK:
            if (press) {
                CGameObject* p = CCamera::PickObject(c);
                SelectedObject = DragObject = p;
                // Pressing a member of the selection leaves the list whole, so a group can be
                // dragged by any of its objects.
                if (!IsSelected(p)) {
                    ClearSelection();
                    AddToSelection(p);
                }
                if (p) {
                    m_RememberedPosition = Vec3FromTranslation(p->m_World);
                    m_RememberedX = event.x, m_RememberedY = event.y;
                    if (p->GetObjectType() == WAYPOINT) FillWaypointDialog(p);
                }
            } else if (event.kind == INPUT_KIND_UP) {
                DragObject = nullptr;
            }
            return 0;
        case SELECT_ACTION_TOGGLE:
            if (press) {
                CGameObject* p = CCamera::PickObject(c);
                if (IsSelected(p))
                    RemoveFromSelection(p);
                else
                    AddToSelection(p);
            }
            return 0;
        case SELECT_ACTION_ROTATE:
            if (press) {
                m_Rotate = 1;
            } else if (event.kind == INPUT_KIND_UP) {
                m_Rotate = 0;
                // The mouse has travelled while turning; without a fresh anchor the next plain
                // move would jump by that travel.
                if (DragObject) {
                    m_RememberedPosition = Vec3FromTranslation(DragObject->m_World);
                    m_RememberedX = event.x, m_RememberedY = event.y;
                }
            }
            return 0;
        case SELECT_ACTION_MOVE: {
            CGameObject* d = DragObject;
            if (!d) return 0;
            Vector3 eye = Vec3FromTranslation(c->m_World);
            // The camera looks along its negative third row, hence the minus sign. Depth times
            // pixel scale gives world units per pixel at the object: scale 0.002 at depth 50 makes
            // h 0.1.
            float depth = -Dot(Vec3FromRow2(c->m_World), m_RememberedPosition - eye);
            float h = CCamera::GetPixelScale(c, ClientRect).x * depth;
            Matrix before = d->m_World;
            if (m_Rotate) {
                d->AdjustYawAndHeight(-float(event.dx) * TURN_PER_PIXEL, -float(event.dy) * h);
                MoveSelectionWithPrimary(d, before, 1);
            } else {
                float mx = float(event.x - m_RememberedX) * h, my = float(event.y - m_RememberedY) * h;
                // The offset is taken from the anchor, not added up per event. Ten pixels to the
                // right at h 0.1 give angle 0 and distance 1, so the object lies one unit along
                // the right axis's heading.
                float theta = RightAxisHeading(c) + std::atan2(my, mx);
                float distance = std::sqrt(mx * mx + my * my);
                d->SetPositionXZ(m_RememberedPosition.x + std::sin(theta) * distance,
                                 m_RememberedPosition.z + std::cos(theta) * distance);
                MoveSelectionWithPrimary(d, before, 0);
            }
            return 0;
        }
        case SELECT_ACTION_DOUBLE_CLICK: {
            CGameObject* s = SelectedObject;
            if (s && (s->GetObjectType() == WAYPOINT || s->GetObjectType() == LIGHT))
                OpenWaypointDialog(s->GetObjectType() == WAYPOINT ? s : nullptr);
            return 0;
        }
        case SELECT_ACTION_KEY: {
            CGameObject* s = SelectedObject;
            float offset;
            switch (event.character) {
                case VK_LEFT:
                    offset = 3.14159265f;
                    break;
                case VK_UP:
                    offset = 4.712389f;
                    break;
                case VK_RIGHT:
                    offset = 0;
                    break;
                case VK_DOWN:
                    offset = 1.5707964f;
                    break;
                default:
                    return 0;
            }
            if (!s) return 0;
            // For an unrotated camera the heading is a quarter turn; the right arrow adds 0, so
            // the sine is 1 and the cosine 0, and only x grows by 1.
            float a = RightAxisHeading(c) + offset;
            Matrix before = s->m_World;
            s->SetPositionXZ(s->m_World.m[3][0] + SnapArrowStep(std::sin(a)),
                             s->m_World.m[3][2] + SnapArrowStep(std::cos(a)));
            MoveSelectionWithPrimary(s, before, 0);
            return 0;
        }
        default:
            return 0;
    }
}

void CreateToolSelect() {
    new CToolSelect;
}

/*
 * Keeps track of every engine object: the list of all objects, the list of those moved each frame,
 * the parent and child chains, the selection and membership in the cameras' render chains.
 * LinkObject enters a new object according to its construction flags, and the destructor takes it
 * out of all of them again. Delete() only posts a message, so an object outlives the call that
 * asks for its end. FrameMoveAllObjects walks its list while objects join, leave or die, sharing
 * s_PassAnchor with LeaveFrameMoveList to keep its place.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Timer.h"
#include "platform/Messages.h"

CGameObject* CGameObject::s_First = nullptr;
CGameObject* CGameObject::s_Last = nullptr;
int32_t CGameObject::s_Count = 0;
CGameObject* CGameObject::s_FrameMoveFirst = nullptr;
CGameObject* CGameObject::s_FrameMoveLast = nullptr;

// Holds each object at most once and owns none: AddToSelection refuses duplicates and the
// destructor removes the dying object.
std::vector<CGameObject*> SelectedObjects;

// The frame-move pass's place: the object being moved, or the nearest earlier one
// still on the list when that one leaves during its own FrameMove.
static CGameObject* s_PassAnchor = nullptr;
// While this is 0, objects leaving the frame-move list do not touch the anchor.
static bool s_PassRunning = false;
// Compared with each object's m_FrameMovePass to tell whether it has moved in this pass. The count
// steps over 0 when it wraps, so no pass runs under number 0.
static uint32_t s_PassNumber = 0;
CGameObject* SelectedObject = nullptr;
CGameObject* DragObject = nullptr;

namespace {

using AllObjects = LinkedList<CGameObject, &CGameObject::m_Prev, &CGameObject::m_Next>;
using FrameMoveObjects =
    LinkedList<CGameObject, &CGameObject::m_FrameMovePrev, &CGameObject::m_FrameMoveNext>;

// Reached from the base FrameMove, Render and RenderTransparent, that is, when an object is asked
// to move or draw and its class has no version of its own.
void MissingOverrideBox(CGameObject* object, const char* what, const char* operation, const char* caption) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s should pass flags to the CGameObject class constructor to omit %s,\nor implement an "
                  "empty %s() in that class.",
                  GetObjectTypeName(object->GetObjectType()), what, operation);
    ShowMessageBox(MB_OK, text, nullptr, caption);
}

}  // namespace

CGameObject::CGameObject(uint32_t constructionFlags) {
    // Goes first, because it sets m_Timer, from which the creation time is read below.
    LinkObject(this, constructionFlags);
    SetMaterialColor(this, SColor{1, 1, 1, 1});
    if (m_Timer)
        m_CreationTime = m_Timer->GetRunningTime();
    else
        ShowMessageBox(MB_OK, "You are creating a CGameObject before the SIMULATION_TIMER is created",
                       nullptr, "ERROR - CGameObject::CGameObject()");
}

// Enters the lists like the other constructor, but sets neither material nor creation time and
// does not report a missing timer.
CGameObject::CGameObject(uint32_t constructionFlags, LinkOnly) {
    LinkObject(this, constructionFlags);
}

void CGameObject::LinkObject(CGameObject* o, uint32_t constructionFlags) {
    ++s_Count;
    AllObjects::Append(s_First, s_Last, o);
    o->m_ConstructionFlags = constructionFlags;
    o->m_FrameMovePrev = o->m_FrameMoveNext = nullptr;
    // Cleared before the join, since JoinFrameMoveList returns at once for an object marked as
    // listed.
    o->m_OnFrameMoveList = 0;
    JoinFrameMoveList(o);
    o->m_OnRenderChains = 0;
    if (constructionFlags & OBJECT_RENDER) {
        // When a constructor is the caller, the derived class is not built yet: a virtual call on
        // the object from here would reach the CGameObject version.
        AddToCameraRenderChains(o);
        o->m_OnRenderChains = 1;
    }
    o->m_Parent = o->m_FirstChild = o->m_LastChild = o->m_PrevSibling = o->m_NextSibling = nullptr;
    o->m_Active = 1;
    o->m_DeletePending = 0;
    o->m_Timer = FindTimer(SIMULATION_TIMER);
    o->m_Id = 0;
    o->m_UserData = nullptr;
    o->m_Index = 0;
}

// By now the derived part is gone, so virtual calls on this object, including those made by the
// callbacks below, reach the CGameObject versions.
CGameObject::~CGameObject() {
    --s_Count;
    AllObjects::Unlink(s_First, s_Last, this);

    // Also moves the pass anchor back, which lets a running frame-move pass go on when an object
    // is destroyed inside its own FrameMove.
    LeaveFrameMoveList(this);
    LeaveRenderChains(this);
    RemoveFromChildChain(this);
    RemoveFromSelection(this);
    // Each child is unlinked before it is told, so m_FirstChild moves on and the loop ends even
    // when OnParentDeleted destroys the child. Children are not deleted here; what becomes of them
    // is up to that callback.
    while (CGameObject* child = m_FirstChild) {
        RemoveFromChildChain(child);
        child->OnParentDeleted(this);
    }
    if (SelectedObject == this) SelectedObject = nullptr;
    if (DragObject == this) DragObject = nullptr;
    // PORT: a queued delete of an object destroyed directly (by its parent, its pool
    // or the bulk delete) would reach freed memory; it goes with the object. Also
    // deletes posted by hand (the camera, the dropped-file handler) are dropped.
    RemovePostedMessages(WM_DELETE_OBJECT, reinterpret_cast<WPARAM>(this));
}

void CGameObject::AdjustYawAndHeight(float yaw, float dy) {
    RotateMatrix(&m_World, 0, yaw, 0);
    // Row 3 of the world matrix holds the position: x, y and z in columns 0, 1 and 2.
    m_World.m[3][1] += dy;
}

void CGameObject::OnChildChanged(CGameObject*) {}
void CGameObject::Reserved3() {}
float CGameObject::IntersectRay(const Vector3&, const Vector3&) {
    return NO_HIT_DISTANCE;
}
void CGameObject::OnCollision(const SCollisionInfo*) {}
void CGameObject::Reserved6(int, int, int, int, int, int) {}
void CGameObject::DeleteDeviceObjects() {}

void CGameObject::SetPositionXZ(float x, float z) {
    m_World.m[3][0] = x;
    m_World.m[3][2] = z;
}

// Takes the object and its whole subtree out of the frame-move list and render chains, or puts
// them back. The construction flags still decide: activating an object built without OBJECT_RENDER
// does not make it render. A returning object joins the frame-move list at the tail, so its place
// in the order can change.
void CGameObject::SetActive(bool active) {
    m_Active = active ? 1 : 0;
    if (active) {
        if (!m_OnFrameMoveList) JoinFrameMoveList(this);
        if (!m_OnRenderChains && (m_ConstructionFlags & OBJECT_RENDER)) {
            AddToCameraRenderChains(this);
            m_OnRenderChains = 1;
        }
    } else {
        LeaveFrameMoveList(this);
        LeaveRenderChains(this);
    }
    for (CGameObject* c = m_FirstChild; c;) {
        // Read before the call, so the walk goes on even if the call takes the child out of this
        // chain.
        CGameObject* next = c->m_NextSibling;
        c->SetActive(active);
        c = next;
    }
}

void CGameObject::OnFileReceived(const char*) {}

void CGameObject::FrameMove() {
    MissingOverrideBox(this, "animation", "FrameMove", "Empty FrameMove() detected.");
}

void CGameObject::GetWorldMatrix(Matrix* out) {
    *out = m_World;
}
void CGameObject::GetLocalCenter(Vector3* out) {
    *out = Vector3{0, 0, 0};
}
float CGameObject::GetRadius() {
    return 0.0f;
}
// Computed from GetRadius at each call, so there is no second value to keep in step.
float CGameObject::GetRadiusSquared() {
    return GetRadius() * GetRadius();
}
uint16_t CGameObject::GetIndex() {
    return m_Index;
}
uint32_t CGameObject::GetClassFlags() {
    return 0;
}
uint32_t CGameObject::GetObjectType() {
    return GAME_OBJECT;
}
const char* CGameObject::GetClassName() {
    return "No Class Name";
}
// The bounding getters fall back on the plain ones: world matrix, radius and local centre.
void CGameObject::GetBoundingMatrix(Matrix* out) {
    GetWorldMatrix(out);
}
float CGameObject::GetBoundingRadius() {
    return GetRadius();
}
void CGameObject::GetBoundingCenter(Vector3* out) {
    GetLocalCenter(out);
}
void CGameObject::GetScale(Vector3* out) {
    *out = Vector3{1, 1, 1};
}
void CGameObject::InvalidateDeviceObjects() {}
int CGameObject::Reserved25() {
    return 1;
}
int CGameObject::Reserved26() {
    return 0;
}
void CGameObject::Reserved27() {}
void CGameObject::Reserved28() {}
void CGameObject::OnParentDeleted(CGameObject*) {}
void CGameObject::OnChildValueChanged(CGameObject*) {}

void CGameObject::Render(CCamera*) {
    MissingOverrideBox(this, "rendering", "Render", "Empty Render() detected.");
}

void CGameObject::RenderToShadowMap(CCamera*) {}

void CGameObject::RenderTransparent(CCamera*, int) {
    MissingOverrideBox(this, "rendering", "RenderTransparent", "Empty RenderTransparent() detected.");
}

void CGameObject::RestoreDeviceObjects() {}
void CGameObject::SaveToXML(CXMLDocument*, const XMLNode&) {}
void CGameObject::SetWorldMatrix(const Matrix& matrix) {
    m_World = matrix;
}

// Asks for deletion later: the object stays in its lists, and can still be moved and drawn, until
// it is destroyed. m_DeletePending keeps a second call from queueing the same pointer twice.
void CGameObject::Delete() {
    if (m_DeletePending) return;
    PostMessage(MainWindow, WM_DELETE_OBJECT, reinterpret_cast<WPARAM>(this),
                static_cast<LPARAM>(GetObjectType()));
    m_DeletePending = 1;
}

void CGameObject::OnReferenceReleased(CGameObject*) {}

void CGameObject::JoinFrameMoveList(CGameObject* o) {
    // Both tests live here, so callers may ask for any object: one already listed, or built
    // without OBJECT_FRAME_MOVE, is left alone.
    if (o->m_OnFrameMoveList || !(o->m_ConstructionFlags & OBJECT_FRAME_MOVE)) return;
    FrameMoveObjects::Append(s_FrameMoveFirst, s_FrameMoveLast, o);
    o->m_OnFrameMoveList = 1;
}

void CGameObject::LeaveFrameMoveList(CGameObject* o) {
    if (!o->m_OnFrameMoveList) return;
    // Must come before Unlink, while the link to the earlier object still holds. With A, B, C
    // listed and B moving, B's leaving sets the anchor to A, and the pass goes on with A's next,
    // C. If A then leaves too, the anchor becomes null and the pass resumes at the list's head.
    if (s_PassRunning && o == s_PassAnchor) s_PassAnchor = o->m_FrameMovePrev;
    FrameMoveObjects::Unlink(s_FrameMoveFirst, s_FrameMoveLast, o);
    o->m_OnFrameMoveList = 0;
}

void CGameObject::LeaveRenderChains(CGameObject* o) {
    if (!o->m_OnRenderChains) return;
    RemoveFromCameraRenderChains(o);
    o->m_OnRenderChains = 0;
}

// Appends the child as the parent's last. Answers 0 after an error box, with both chains
// unchanged, when the parent is null, the child already has one, or the link would close a loop.
int CGameObject::AddToChildChain(CGameObject* child, CGameObject* parent) {
    if (!parent) {
        ShowMessageBox(MB_OK, "AddToChildChain(): NULL parent object as argument.", nullptr, "Error");
        return 0;
    }
    if (child->m_Parent) {
        ShowMessageBox(MB_OK, "AddToChildChain(): Object already has a parent object.", nullptr, "Error");
        return 0;
    }
    // The walk starts at the parent itself, so making an object its own parent is refused as well.
    for (CGameObject* a = parent; a; a = a->m_Parent) {
        if (a == child) {
            ShowMessageBox(MB_OK, "AddToChildChain(): Hierarchy loop.", nullptr, "Error");
            return 0;
        }
    }
    child->m_Parent = parent;
    child->m_PrevSibling = parent->m_LastChild;
    child->m_NextSibling = nullptr;
    if (parent->m_LastChild)
        parent->m_LastChild->m_NextSibling = child;
    else
        parent->m_FirstChild = child;
    parent->m_LastChild = child;
    // Called once all links are set, so the parent sees the finished chain.
    parent->OnChildChanged(child);
    return 1;
}

void CGameObject::RemoveFromChildChain(CGameObject* o) {
    CGameObject* parent = o->m_Parent;
    if (!parent) return;
    if (o->m_PrevSibling)
        o->m_PrevSibling->m_NextSibling = o->m_NextSibling;
    else
        parent->m_FirstChild = o->m_NextSibling;
    if (o->m_NextSibling)
        o->m_NextSibling->m_PrevSibling = o->m_PrevSibling;
    else
        parent->m_LastChild = o->m_PrevSibling;
    // The object's own children stay with it; only its links upward and sideways are cleared. The
    // parent is told afterwards, when the object no longer names it.
    o->m_Parent = o->m_PrevSibling = o->m_NextSibling = nullptr;
    parent->OnChildChanged(o);
}

// Reorders within one parent: in A, B, C, moving C before A gives C, A, B. Null arguments, equal
// objects and objects of different parents change nothing.
void CGameObject::MoveBeforeSibling(CGameObject* anchor, CGameObject* moved) {
    if (!anchor || !moved || anchor == moved || !moved->m_Parent || moved->m_Parent != anchor->m_Parent)
        return;
    CGameObject* parent = moved->m_Parent;
    // Clears moved's parent, hence the copy above, and already calls OnChildChanged once while
    // moved is outside the chain.
    RemoveFromChildChain(moved);
    moved->m_Parent = parent;
    moved->m_NextSibling = anchor;
    // Read only after the removal, because moved itself may have stood right before the anchor.
    moved->m_PrevSibling = anchor->m_PrevSibling;
    if (anchor->m_PrevSibling)
        anchor->m_PrevSibling->m_NextSibling = moved;
    else
        parent->m_FirstChild = moved;
    anchor->m_PrevSibling = moved;
    parent->OnChildChanged(moved);
    parent->OnChildChanged(anchor);
}

// Searches direct children only, first to last; id and type must both match. A null parent gives
// null.
CGameObject* CGameObject::FindChild(CGameObject* parent, uint32_t id, uint32_t type) {
    for (CGameObject* c = parent ? parent->m_FirstChild : nullptr; c; c = c->m_NextSibling)
        if (c->m_Id == id && c->GetObjectType() == type) return c;
    return nullptr;
}

CGameObject* CGameObject::FindPrevSiblingOfType(CGameObject* object, uint32_t type) {
    for (CGameObject* s = object ? object->m_PrevSibling : nullptr; s; s = s->m_PrevSibling)
        if (s->GetObjectType() == type) return s;
    return nullptr;
}

void CGameObject::Delete(CGameObject* object) {
    if (object) object->Delete();
}

void CGameObject::SetMaterialColor(CGameObject* object, const SColor& color) {
    object->m_Material.diffuse = color;
    object->m_Material.ambient = color;
    object->m_Material.specular = SColor{1, 1, 1, 1};
    object->m_Material.emissive = SColor{0, 0, 0, 0};
    object->m_Material.power = 1.0f;
}

void FrameMoveAllObjects() {
    s_PassRunning = true;
    // PORT: each object moves at most once a pass. An object that left and rejoined
    // the list during the pass (its own FrameMove, or another's) is at the tail again;
    // following the links alone would move it a second time.
    if (++s_PassNumber == 0) s_PassNumber = 1;
    for (CGameObject* o = CGameObject::s_FrameMoveFirst; o;) {
        s_PassAnchor = o;
        if (o->m_FrameMovePass != s_PassNumber) {
            // Marked before the call, so an object that rejoins from inside its own FrameMove
            // already counts as moved.
            o->m_FrameMovePass = s_PassNumber;
            o->FrameMove();
        }
        // The next link is read after the call, so objects that joined meanwhile
        // are reached; when o left the list, go on after its nearest earlier one.
        if (s_PassAnchor == o)
            o = o->m_FrameMoveNext;
        else
            o = s_PassAnchor ? s_PassAnchor->m_FrameMoveNext : CGameObject::s_FrameMoveFirst;
    }
    s_PassRunning = false;
    s_PassAnchor = nullptr;
}

void DeleteAllObjects() {
    // PORT: a quit request taken here (a close during a level load) is kept, so the
    // main loop still ends.
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    // Empties the thread's queue first, so that deletions and other messages already posted are
    // dispatched while their objects still exist.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    while (CGameObject::s_First) delete CGameObject::s_First;
    // Posted again only after the loop; inside it, the next PeekMessage would take the request
    // straight back.
    if (quit) PostQuitMessage(quitCode);
}

int IsSelected(CGameObject* object) {
    return std::find(SelectedObjects.begin(), SelectedObjects.end(), object) != SelectedObjects.end() ? 1 : 0;
}

void AddToSelection(CGameObject* object) {
    if (object && !IsSelected(object)) SelectedObjects.push_back(object);
}

void RemoveFromSelection(CGameObject* object) {
    std::erase(SelectedObjects, object);
}

void DeleteSelection() {
    // A copy, because RemoveFromSelection alters the list whenever a selected object is destroyed.
    std::vector<CGameObject*> selected = SelectedObjects;
    for (CGameObject* o : selected) o->Delete();
}

// All four edges count as inside, so a point on the border shared by two rectangles lies in both.
int PointInRect(const Vector2& p, const FRECT& r) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom ? 1 : 0;
}

// Red sits in the highest byte and alpha in the lowest: 0xFF8000FF gives red 1, green 128/255
// (about 0.502), blue 0 and alpha 1.
SColor ColorFromRGBA(uint32_t v) {
    return SColor{float((v >> 24) & 0xFF) / 255.0f, float((v >> 16) & 0xFF) / 255.0f,
                  float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f};
}

float AbsFloat(float value) {
    return std::fabs(value);
}

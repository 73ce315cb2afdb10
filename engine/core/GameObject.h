#pragma once
// CGameObject: the base of every engine and game object. Each object lives on the
// all-objects list (creation order), optionally on the frame-move list (bit 0 of the
// construction flags) and on every camera's opaque render chain (bit 1), sits in an
// object tree (parent, children, siblings) and is bound to a timer.
//
// Ownership: an object asks for its own end only through Delete, which queues
// WM_DELETE_OBJECT to the main window; the window procedure destroys it before the
// next frame. Owners that know an object is not in use (DeleteAllObjects, a parent
// in OnParentDeleted, pools) destroy it directly with delete. An object destroyed
// directly also drops its queued delete, so nothing is destroyed twice.
//
// Threads: the lists, the tree and the selection set belong to the main thread;
// the loader threads use them only while the main thread waits for them.

#include <cstdint>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/ObjectTypes.h"

class CCamera;
class CTimer;
class CXMLDocument;
class XMLNode;
struct SCollisionInfo;

// The material record of an object (colours of four floats, then the power).
struct SMaterial {
    SColor diffuse, ambient, specular, emissive;
    float power = 0;
};

// Construction flags.
enum : uint32_t {
    OBJECT_FRAME_MOVE = 0x1,  // joins the frame-move list (FrameMove every frame while active)
    OBJECT_RENDER = 0x2,      // joins every camera's opaque render chain (Render while active)
};

// The largest float: what IntersectRay answers for no hit.
constexpr float NO_HIT_DISTANCE = 3.4028235e38f;

class CGameObject {
public:
    explicit CGameObject(uint32_t constructionFlags);
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // The virtual operations, in their fixed slot order. Derived classes append
    // their own after OnReferenceReleased.

    // Unlinks from every list, leaves the parent, detaches each child and tells it
    // through OnParentDeleted (a child that does not delete itself there lives on
    // without a parent), and drops a queued delete.
    virtual ~CGameObject();
    // Turns the world matrix about the world Y axis through its own position by yaw
    // (radians) and adds dy to its height.
    virtual void AdjustYawAndHeight(float yaw, float dy);
    // A child was added, removed or moved among its siblings.
    virtual void OnChildChanged(CGameObject* child);
    virtual void Reserved3();
    // Distance along the ray (unit direction) to the object; NO_HIT_DISTANCE for none.
    virtual float IntersectRay(const Vector3& origin, const Vector3& direction);
    // This object's collision object touched another one (both owners hear it).
    virtual void OnCollision(const SCollisionInfo* info);
    virtual void Reserved6(int, int, int, int, int, int);
    // The device goes away: release everything made on it.
    virtual void DeleteDeviceObjects();
    // Stores x and z into the world translation.
    virtual void SetPositionXZ(float x, float z);
    // Stores the flag. Activating joins the frame-move list at its tail (construction
    // bit 0 only) and the render chains (bit 1 only); deactivating leaves both. Then
    // the same for every child, first to last.
    virtual void SetActive(bool active);
    // A file transfer this object asked for has arrived.
    virtual void OnFileReceived(const char* fileName);
    // Once per frame while on the frame-move list. The base shows a warning box:
    // a class on the list must implement it.
    virtual void FrameMove();
    virtual void GetWorldMatrix(Matrix* out);
    virtual void GetLocalCenter(Vector3* out);     // base: (0, 0, 0)
    virtual float GetRadius();                     // base: 0
    virtual float GetRadiusSquared();              // GetRadius squared
    virtual uint16_t GetIndex();                   // the index field
    virtual uint32_t GetClassFlags();              // family bits (ClassFlags); base: 0
    virtual uint32_t GetObjectType();              // ObjectType; base: GAME_OBJECT
    virtual const char* GetClassName();            // "No Class Name"; never overridden
    virtual void GetBoundingMatrix(Matrix* out);   // base: GetWorldMatrix
    virtual float GetBoundingRadius();             // base: GetRadius
    virtual void GetBoundingCenter(Vector3* out);  // base: GetLocalCenter
    virtual void GetScale(Vector3* out);           // base: (1, 1, 1)
    // Before a device reset: release what the device holds in its own memory.
    virtual void InvalidateDeviceObjects();
    virtual int Reserved25();  // 1
    virtual int Reserved26();  // 0
    virtual void Reserved27();
    virtual void Reserved28();
    // The parent is being destroyed and has already detached this child. Most
    // classes delete themselves here (directly: the parent is going now).
    virtual void OnParentDeleted(CGameObject* parent);
    // A child ramp's value changed.
    virtual void OnChildValueChanged(CGameObject* child);
    // Draws into the camera's view, for objects on the render chains. The base
    // shows a warning box.
    virtual void Render(CCamera* camera);
    virtual void RenderToShadowMap(CCamera* camera);
    // Draws from the camera's transparent chain (value: the chain entry's value).
    // The base shows a warning box.
    virtual void RenderTransparent(CCamera* camera, int value);
    // After the device is created or reset: make everything that lives on it.
    virtual void RestoreDeviceObjects();
    // Scene save: append this object's element under parent (base: nothing).
    virtual void SaveToXML(CXMLDocument* document, const XMLNode& parent);
    virtual void SetWorldMatrix(const Matrix& matrix);
    // Deferred delete: posts WM_DELETE_OBJECT once; later calls do nothing.
    virtual void Delete();
    // A weak reference held by a child released its object.
    virtual void OnReferenceReleased(CGameObject* object);

protected:
    // Only the list and timer part of construction (LinkObject): no material, no
    // creation time and no box when no timer exists. For timers and the like.
    struct LinkOnly {};
    CGameObject(uint32_t constructionFlags, LinkOnly);

public:
    // The list and timer part of construction.
    static void LinkObject(CGameObject* object, uint32_t constructionFlags);
    // Appends at the tail of the frame-move list (construction bit 0 only; an
    // object already on it stays where it is).
    static void JoinFrameMoveList(CGameObject* object);
    static void LeaveFrameMoveList(CGameObject* object);
    static void LeaveRenderChains(CGameObject* object);

    // Appends child as parent's last child. 0 (with a box, nothing changed) for a
    // null parent, a child that already has a parent, or a loop (the child is the
    // parent or one of its ancestors); else 1.
    static int AddToChildChain(CGameObject* child, CGameObject* parent);
    // Detaches the object from its parent (who hears OnChildChanged); no parent: nothing.
    static void RemoveFromChildChain(CGameObject* object);
    // Moves moved directly in front of anchor when both share a parent.
    static void MoveBeforeSibling(CGameObject* anchor, CGameObject* moved);
    // The first child with this id and type; null if none.
    static CGameObject* FindChild(CGameObject* parent, uint32_t id, uint32_t type);
    // The nearest previous sibling of this type; null if none.
    static CGameObject* FindPrevSiblingOfType(CGameObject* object, uint32_t type);
    // The same as the virtual Delete (null: nothing).
    static void Delete(CGameObject* object);
    // Diffuse and ambient take the colour; specular white, emissive black, power 1.
    static void SetMaterialColor(CGameObject* object, const SColor& color);

    // Device objects (Device.cpp): the restore, invalidate and delete passes over
    // the shared objects and every object, and the rebuild of outdated effects.
    static void RestoreAllDeviceObjects();
    static void InvalidateAllDeviceObjects();
    static void DeleteAllDeviceObjects();
    static void BuildOutdatedPrecompiledShaders();
    // Effect state (Effect.cpp): the cached render-state setter, the technique by
    // name (with its box on failure), and the reports of a failed parameter set.
    static void SetRenderState(uint32_t value, uint32_t state);
    static int32_t SetTechnique(class CGfxEffect* effect, const char* name);
    static void SetInt(const char* name, int32_t result);
    static void SetIntArray(const char* name, int32_t result);
    static void SetFloat(const char* name, int32_t result);
    static void SetFloatArray(const char* name, int32_t result);
    static void SetVector(const char* name, int32_t result);
    static void SetVectorArray(const char* name, int32_t result);
    static void SetMatrix(const char* name, int32_t result);
    static void SetMatrixArray(const char* name, int32_t result);

    // Links of the all-objects list (creation order) and its count of live objects.
    static CGameObject* s_First;
    static CGameObject* s_Last;
    static int32_t s_Count;
    // Links of the frame-move list.
    static CGameObject* s_FrameMoveFirst;
    static CGameObject* s_FrameMoveLast;

    // Fields, in order. The list and tree links are changed only through the
    // functions above.
    CGameObject* m_Prev = nullptr;
    CGameObject* m_Next = nullptr;
    CGameObject* m_FrameMovePrev = nullptr;
    CGameObject* m_FrameMoveNext = nullptr;
    int32_t m_OnFrameMoveList = 0;
    uint32_t m_FrameMovePass = 0;  // the last frame-move pass that moved this object
    Matrix m_World;                // translation in row 3
    Matrix m_DrawMatrix;           // model instances keep their draw matrix here
    Matrix m_Spare;                // read by nothing
    SMaterial m_Material;
    int32_t m_Active = 1;
    CTimer* m_Timer = nullptr;   // the bound timer; null when none existed at construction
    uint32_t m_Id = 0;           // set by the creator; children are found by id and type
    void* m_UserData = nullptr;  // for a derived class's own use
    uint16_t m_Index = 0;
    float m_CreationTime = 0;  // the bound timer's running time at construction
    int32_t m_DeletePending = 0;
    int32_t m_OnRenderChains = 0;
    CGameObject* m_Parent = nullptr;
    CGameObject* m_FirstChild = nullptr;
    CGameObject* m_LastChild = nullptr;
    CGameObject* m_PrevSibling = nullptr;
    CGameObject* m_NextSibling = nullptr;
    uint32_t m_ConstructionFlags = 0;
};

// The object as a T when its object type is `type`, else null (also for null).
template <class T>
T* AsObjectType(CGameObject* object, uint32_t type) {
    return object && object->GetObjectType() == type ? static_cast<T*>(object) : nullptr;
}

// The frame-move pass: FrameMove on every object of the frame-move list from the
// head. Objects that join during the pass (at the tail) are reached in it; an
// object that leaves or dies during the pass does not stop it.
void FrameMoveAllObjects();

// Dispatches every waiting message (so queued deletes run first), then destroys
// the head of the all-objects list until it is empty: oldest first.
void DeleteAllObjects();

// The editor's selection set (no duplicates) and its pick and drag objects, which
// a dying object clears.
extern std::vector<CGameObject*> SelectedObjects;
extern CGameObject* SelectedObject;
extern CGameObject* DragObject;
int IsSelected(CGameObject* object);
void AddToSelection(CGameObject* object);  // null or present: nothing
void RemoveFromSelection(CGameObject* object);
void DeleteSelection();  // Delete on every selected object, in order

// 1 when left <= x <= right and top <= y <= bottom, else 0.
int PointInRect(const Vector2& point, const FRECT& rect);
// r from bits 24-31, g 16-23, b 8-15, a 0-7, each over 255.
SColor ColorFromRGBA(uint32_t rgba);
float AbsFloat(float value);

#pragma once
// Collision objects: screen-space rectangles, each attached as a child to the
// object it stands for. Once a frame CollisionPass tests every pair as circles
// (the larger side of each rectangle its diameter) and tells both owners of a
// touching pair through OnCollision. Main thread.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"

// What both owners of a touching pair hear. "Earlier" and "later" are the two
// collision objects' places in the collision list; only other differs between
// the two calls.
struct SCollisionInfo {
    CGameObject* other = nullptr;  // the owner of the other collision object (may be null)
    float radius = 0;              // of the earlier object
    float x1 = 0, y1 = 0;          // centre of the earlier object
    float x2 = 0, y2 = 0;          // centre of the later object
    float dx = 0, dy = 0;          // earlier centre - later centre
};

class CCollisionObject : public CGameObject {
public:
    // Attaches to owner (when given) with the id and joins the collision list.
    CCollisionObject(CGameObject* owner, uint32_t id);
    ~CCollisionObject() override;
    // Inactive collision objects leave the list; activating joins it at the tail.
    void SetActive(bool active) override;
    uint32_t GetObjectType() override;

    // The collision list, in order of joining.
    static CCollisionObject* s_First;
    static CCollisionObject* s_Last;

    CCollisionObject* m_PrevCollision = nullptr;
    CCollisionObject* m_NextCollision = nullptr;
    uint8_t m_InList = 0;
    FRECT m_Rect;  // screen pixels, kept up to date by the owner
};

// Tests each pair of listed collision objects once; touching counts.
void CollisionPass();
// Developer view: each collision object's circle as a translucent cyan square of
// "GUITextures\Collisions.png".
void DrawCollisionObjects();

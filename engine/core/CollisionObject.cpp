/*
 * Keeps a linked list of the active collision objects and runs the per-frame pass that reports
 * touching pairs to their owners. Objects enter and leave the list through Join and Leave, which
 * the constructor, the destructor and SetActive call, with m_InList recording membership.
 * CollisionPass works from s_Pass, a copy of the list that Leave edits as well, so an OnCollision
 * handler can change the list while the pass runs. DrawCollisionObjects walks the live list
 * instead.
 */
#include "engine/core/CollisionObject.h"

#include <algorithm>
#include <vector>

#include "engine/core/Effect.h"
#include "engine/core/LinkedList.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"

CCollisionObject* CCollisionObject::s_First = nullptr;
CCollisionObject* CCollisionObject::s_Last = nullptr;

namespace {

using CollisionList = LinkedList<CCollisionObject, &CCollisionObject::m_PrevCollision, &CCollisionObject::m_NextCollision>;

// The pass walks a copy of the list, so owners may deactivate or destroy
// collision objects from OnCollision: an object that leaves the list during the
// pass is blanked in the copy and takes no further part; one that joins waits
// for the next frame.
std::vector<CCollisionObject*> s_Pass;

void Join(CCollisionObject* o) {
    CollisionList::Append(CCollisionObject::s_First, CCollisionObject::s_Last, o);
    o->m_InList = 1;
}

// Outside a pass s_Pass is empty and the replace does nothing. During one it blanks the entry but
// keeps the vector's length, so the pass's indices i and j stay right.
void Leave(CCollisionObject* o) {
    CollisionList::Unlink(CCollisionObject::s_First, CCollisionObject::s_Last, o);
    o->m_InList = 0;
    std::replace(s_Pass.begin(), s_Pass.end(), o, static_cast<CCollisionObject*>(nullptr));
}

float Size(const FRECT& r) { return std::max(r.Width(), r.Height()); }

}  // namespace

CCollisionObject::CCollisionObject(CGameObject* owner, uint32_t id) : CGameObject(0) {
    if (owner) AddToChildChain(this, owner);
    m_Id = id;
    Join(this);
}

CCollisionObject::~CCollisionObject() {
    if (m_InList) Leave(this);
}

// Only a real change of state touches the list; a second activation would otherwise append an
// object that is already linked.
void CCollisionObject::SetActive(bool active) {
    if (active && !m_InList)
        Join(this);
    else if (!active && m_InList)
        Leave(this);
    CGameObject::SetActive(active);
}

uint32_t CCollisionObject::GetObjectType() { return COLLISION_OBJECT; }

void CollisionPass() {
    static bool running = false;
    if (running) return;  // not again from inside OnCollision
    running = true;
    for (CCollisionObject* o = CCollisionObject::s_First; o; o = o->m_NextCollision) s_Pass.push_back(o);
    for (size_t i = 0; i < s_Pass.size(); ++i) {
        // s_Pass[i] is tested again before each pair because a handler may have removed object i,
        // which ends its row.
        for (size_t j = i + 1; j < s_Pass.size() && s_Pass[i]; ++j) {
            CCollisionObject *a = s_Pass[i], *b = s_Pass[j];
            if (!b) continue;
            float ra = Size(a->m_Rect) * 0.5f, rb = Size(b->m_Rect) * 0.5f;
            SCollisionInfo info;
            info.radius = ra;
            info.x1 = (a->m_Rect.left + a->m_Rect.right) * 0.5f;
            info.y1 = (a->m_Rect.top + a->m_Rect.bottom) * 0.5f;
            info.x2 = (b->m_Rect.left + b->m_Rect.right) * 0.5f;
            info.y2 = (b->m_Rect.top + b->m_Rect.bottom) * 0.5f;
            info.dx = info.x1 - info.x2;
            info.dy = info.y1 - info.y2;
            // Squares are compared, so no root is needed. For rectangles (0,0,10,4) and
            // (10,-1,16,5) the radii are 5 and 3 and the centres (5,2) and (13,2): 64 > 64 is
            // false, so the pair touches.
            if (info.dx * info.dx + info.dy * info.dy > (ra + rb) * (ra + rb)) continue;
            // Both owners hear of the pair even when the first one's handler
            // deactivates either collision object.
            CGameObject *ownerA = a->m_Parent, *ownerB = b->m_Parent;
            if (ownerA) {
                info.other = ownerB;
                ownerA->OnCollision(&info);
            }
            if (ownerB) {
                info.other = ownerA;
                ownerB->OnCollision(&info);
            }
        }
    }
    s_Pass.clear();
    running = false;
}

void DrawCollisionObjects() {
    for (CCollisionObject* o = CCollisionObject::s_First; o; o = o->m_NextCollision) {
        auto* picture = static_cast<CTextureObject*>(CGameObject::FindChild(o, 0, TEXTURE_OBJECT));
        // Made on the first draw and found again as a child afterwards.
        if (!picture) picture = new CTextureObject("Collisions.png", o, "GUITextures\\", 0);
        float half = Size(o->m_Rect) * 0.5f;
        float cx = (o->m_Rect.left + o->m_Rect.right) * 0.5f, cy = (o->m_Rect.top + o->m_Rect.bottom) * 0.5f;
        IGfxTexture* image = picture->m_Texture ? picture->m_Texture->m_Texture : nullptr;
        DrawQuad(FRECT{cx - half, cy - half, cx + half, cy + half}, FRECT{0, 0, 1, 1}, image, SColor{0, 1, 1, 0.5f},
                 TECHNIQUE_DEFAULT_RHW);
    }
}

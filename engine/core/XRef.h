#pragma once
// Weak references. A holder that must not keep a dangling pointer to an object
// that may die first keeps a pointer to a CXRef instead: a tiny child of the
// target whose destructor clears the holder's pointer. The target dies, its
// children die with it, and the holder's pointer is null from then on.
//
//   CXRef* m_Fade = nullptr;
//   SetXRef(&m_Fade, ramp);                  // refer to ramp
//   if (CGameObject* r = XRefTarget(m_Fade))  // still there?
//
// A holder that replaces its reference deletes the old one first (SetXRef does);
// otherwise the old one, still a child of its target, would clear the slot when
// that target dies. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"

class CXRef : public CGameObject {
public:
    // Becomes a child of the target and writes its own address into *holder.
    CXRef(CXRef** holder, CGameObject* target);
    // Clears *holder; deletes the owned object, if any, and tells its former parent.
    ~CXRef() override;
    uint32_t GetObjectType() override { return XREF; }
    void OnParentDeleted(CGameObject* parent) override;

    // The target: the reference's parent.
    CGameObject* GetTarget() const { return m_Parent; }

    CXRef** m_Holder = nullptr;
    CGameObject* m_Owned = nullptr;  // nothing sets it in this program
};

// The target of a reference, or null for none.
inline CGameObject* XRefTarget(const CXRef* ref) {
    return ref ? ref->GetTarget() : nullptr;
}
// Drops the reference in *slot (if any) and refers to target instead (null: none).
void SetXRef(CXRef** slot, CGameObject* target);

#include "engine/core/XRef.h"

CXRef::CXRef(CXRef** holder, CGameObject* target) : CGameObject(0) {
    AddToChildChain(this, target);
    m_Owned = nullptr;
    m_Holder = holder;
    if (m_Holder) *m_Holder = this;
}

CXRef::~CXRef() {
    // Only when the slot still names this reference: a holder that took a new
    // reference without dropping this one keeps the new one.
    if (m_Holder && *m_Holder == this) *m_Holder = nullptr;
    if (m_Owned) {
        CGameObject* former = m_Owned->m_Parent;
        delete m_Owned;
        m_Owned = nullptr;
        if (former) former->OnReferenceReleased(this);
    }
}

void CXRef::OnParentDeleted(CGameObject*) {
    delete this;
}

void SetXRef(CXRef** slot, CGameObject* target) {
    if (!slot) return;
    delete *slot;
    *slot = nullptr;
    if (target) new CXRef(slot, target);
}

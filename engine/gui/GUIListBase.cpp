/*
 * Sets a list's id and stores its closed box without touching rect.
 */
#include "engine/gui/GUIListBase.h"

CGUIListBase::CGUIListBase(CGameObject* parent, uint32_t id) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    m_Id = id;
}

CGUIListBase::~CGUIListBase() = default;

void CGUIListBase::SetRect(const FRECT& r) {
    listRect = r;
}

#include "engine/gui/GUIBase.h"

#include <string>
#include <typeinfo>

#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIRoot.h"

namespace {

bool IsGUIObject(CGameObject* object) {
    return (object->GetClassFlags() & CLASS_GUI) != 0;
}

// Applies f to the object and every GUI descendant, skipping non-GUI subtrees.
template <class F>
void ForGUISubtree(CGUIBase* object, const F& f) {
    f(object);
    for (CGameObject* c = object->m_FirstChild; c; c = c->m_NextSibling)
        if (IsGUIObject(c)) ForGUISubtree(static_cast<CGUIBase*>(c), f);
}

}  // namespace

CGUIBase::CGUIBase(uint32_t constructionFlags, CGameObject* parent) : CGameObject(constructionFlags) {
    m_Timer = FindTimer(GUI_TIMER);
    m_CreationTime = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    if (parent) AddToChildChain(this, parent);
}

CGUIBase::~CGUIBase() {
    if (GUIRoot == this) GUIRoot = nullptr;
    if (HoverObject == this) HoverObject = nullptr;
    if (DraggedObject == this) DraggedObject = nullptr;
    if (FocusObject == this) FocusObject = nullptr;
    if (DropTarget == this) DropTarget = nullptr;
    // Each reference clears its slot in the table as it dies.
    for (CXRef*& reference : joystickTable) delete reference;
}

void CGUIBase::OnParentDeleted(CGameObject* /*parent*/) {
    delete this;
}

void CGUIBase::OnDrop(CGUIBase* /*dragged*/) {}

void CGUIBase::Draw() {}

bool CGUIBase::AddDrawKey(CFrameKey&) { return typeid(*this) == typeid(CGUIBase); }

void CGUIBase::HitTest() {
    // PORT: edges count, so a zero rectangle would be hit by a mouse at (0, 0).
    if (!(rect.right > rect.left && rect.bottom > rect.top)) return;
    const FRECT& c = clipRect;
    bool unclipped = c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0;
    if ((unclipped || IsMouseInRect(c)) && IsMouseInRect(rect)) HoverObject = this;
}

void CGUIBase::OnCaptureRelease() {}

int CGUIBase::OnMessage(uint32_t /*message*/, const SInputEvent& /*event*/, uint16_t /*controlId*/) {
    return 0;
}

void CGUIBase::OnNavigate() {}

void CGUIBase::SetRect(const FRECT& r) {
    rect = r;
    if (r.right < r.left || r.bottom < r.top)
        ShowMessageBox(MB_OK, "FRECT is backfacing.", nullptr, "Illegal FRECT");
}

void CGUIBase::SetLayoutRect(const FRECT& r) {
    rect = r;
    if (r.right < r.left || r.bottom < r.top) {
        // The log keeps one copy of an error text, so this is written once per type.
        std::string text =
            std::string("FRECT is backfacing in the layout of ") + GetObjectTypeName(GetObjectType());
        LogMessage(text.c_str(), LOG_ERROR);
    }
}

void CGUIBase::SetLayer(uint16_t value) {
    ForGUISubtree(this, [value](CGUIBase* o) { o->layer = value; });
}

void CGUIBase::SetClipRect(const FRECT& clip) {
    ForGUISubtree(this, [&clip](CGUIBase* o) { o->clipRect = clip; });
}

int CGUIBase::IsMouseInRect(const FRECT& r) const {
    Vector2 p{static_cast<float>(GUIMousePoint.x), static_cast<float>(GUIMousePoint.y)};
    return PointInRect(p, r);
}

int CGUIBase::RectDiffers(float left, float top, float right, float bottom) const {
    return rect.left != left || rect.top != top || rect.right != right || rect.bottom != bottom;
}

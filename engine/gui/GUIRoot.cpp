/*
 * Keeps the GUI's shared pointer state and runs the tree walks that set and use it.
 * UpdateMouseOver reads the cursor and lets the hit-test and drop walks choose HoverObject and
 * DropTarget; DispatchGUIMessage then turns presses and releases into drag, focus, capture and
 * drop and passes the message to HoverObject. The hover tracking has to run before the dispatch
 * for a message to reach the object now under the pointer. DrawGUI and AddGUIDrawKeys share one
 * layer walk, so the key lists the objects in the order in which they are drawn.
 */
#include "engine/gui/GUIRoot.h"

#include <algorithm>

#include "engine/core/InputTypes.h"
#include "engine/core/StillFrame.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIDevice.h"

CGUIBase* GUIRoot = nullptr;
// This and the next three are plain pointers, unlike MouseCapture and DefaultJoystickSelection:
// they do not notice the death of their object, so whoever deletes it has to clear them.
CGUIBase* HoverObject = nullptr;
CGUIBase* DraggedObject = nullptr;
CGUIBase* FocusObject = nullptr;
CGUIBase* DropTarget = nullptr;
CXRef* MouseCapture = nullptr;
CXRef* DefaultJoystickSelection = nullptr;
POINT GUIMousePoint;
POINT GUIMousePointPrevious;
bool NavigationSelectionHeld = false;
SColor GUIFrameColor{1, 1, 1, 1};
SColor GUITextColor{1, 1, 1, 1};

namespace {

// Top-left, top-right, bottom-left, bottom-right.
const char* const CaptionTextureNames[4] = {"CaptionTopLeft.png", "CaptionTopRight.png",
                                            "CaptionBottomLeft.png", "CaptionBottomRight.png"};
CTextureContainer* CaptionTextures[4] = {};

bool IsGUIObject(CGameObject* object) {
    return (object->GetClassFlags() & CLASS_GUI) != 0;
}
bool IsZeroRect(const FRECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The walk of one layer below `object` (see GUIRoot.h); op applies to the
// active objects of that layer.
template <class Op>
void WalkLayer(CGUIBase* object, uint16_t layer, const Op& op) {
    if (!object->m_Active) return;
    // An object of another layer is still walked through, so a layer 2 child under a layer 0
    // parent is reached on the third walk.
    if (object->layer == layer) op(object);
    // The next sibling is read after op has run on the child, so op must not delete the object it
    // visits.
    for (CGameObject* c = object->m_FirstChild; c; c = c->m_NextSibling)
        if (IsGUIObject(c)) WalkLayer(static_cast<CGUIBase*>(c), layer, op);
}

template <class Op>
void WalkAllLayers(const Op& op) {
    for (uint16_t layer = 0; layer < GUI_LAYER_COUNT && GUIRoot; ++layer) WalkLayer(GUIRoot, layer, op);
}

void DropTest(CGUIBase* object) {
    if (!(object->guiFlags & GUI_FLAG_ACCEPTS_DROPS) || !DraggedObject ||
        !(DraggedObject->guiFlags & GUI_FLAG_DRAGGABLE))
        return;
    // The centre of the dragged rectangle decides, not the pointer: 100..140 by 20..40 tests the
    // point (120, 30). An all-zero clipRect means no clipping, and a later match replaces an
    // earlier one.
    const FRECT& d = DraggedObject->rect;
    Vector2 centre{(d.left + d.right) / 2, (d.top + d.bottom) / 2};
    if ((IsZeroRect(object->clipRect) || PointInRect(centre, object->clipRect)) &&
        PointInRect(centre, object->rect))
        DropTarget = object;
}

uint16_t ControlId(const CGUIBase* object) {
    // Messages carry 16 bits, so ids that differ only above them look alike: 0x10002 arrives as 2.
    return static_cast<uint16_t>(object->m_Id & 0xFFFF);
}

}  // namespace

CGUIBase* GetGUIReferenceTarget(const CXRef* reference) {
    return static_cast<CGUIBase*>(XRefTarget(reference));
}

void CreateGUIRoot() {
    if (!GUIRoot) GUIRoot = new CGUIBase(0, nullptr);
}

void UpdateMouseOver() {
    UpdateMouseOverAt(GUIReadClientCursor());
}

void UpdateMouseOverAt(POINT point) {
    GUIMousePoint = point;
    bool moved = point.x != GUIMousePointPrevious.x || point.y != GUIMousePointPrevious.y;
    // PORT: the arrow keys clear JoystickInUse like every key, so by the rule for
    // the pad alone the hover tracking would hand a key-navigated selection back
    // to whatever the resting mouse points at in the same frame. A selection made
    // by navigation (keys or pad) therefore stands until the mouse moves.
    if (!moved && (JoystickInUse || NavigationSelectionHeld)) return;
    NavigationSelectionHeld = false;
    HoverObject = nullptr;
    DropTarget = nullptr;
    for (uint16_t layer = 0; layer < GUI_LAYER_COUNT && GUIRoot; ++layer) {
        WalkLayer(GUIRoot, layer, [](CGUIBase* o) { o->HitTest(); });
        WalkLayer(GUIRoot, layer, DropTest);
    }
    GUIMousePointPrevious = point;
}

void RunHitTestWalks() {
    // DropTarget and the previous mouse point stay as they are, so the next UpdateMouseOverAt
    // still notices a movement.
    HoverObject = nullptr;
    WalkAllLayers([](CGUIBase* o) { o->HitTest(); });
}

int DispatchGUIMessage(uint32_t message, const SInputEvent& event) {
    // A mouse button or the wheel acts on what the pointer shows, also while a
    // navigated selection stands (see UpdateMouseOverAt).
    if (NavigationSelectionHeld && IsMouseInputEvent(event)) {
        NavigationSelectionHeld = false;
        RunHitTestWalks();
    }
    if (message == GUI_MSG_BUTTON && event.kind == INPUT_KIND_DOWN) {
        DraggedObject = HoverObject;
        if (!HoverObject) return 0;
        // Keeps where inside the object it was grabbed: a pointer at x 110 on an object whose left
        // is 100 stores 10.
        HoverObject->grabOffset = {GUIMousePoint.x - HoverObject->rect.left,
                                   GUIMousePoint.y - HoverObject->rect.top};
    } else if (message == GUI_MSG_BUTTON && event.kind == INPUT_KIND_UP) {
        // Focus is taken before the capture release and the drop, because either handler may
        // change HoverObject.
        FocusObject = HoverObject;
        ReleaseMouseCapture();
        DragObject = nullptr;
        if (DropTarget && DraggedObject) DropTarget->OnDrop(DraggedObject);
        DraggedObject = nullptr;
    }
    // Read again: the calls above may have changed or deleted it.
    return HoverObject ? HoverObject->OnMessage(message, event, ControlId(HoverObject)) : 0;
}

void ClickHoverObject(const SInputEvent& event) {
    if (event.kind == INPUT_KIND_UP) FocusObject = HoverObject;
    if (HoverObject) HoverObject->OnMessage(GUI_MSG_BUTTON, event, ControlId(HoverObject));
}

void SetMouseCapture(CGUIBase* object) { SetXRef(&MouseCapture, object); }

void ReleaseMouseCapture() {
    // PORT: the capture is cleared at the release, so a release that no GUI object
    // hears (a newer tool consumed it) still ends a drag, and only once.
    CGUIBase* capture = GetGUIReferenceTarget(MouseCapture);
    // The target was read first, since this drops the reference; clearing before the call lets
    // OnCaptureRelease set a new capture that stands.
    SetMouseCapture(nullptr);
    if (capture) capture->OnCaptureRelease();
}

void DrawGUI() {
    GUISetSamplerAddress(GUI_ADDRESS_CLAMP);
    WalkAllLayers([](CGUIBase* o) {
        bool clipped = !IsZeroRect(o->clipRect);
        if (clipped) BeginGUIClip(o);
        o->Draw();
        if (clipped) EndGUIClip();
    });
    GUISetSamplerAddress(GUI_ADDRESS_WRAP);
}

bool AddGUIDrawKeys(CFrameKey& key) {
    bool known = true;
    WalkAllLayers([&](CGUIBase* o) {
        // The walk cannot be stopped midway, so after the first object that cannot tell, the rest
        // are passed over.
        if (!known) return;
        key.Add(o);
        key.Add(o->clipRect);
        known = o->AddDrawKey(key);
    });
    return known;
}

RECT GUIScissorRect(const FRECT& clip, int width, int height) {
    auto clamp = [](float v, int high) {
        // Clamped, then cut to whole pixels: on a width of 800, -10..900.5 becomes 0..800, and
        // 10.9 becomes 10.
        return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(high)));
    };
    RECT r;
    r.left = clamp(clip.left, width);
    r.right = clamp(clip.right, width);
    r.top = clamp(clip.top, height);
    r.bottom = clamp(clip.bottom, height);
    // A clip with left 50 and right 20 becomes 50..50, an empty rectangle instead of an inverted
    // one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void BeginGUIClip(const CGUIBase* object) {
    int width = 0, height = 0;
    GUIGetBackBufferSize(&width, &height);
    GUISetScissor(GUIScissorRect(object->clipRect, width, height), true);
}

void EndGUIClip() {
    int width = 0, height = 0;
    GUIGetBackBufferSize(&width, &height);
    RECT whole;
    whole.right = width;
    whole.bottom = height;
    GUISetScissor(whole, false);
}

void DrawCaptionBox(const FRECT& o, const FRECT& i, const SColor& centreColor, const SColor& edgeColor,
                    const CGUIBase* object, uint32_t technique) {
    const FRECT& uv = object->uvRect;
    // The nine pieces meet without overlapping, and only the corners get a texture. With outer
    // 0..100 and inner 3..97 on both axes, the left edge is 3 wide and 94 high and each corner is
    // 3 by 3.
    GUIDrawQuad(i, uv, nullptr, centreColor, technique);
    const FRECT edges[4] = {
        {o.left, i.top, i.left, i.bottom},      // left
        {i.right, i.top, o.right, i.bottom},    // right
        {i.left, o.top, i.right, i.top},        // top
        {i.left, i.bottom, i.right, o.bottom},  // bottom
    };
    for (const FRECT& e : edges) GUIDrawQuad(e, uv, nullptr, edgeColor, technique);
    const FRECT corners[4] = {
        {o.left, o.top, i.left, i.top},          // top-left
        {i.right, o.top, o.right, i.top},        // top-right
        {o.left, i.bottom, i.left, o.bottom},    // bottom-left
        {i.right, i.bottom, o.right, o.bottom},  // bottom-right
    };
    for (int k = 0; k < 4; ++k) GUIDrawQuad(corners[k], uv, CaptionTextures[k], edgeColor, technique);
}

void LoadCaptionTextures() {
    for (int k = 0; k < 4; ++k) {
        // A filled slot is kept, so a second call does not load the texture again;
        // ReleaseCaptionTextures empties the slots for the next load.
        if (CaptionTextures[k]) continue;
        std::string path = std::string("GUITextures\\") + CaptionTextureNames[k];
        CaptionTextures[k] = GUILoadTexture(path.c_str());
    }
}

void ReleaseCaptionTextures() {
    for (CTextureContainer*& texture : CaptionTextures) {
        if (!texture) continue;
        GUIReleaseTexture(texture);
        texture = nullptr;
    }
}

#pragma once
// CGUIBase: the base of every screen, widget, pop-up and 2-D game piece. All of
// them hang in one tree under GUIRoot (engine/gui/GUIRoot.h), which draws them
// after the cameras in three layers, finds the object under the mouse once per
// frame and hands it the GUI messages.
//
// A GUI object binds to the GUI timer (id 3) instead of the SIMULATION_TIMER and
// dies with its parent. Its id (low 16 bits) is the control id of its messages.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gui/GUITypes.h"

class CFrameKey;
class CXRef;
struct SInputEvent;

// One line of an object's rollover window (tooltip).
struct SRolloverLine {
    SRolloverLine(const char* text, const SColor& color) : text(text ? text : ""), color(color) {}
    std::string text;
    SColor color;
};

class CGUIBase : public CGameObject {
public:
    // Constructs with the given flags (OBJECT_FRAME_MOVE for classes with a
    // FrameMove), binds the GUI timer, and attaches as the parent's last child
    // when a parent is given.
    CGUIBase(uint32_t constructionFlags, CGameObject* parent);
    // Clears each GUI pointer (GUIRoot, HoverObject, DraggedObject, FocusObject,
    // DropTarget) that names this object and drops its joystick references.
    ~CGUIBase() override;
    uint32_t GetClassFlags() override { return CLASS_GUI; }
    uint32_t GetObjectType() override { return GUI_BASE; }
    // A GUI subtree dies with its parent.
    void OnParentDeleted(CGameObject* parent) override;

    // The GUI's own virtual operations, in their fixed slot order.

    // The dragged object was released over this drop target.
    virtual void OnDrop(CGUIBase* dragged);
    // Draws the object; called by the draw walk for an active object of the
    // layer being drawn. Base: nothing.
    virtual void Draw();
    // Base: becomes HoverObject when the mouse point lies in the rectangle and in
    // the clip rectangle (all zero: no clipping), edges included. A rectangle of
    // no area (a closed list, a widget not laid out yet) is never hit.
    virtual void HitTest();
    // The object named by the mouse capture hears every primary release.
    virtual void OnCaptureRelease();
    // A GUI message (GUITypes.h) caused by the event. Returns 1 when handled,
    // 0 when not (the base).
    virtual int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId);
    // Navigation moves the selection away from this object.
    virtual void OnNavigate();
    // Stores the rectangle. An inverted one (right < left or bottom < top) also
    // shows "FRECT is backfacing." and is stored all the same.
    virtual void SetRect(const FRECT& rect);

    // Still frames (engine/core/StillFrame.h): adds to the key everything Draw
    // would draw this frame (its quads with their textures' content ids and
    // colours) and returns true; false when the object cannot tell, which draws
    // the frame. Base: true for a plain CGUIBase (it draws nothing), false for
    // every class derived from it that does not say what it draws. A class that
    // overrides Draw overrides this too (or leaves it false).
    virtual bool AddDrawKey(CFrameKey& key);

    // The screen rectangle (left, top, right, bottom in pixels).
    const FRECT& GetRect() const { return rect; }
    // For layouts recomputed every frame: stores the rectangle as this class's
    // own (derived SetRect overrides are bypassed); an inverted one is logged as
    // an error, once per object type, instead of a box every frame.
    void SetLayoutRect(const FRECT& rect);
    // Store the value on this object and on every GUI descendant (non-GUI
    // children and everything below them are skipped).
    void SetLayer(uint16_t layer);
    void SetClipRect(const FRECT& clip);
    // 1 when GUIMousePoint lies in r, edges included.
    int IsMouseInRect(const FRECT& r) const;
    // 1 when any of the four values differs from the rectangle's.
    int RectDiffers(float left, float top, float right, float bottom) const;

    // Fields, in order after the CGameObject part.
    Vector2 grabOffset;                    // mouse point minus rect's left, top at the press
    FRECT rect;                            // screen pixels
    FRECT uvRect{0, 0, 1, 1};              // texture coordinates of every quad drawn for it
    FRECT uvRect2{0, 0, 1, 1};             // for derived classes
    FRECT clipRect;                        // screen pixels; all zero means no clipping
    uint32_t guiFlags = GUI_FLAG_ENABLED;  // GUI_FLAG_*
    uint16_t layer = 0;                    // 0, 1 or 2
    CXRef* joystickTable[4] = {};          // neighbours up, down, left, right (weak)
    std::vector<SRolloverLine> rolloverLines;
    Vector2 rolloverAnchor;
    // 0 below the anchor, 1 starting 6 pixels above it, 2 wholly above it.
    uint32_t rolloverPlacement = 1;
};

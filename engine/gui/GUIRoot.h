#pragma once
// The GUI root and the GUI's global state: the tree walks (hit test, drop test,
// draw), the per-frame hover tracking, the dispatch of GUI messages with press,
// release, drag, drop, focus and mouse capture, the clip scissor and the framed
// caption box every widget draws. Main thread only.
//
// Tree walk, once per layer 0, 1, 2 from GUIRoot: visit an object (pre-order);
// if it is active, walk its GUI children in sibling order. Non-GUI objects are
// skipped with their subtrees, children of an inactive object are not visited.
// The walk's operation applies to an active object of the layer being walked.
// So the hover object is the last object in walk order that passes its HitTest:
// a later sibling beats an earlier one, a child its parent, a higher layer all
// lower ones. Rectangles do not nest: a child outside its parent is still hit.

#include <cstdint>

#include "engine/core/CoreTypes.h"
#include "platform/WinTypes.h"

class CFrameKey;
class CGUIBase;
class CGameObject;
class CTextureContainer;
class CXRef;
struct SInputEvent;

// The root of all screens, or null. Created by CreateGUIRoot at level load; dies
// in the bulk delete of the next level load or of shut-down.
extern CGUIBase* GUIRoot;
// The object under the mouse or the navigation selection; GUI messages go to it.
extern CGUIBase* HoverObject;
// The object pressed with the primary select, until the release.
extern CGUIBase* DraggedObject;
// The hover object at the last primary release.
extern CGUIBase* FocusObject;
// The drop-capable object under the dragged object's centre.
extern CGUIBase* DropTarget;
// Weak reference to the object that hears OnCaptureRelease at each primary
// release (the target is the reference's parent), or null.
extern CXRef* MouseCapture;
// Weak reference to the object selected first when navigation starts, or null.
extern CXRef* DefaultJoystickSelection;
// The cursor in client pixels of the main window, and its value of the frame before.
extern POINT GUIMousePoint;
extern POINT GUIMousePointPrevious;
// Set by the navigation moves (keys or pad) when they choose the hover object:
// the hover tracking then keeps that selection until the mouse moves, and a mouse
// button or wheel first gives the hover back to the object under the pointer.
extern bool NavigationSelectionHeld;
// Frame and text colours of widgets and screens: white at start, replaced at
// every level load (and by the settings reader).
extern SColor GUIFrameColor;
extern SColor GUITextColor;

// Creates the root (a plain CGUIBase without parent) when there is none.
void CreateGUIRoot();

// Once per frame before the frame-move pass: reads the cursor into GUIMousePoint,
// then UpdateMouseOverAt.
void UpdateMouseOver();
// The hover and drop tracking for a given cursor point (client pixels): unless
// the navigation selection stands (JoystickInUse or NavigationSelectionHeld, and
// the point has not moved), clears HoverObject and DropTarget and runs the hit-
// and drop-test walks of the three layers.
void UpdateMouseOverAt(POINT point);
// The hit-test walks of the three layers from the last GUIMousePoint (clears
// HoverObject first; no drop test, no cursor reading).
void RunHitTestWalks();

// Delivers a GUI message to the hover object, keeping press, release, focus,
// capture and drop (see GUIRoot.cpp); a primary release ends the capture.
// Returns the hover object's answer, or 0 when nothing is hovered, so the event
// goes on to older tools.
int DispatchGUIMessage(uint32_t message, const SInputEvent& event);
// A click on the hover object that leaves drag, drop and capture alone: a
// release (kind 0) makes it the FocusObject; then it hears GUI_MSG_BUTTON.
void ClickHoverObject(const SInputEvent& event);
// Replaces the mouse capture (null: none).
void SetMouseCapture(CGUIBase* object);
// A primary release: the capture is cleared, then its object hears
// OnCaptureRelease. Nothing without a capture. The GUI's dispatch calls it, and
// the input dispatch again for a release that a newer tool consumed.
void ReleaseMouseCapture();
// The target of a weak reference, or null.
CGUIBase* GetGUIReferenceTarget(const CXRef* reference);

// Draws the GUI after all cameras: the draw walk of the three layers, each object
// scissored by its own clip rectangle when it has one. Samplers 0 and 1 clamp
// during the walk and wrap again afterwards.
void DrawGUI();
// Still frames: adds what DrawGUI would draw, object by object in its order
// (each object, its clip rectangle and its own key); false as soon as an object
// cannot tell (CGUIBase::AddDrawKey).
bool AddGUIDrawKeys(CFrameKey& key);
// Scissors to the object's clip rectangle (clamped to the back buffer, truncated,
// never inverted) and switches the scissor test on.
void BeginGUIClip(const CGUIBase* object);
// The scissor back to the whole back buffer, test off.
void EndGUIClip();
// The scissor rectangle BeginGUIClip sets for a clip rectangle on a back buffer.
RECT GUIScissorRect(const FRECT& clip, int backBufferWidth, int backBufferHeight);

// The framed box of buttons, edit controls, message boxes and panels: the centre
// `inner` in centreColor, the four edges and the four textured caption corners
// between `inner` and `outer` in edgeColor, all with the object's uvRect and the
// technique.
void DrawCaptionBox(const FRECT& outer, const FRECT& inner, const SColor& centreColor,
                    const SColor& edgeColor, const CGUIBase* object, uint32_t technique);
// The four caption-corner textures: loaded at device restore, released at
// device release.
void LoadCaptionTextures();
void ReleaseCaptionTextures();

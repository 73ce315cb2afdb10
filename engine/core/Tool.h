#pragma once
// Input tools. Every reaction to input goes through a CTool: its key bindings
// turn an SInputEvent into an action number for HandleAction. All tools sit in
// one list; an event is offered to the active tools from the newest to the
// oldest until one consumes it. Tools are made by type through CreateTool.
// Main thread.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/InputTypes.h"

// One binding: events with this code whose flags hold every required flag give
// the action. requiredFlags is as a rule INPUT_FLAG_PRESS, INPUT_FLAG_RELEASE or
// 0 (every event of the code), plus modifier bits.
struct SKeyBinding {
    int32_t action = 0;
    int32_t code = 0;
    int32_t requiredFlags = 0;
    int32_t pressed = 0;  // 1 when the last matching event was a press
};
static_assert(sizeof(SKeyBinding) == 16);

// An action bound to the code that a slot of the key map holds (UserControls.h).
struct SKeyMapBinding {
    int32_t action = 0;
    int slot = 0;
};

// What CreateTool is asked for: the tool's object type and the object it serves
// (it becomes the tool's parent; null for some engine tools).
struct SToolRequest {
    int32_t type = 0;
    CGameObject* owner = nullptr;
};

class CTool : public CGameObject {
public:
    // On the frame-move list, bound to the tool timer, appended as the newest tool.
    CTool();
    ~CTool() override;

    // Auto-repeat of the stick: while the analog values stay past 0.9, the GUI
    // selection moves about six times a second.
    void FrameMove() override;
    // Non-zero when the event is consumed.
    virtual int HandleAction(int32_t action, const SInputEvent& event) = 0;

    // The first binding with the event's code whose required flags the event
    // holds: its pressed field follows the event, and HandleAction answers. 0 when
    // no binding matches (later bindings are never tried).
    int MatchBinding(const SInputEvent& event);
    // Appends a binding (derived constructors).
    void AddBinding(int32_t action, int32_t code, int32_t requiredFlags);
    // Appends, in order, a binding of each slot's key-map code as it is now.
    void AddKeyMapBindings(std::initializer_list<SKeyMapBinding> bindings, int32_t requiredFlags = 0);
    // Moves the tool to the newest end, so it hears every event first.
    static void BringToFront(CTool* tool);

    static CTool* s_First;  // oldest
    static CTool* s_Last;   // newest

    CTool* m_PrevTool = nullptr;
    CTool* m_NextTool = nullptr;
    float m_AnalogX = 0;
    float m_AnalogY = 0;
    float m_LastRepeatTime = 0;  // seconds of the tool timer
    std::vector<SKeyBinding> m_Bindings;
};

// Runs the keep-alive hook slot, then offers the event to the active tools, newest
// first. 1 when a tool consumed it.
int DispatchInput(const SInputEvent& event);
// Asks the game's factory first, then builds an engine tool by type; an unknown
// type shows "Unknown Tool" and builds nothing.
void CreateTool(const SToolRequest& request);
// The oldest tool of that object type, or null.
CTool* FindTool(uint32_t type);
// A click on the GUI's hover object: press, focus, release (GUI_MSG_BUTTON).
void PressFocusedControl();

/*
 * Keeps the linked list of input tools and walks it for an input event, newest first, until a
 * tool's bindings turn the event into an action that answers non-zero. A tool joins the list in
 * its constructor and leaves it in its destructor. Because an action may delete or move tools, or
 * dispatch again, a running walk registers its next pointer in g_walks, and unlinking a tool
 * corrects it. The rest creates tools by type, finds them, repeats stick steps and simulates a
 * click on the hovered control.
 */
#include "engine/core/Tool.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameInterface.h"
#include "engine/core/InputTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/core/XRef.h"
#include "engine/editor/ToolCCFirstPerson.h"
#include "engine/editor/ToolCCThirdPerson.h"
#include "engine/editor/ToolDeveloperInput.h"
#include "engine/editor/ToolSelect.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIEditControl.h"
#include "engine/gui/GUIMessageBox.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/gui/GUITypes.h"
#include "engine/gui/ToolGUI.h"
#include "platform/Boxes.h"

CTool* CTool::s_First = nullptr;
CTool* CTool::s_Last = nullptr;

namespace {

constexpr float REPEAT_INTERVAL = 0.166f;  // seconds between stick steps
constexpr float STICK_THRESHOLD = 0.9f;

// The next tool of each dispatch walk in progress (walks nest when an action
// dispatches again): a tool that leaves the list during a walk moves the walk on
// past itself, so an action may delete any tool.
std::vector<CTool**> g_walks;

void Unlink(CTool* tool) {
    // This must run while the tool's links are still intact, since a walk waiting at this tool
    // continues with m_PrevTool, the next older one.
    for (CTool** next : g_walks)
        if (*next == tool) *next = tool->m_PrevTool;
    if (tool->m_PrevTool)
        tool->m_PrevTool->m_NextTool = tool->m_NextTool;
    else if (CTool::s_First == tool)
        CTool::s_First = tool->m_NextTool;
    if (tool->m_NextTool)
        tool->m_NextTool->m_PrevTool = tool->m_PrevTool;
    else if (CTool::s_Last == tool)
        CTool::s_Last = tool->m_PrevTool;
    tool->m_PrevTool = tool->m_NextTool = nullptr;
}

void Append(CTool* tool) {
    tool->m_PrevTool = CTool::s_Last;
    tool->m_NextTool = nullptr;
    if (CTool::s_Last)
        CTool::s_Last->m_NextTool = tool;
    else
        CTool::s_First = tool;
    CTool::s_Last = tool;
}


}  // namespace

CTool::CTool() : CGameObject(1) {
    m_Timer = FindTimer(TOOL_TIMER);
    m_CreationTime = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    Append(this);
}

CTool::~CTool() {
    Unlink(this);
}

void CTool::FrameMove() {
    float now = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    // One check covers both axes, so a diagonal push steps twice in one frame. After a step at
    // 10.00 s, a frame at 10.10 does nothing and one at 10.17 steps again.
    if (now - m_LastRepeatTime <= REPEAT_INTERVAL) return;
    if (std::fabs(m_AnalogX) > STICK_THRESHOLD) {
        if (CGUIBase* from = GetJoystickSelection())
            MoveJoystickSelection(from, m_AnalogX < -STICK_THRESHOLD ? NAV_LEFT : NAV_RIGHT);
        m_LastRepeatTime = now;
    }
    if (std::fabs(m_AnalogY) > STICK_THRESHOLD) {
        if (CGUIBase* from = GetJoystickSelection())
            MoveJoystickSelection(from, m_AnalogY < -STICK_THRESHOLD ? NAV_UP : NAV_DOWN);
        m_LastRepeatTime = now;
    }
}

int CTool::MatchBinding(const SInputEvent& event) {
    for (SKeyBinding& b : m_Bindings) {
        uint32_t required = static_cast<uint32_t>(b.requiredFlags);
        if (static_cast<uint32_t>(b.code) != event.code || (event.flags & required) != required) continue;
        // Written before the action runs, because the action may delete this tool and its
        // bindings.
        b.pressed = event.kind == INPUT_KIND_DOWN ? 1 : 0;
        return HandleAction(b.action, event);
    }
    return 0;
}

void CTool::AddBinding(int32_t action, int32_t code, int32_t requiredFlags) {
    // Order matters, as the first match wins and extra flags are ignored: a Ctrl+X binding has to
    // be added before a plain X binding, which would otherwise take its events.
    m_Bindings.push_back(SKeyBinding{action, code, requiredFlags, 0});
}

void CTool::AddKeyMapBindings(std::initializer_list<SKeyMapBinding> bindings, int32_t requiredFlags) {
    // The code is copied, so the key map must be loaded before the tool is built, and slot must be
    // a valid key-map index.
    for (const SKeyMapBinding& b : bindings) AddBinding(b.action, KeyMap[b.slot], requiredFlags);
}

void CTool::BringToFront(CTool* tool) {
    if (!tool || tool == s_Last) return;
    // A walk that was about to reach this tool passes on to the next older one, so the moved tool
    // misses that event.
    Unlink(tool);
    Append(tool);
}

int DispatchInput(const SInputEvent& event) {
    CallEngineHook(HOOK_INPUT_DISPATCH);
    CTool* next = CTool::s_Last;
    g_walks.push_back(&next);
    int consumed = 0;
    while (next && !consumed) {
        CTool* tool = next;
        // Read before the action runs, since the tool may be gone afterwards, and kept in the
        // registered variable so that Unlink can still change it.
        next = tool->m_PrevTool;
        consumed = tool->m_Active && tool->MatchBinding(event) ? 1 : 0;
    }
    g_walks.pop_back();
    // A drag under the mouse capture ends at the primary release whichever tool
    // took it (the GUI tool has released the capture already when it did).
    const int32_t primary = KeyMap[KEY_PRIMARY_SELECT_KM];
    // A primary slot of 0 means no key is assigned, so it must not match an event of code 0.
    if (primary != 0 && event.kind == INPUT_KIND_UP && static_cast<int32_t>(event.code) == primary)
        ReleaseMouseCapture();
    return consumed;
}

void CreateTool(const SToolRequest& request) {
    // The game is asked first, so it can supply its own tool for an engine type.
    if (CreateGameTool(request)) return;
    switch (request.type) {
        case TOOL_DEVELOPER_INPUT:
            CreateToolDeveloperInput();
            return;
        case TOOL_SELECT:
            CreateToolSelect();
            return;
        case TOOL_GUI:
            CreateToolGUI();
            return;
        case TOOL_MESSAGE_BOX:
            CreateToolMessageBox(request);
            return;
        case TOOL_CC_FIRST_PERSON:
            CreateToolCCFirstPerson(request);
            return;
        case TOOL_EDIT_CONTROL:
            CreateToolEditControl(request);
            return;
        case TOOL_CC_THIRD_PERSON:
            CreateToolCCThirdPerson(request);
            return;
        case TOOL_LOADING_SCREEN:
            CreateToolLoadingScreen(request);
            return;
        default:
            ShowMessageBox(MB_OK, "Unknown Tool", nullptr, "Tool Error");
            return;
    }
}

CTool* FindTool(uint32_t type) {
    for (CTool* tool = CTool::s_First; tool; tool = tool->m_NextTool)
        if (tool->GetObjectType() == type) return tool;
    return nullptr;
}

void PressFocusedControl() {
    if (!HoverObject) {
        FocusObject = nullptr;
        return;
    }
    SInputEvent press;
    press.kind = INPUT_KIND_DOWN;
    HoverObject->OnMessage(GUI_MSG_BUTTON, press, static_cast<uint16_t>(HoverObject->m_Id));
    // HoverObject is read again because the press handler may have changed it.
    FocusObject = HoverObject;
    if (!FocusObject) return;  // the press deleted it
    SInputEvent release;
    release.kind = INPUT_KIND_UP;
    FocusObject->OnMessage(GUI_MSG_BUTTON, release, static_cast<uint16_t>(FocusObject->m_Id));
}

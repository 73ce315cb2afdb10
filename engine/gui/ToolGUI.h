#pragma once
// CToolGUI: the oldest tool of a level. It turns the primary and secondary
// select (with Shift or Ctrl), the left double-click and the wheel into GUI
// messages for the hover object, and the release of Escape or the pad's start
// button into the game's pause toggle. Made by level load before any screen, so
// every screen tool hears an event first.
// CToolLoadingScreen: passes clicks and characters to a loading-screen owner and
// swallows the letter keys; the factory builds it, nothing requests it.
// Main thread.

#include <cstdint>

#include "engine/core/ObjectTypes.h"
#include "engine/core/Tool.h"

// Action of the pause toggle (the others are the GUI messages themselves).
constexpr int32_t GUI_TOOL_ACTION_PAUSE = 91;
// Action of the loading-screen tool's letter keys.
constexpr int32_t LOADING_TOOL_ACTION_LETTER = 89;

class CToolGUI : public CTool {
public:
    // No owner; the bindings are copied from the key map now.
    CToolGUI();
    uint32_t GetObjectType() override { return TOOL_GUI; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // The pause toggle's answer, or the hover object's answer (0 without one).
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

class CToolLoadingScreen : public CTool {
public:
    // Attached to the owner (null: none).
    explicit CToolLoadingScreen(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_LOADING_SCREEN; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    // 0 unless the owner is a GUI object with CLASS_LOADING_SCREEN.
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The tool factory's makers for TOOL_GUI and TOOL_LOADING_SCREEN.
void CreateToolGUI();
void CreateToolLoadingScreen(const SToolRequest& request);

#pragma once
// Plain numbers of the GUI, for code that sends or answers GUI messages
// without pulling in the GUI classes.

#include <cstdint>

// The message argument of CGUIBase::OnMessage. The event argument's kind tells
// press (1) from release (0), wheel forward (2) from back (3), double-click (7).
enum : uint32_t {
    GUI_MSG_BUTTON = 16,        // primary select
    GUI_MSG_SECONDARY = 17,     // secondary select
    GUI_MSG_CHAR = 48,          // a character typed
    GUI_MSG_SHIFT_SELECT = 81,  // primary select with Shift
    GUI_MSG_CTRL_SELECT = 82,   // primary select with Ctrl, or a left double-click
    GUI_MSG_WHEEL = 96,         // mouse wheel
    GUI_MSG_LIST_ITEM = 100,    // a drop-down item was clicked; control id = item index
    GUI_MSG_THUMB_MOVED = 112,  // a dragged slider thumb, every frame, to its slider
};

// Control ids of the message-box buttons; they report GUI_MSG_BUTTON.
enum : uint16_t { GUI_ID_YES = 100, GUI_ID_NO = 101, GUI_ID_CANCEL = 102, GUI_ID_OK = 103 };

// CGUIBase::guiFlags.
enum : uint32_t {
    GUI_FLAG_ENABLED = 0x1,  // a disabled button neither presses nor draws bright
    GUI_FLAG_ACCEPTS_DROPS = 0x2,
    GUI_FLAG_DRAGGABLE = 0x4,
};

// The three draw layers; a higher layer draws later and wins the hit test.
// Widgets draw with the RHW techniques of engine/core/Effect.h (TECHNIQUE_DEFAULT_RHW,
// TECHNIQUE_DEFAULT_WITH_FADE, TECHNIQUE_TEXT, TECHNIQUE_TEXT_WITH_FADE).
enum : uint16_t { GUI_LAYER_COUNT = 3 };

#pragma once
// The in-memory log, written as Logs\Log.log at a normal exit, and the message-box
// wrapper every engine and game box goes through.

#include <cstdint>

#include "platform/Boxes.h"

enum LogCategory : uint32_t {
    LOG_GENERIC = 0,
    LOG_ERROR = 1,
    LOG_COMPILE_SHADER = 2,
    LOG_TEXTURE = 3,
    LOG_BIG_TEXTURE = 4,
    LOG_TEXTURE_THREAD = 5,
    LOG_OBJ_MESH = 6,
    LOG_SPRITE_PROPERTIES = 7,
    LOG_PARTICLE_PROPERTIES = 8,
    LOG_EMFX_ACTOR = 9,
    LOG_EMFX_SKELETAL_MOTION = 10,
    LOG_NO_REDUCED_TEXTURE = 11,
    LOG_PROFILE = 12,
    LOG_NETWORKING = 13,
    LOG_CATEGORY_COUNT = 14,
};

// Appends a line; an Error text already in the log is not added again. Any thread.
void LogMessage(const char* text, LogCategory category);

// Shows a box through the platform (none in full-screen mode: answers IDIGNORE).
// Returns the button identifier chosen. Main thread.
int ShowMessageBox(uint32_t type, const char* text, void* owner, const char* caption);

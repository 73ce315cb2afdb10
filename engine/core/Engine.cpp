#include "engine/core/Engine.h"

EngineHook EngineHooks[ENGINE_HOOK_COUNT] = {};

HWND MainWindow = nullptr;
HINSTANCE AppInstance = nullptr;
CEngine* EngineInstance = nullptr;
int32_t Windowed = 1;
RECT WindowRect = {0, 0, 1024, 768};
RECT ClientRect = {0, 0, 1024, 768};
uint32_t WindowStyle = 0;
int32_t SizeMoving = 0;
int32_t DeveloperControls = 0;
uint16_t CursorImageDirty = 0xFFFF;
std::string StartLevel;
int64_t CounterFrequency = 0;

void CallEngineHook(int slot) {
    if (slot >= 0 && slot < ENGINE_HOOK_COUNT && EngineHooks[slot]) EngineHooks[slot]();
}

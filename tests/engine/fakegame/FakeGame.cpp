/*
 * Implements the game side of the engine's interface with functions that mostly just append their
 * name to FakeGameCalls, so a test can check which calls came and in what order. Two counters end
 * the run: the third DrawGameLayer call posts the quit, and the 2000th UpdateOrphanTimer call
 * posts it when drawing never gets that far. Neither counter is reset, so the limits count over
 * the whole process.
 */
#include "FakeGame.h"

#include "engine/core/GameInterface.h"
#include "engine/core/Tool.h"
#include "platform/Messages.h"

std::vector<std::string> FakeGameCalls;

namespace {

int g_drawn = 0;
int g_frames = 0;

void Note(const char* call) { FakeGameCalls.emplace_back(call); }

class CFakeTool : public CTool {
public:
    explicit CFakeTool(CGameObject* owner) {
        if (owner) AddToChildChain(this, owner);
    }
    void OnParentDeleted(CGameObject*) override { delete this; }
    uint32_t GetObjectType() override { return FAKE_TOOL_TYPE; }
    int HandleAction(int32_t, const SInputEvent&) override { return 0; }
};

}  // namespace

const char* LoadGameSettings() {
    Note("LoadGameSettings");
    return "FakeGame.lvl";
}
void SaveGameSettings() { Note("SaveGameSettings"); }

void StartNetworking() { Note("StartNetworking"); }
void StopNetworking() { Note("StopNetworking"); }
void OnLevelLoaded() { Note("OnLevelLoaded"); }
void KeepAliveHook() { Note("KeepAliveHook"); }
void MuteMusic() { Note("MuteMusic"); }
void RestoreMusicVolume() { Note("RestoreMusicVolume"); }

void UpdateOrphanTimer() {
    // A loop that never draws still ends, and the test sees no draws.
    if (++g_frames == 2000) PostQuitMessage(0);
}
void ShowNextAchievement() {}
void OnSocketMessage(LPARAM) { Note("OnSocketMessage"); }

int CreateGameTool(const SToolRequest& request) {
    // The type check comes before Note, so a request answered with 0 leaves no entry in the log.
    if (request.type != FAKE_TOOL_TYPE) return 0;
    Note("CreateGameTool");
    new CFakeTool(request.owner);
    return 1;
}

void DrawGameLayer(CCamera*) {
    Note("draw");
    // Equality posts this quit once, at draw 3, even if more draws follow.
    if (++g_drawn == FAKE_GAME_FRAMES) PostQuitMessage(0);
}

int TogglePause() {
    Note("TogglePause");
    return 1;
}
bool IsCursorVisible() { return true; }
void AppendPoolCounts(uint32_t, char*, size_t) {}
void CreateMusicManager(const XMLNode&) { Note("CreateMusicManager"); }
void LoadSettingsFile() { Note("LoadSettingsFile"); }
void OnGameFileChanged(const char*) { Note("OnGameFileChanged"); }

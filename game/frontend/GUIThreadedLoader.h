#pragma once
// CGUIThreadedLoader: the loading screen of a game start. Run starts a worker
// that builds every pooled game object, the trap singletons, the shared
// sprites and the board in 24 fixed steps, while the main thread draws the
// screen (rotating icon, progress bar, tips) and presents it. Then it waits for
// a continue key and starts a new game; the screen fades out over the first
// second of play. Built once: later starts find everything built and skip the
// screen and the wait. One instance, `ThreadedLoader`; child of the GUI root.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/Tool.h"
#include "engine/gui/GUIBase.h"

class CGUIThreadedLoader : public CGUIBase {
public:
    static constexpr uint32_t STEP_COUNT = 24;

    // Constructs the screen unless it exists.
    static void Create();
    // Builds (on the worker), waits for the continue key, then NewGame.
    static void Run(CGUIThreadedLoader* loader);

    ~CGUIThreadedLoader() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_THREADED_LOADER; }
    void Draw() override;
    void HitTest() override {}

    // The screen; with ownScene it clears, begins, ends and presents itself.
    void DrawFrame(bool ownScene, float timeStep);
    // The tip rotation of one frame (every 7.5 s a random remaining tip).
    void RotateTips(float now);

    // Written by the worker, read by the main thread.
    std::atomic<uint8_t> DoneFlag{0};
    uint8_t ContinueFlag = 0;  // cleared only by the constructor
    std::atomic<uint32_t> StepCounter{0};  // never reset
    uint32_t StepCount = STEP_COUNT;
    float StartTime = 0;
    std::atomic<float> DoneTime{0};
    float ContinueTime = 0;
    float Elapsed = 0;
    float TipTime = 0;
    float Alpha = 0;
    float IconAngle = 0;
    uint32_t PreviousTip = 9;
    uint32_t CurrentTip = 9;
    std::vector<uint16_t> RemainingTips;

private:
    CGUIThreadedLoader();
};

// The one loading screen, or null.
extern CGUIThreadedLoader* ThreadedLoader;

// The worker's body: the 24 steps when the loading screen exists; answers 0.
int RunPoolLoader();

// The steps in order; step 17 fills the eugenic weapons and builds the spike trap.
using LoaderStep = void (*)();
extern LoaderStep LoaderSteps[CGUIThreadedLoader::STEP_COUNT];
// Seconds of the system tick count (tests replace it with a stepped clock).
extern float (*LoaderClock)();

// CToolThreadedLoader: sets the owner's continue flag on any continue key, and
// takes that key's release, after which it switches itself off once the wait is
// over.
class CToolThreadedLoader : public CTool {
public:
    uint32_t m_HeldCode = 0;  // the continuing key, until its release
    bool m_WaitOver = false;  // the game began while that key was held
    explicit CToolThreadedLoader(CGameObject* owner);
    uint32_t GetObjectType() override { return TOOL_THREADED_LOADER; }
    void OnParentDeleted(CGameObject*) override { delete this; }
    int HandleAction(int32_t action, const SInputEvent& event) override;
};

// The game tool factory's maker for TOOL_THREADED_LOADER.
void CreateToolThreadedLoader(const SToolRequest& request);

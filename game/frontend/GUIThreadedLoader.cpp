/*
 * Runs the table of build steps on a worker thread while the main thread keeps the screen moving,
 * then holds until a key is pressed and starts the game. The worker reports through StepCounter,
 * DoneTime and DoneFlag, which DrawFrame turns into the bar, its fade and the prompt. The child
 * tool sets ContinueFlag from a key press, and Run leaves its loop only when that flag and
 * DoneFlag are both up. Run then stamps ContinueTime, from which FrameMove fades the screen out
 * during play. Create must come before Run, because the constructor makes the textures, the text
 * and the tool that the wait uses.
 */
#include "game/frontend/GUIThreadedLoader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/Camera.h"
#include "engine/core/ShaderConstants.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/TextureObject.h"
#include "engine/core/Timer.h"
#include "engine/core/UserControls.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUIBackground.h"
#include "game/play/Beam.h"
#include "game/play/BoardSprites.h"
#include "game/play/Explosion.h"
#include "game/play/GUIBomb.h"
#include "game/play/GUIGameBoard.h"
#include "game/play/GUIPickup.h"
#include "game/play/GUISpawn.h"
#include "game/play/GUISphere.h"
#include "game/play/GUIWeapon.h"
#include "game/play/GameFlow.h"
#include "game/play/Orb.h"
#include "game/play/ScoreText.h"
#include "game/play/Spike.h"
#include "game/play/Tenticle.h"
#include "game/play/Trap.h"
#include "platform/Boxes.h"
#include "platform/Messages.h"
#include "platform/Random.h"
#include "platform/Time.h"

CGUIThreadedLoader* ThreadedLoader = nullptr;

namespace {

// "MatchMultiplier": the bar filled from the left up to fMeterLevel.
constexpr int TECHNIQUE_MATCH_MULTIPLIER = 45;
constexpr float TIP_PERIOD = 7.5f;
// The longest the main thread sleeps between two frames while the worker builds; the worker's end
// wakes it sooner.
constexpr uint32_t WORKER_WAIT_MS = 16;
// Child ids of the tip textures. They start after ids 0 to 8 of LOADER_TEXTURES and cover eleven
// pictures, 9 to 19.
constexpr uint32_t FIRST_TIP = 9, LAST_TIP = 19;
constexpr int LOADER_FONT = 2;
constexpr int32_t ACTION_CONTINUE = 111;
constexpr int32_t ACTION_CONTINUE_RELEASE = 112;  // ours: the release of the key that continued

// The index is also the child id under which DrawFrame looks the texture up, so reordering the
// names changes which picture is drawn where.
const char* const LOADER_TEXTURES[9] = {
    "LoadingBackground.png", "LoadingIcon.png",    "QuickTipContainer.png",
    "LoadingBar.png",        "LoadingBarFill.png", "FireToPlayButton.png",
    "FireButtonTip.png",     "NextTipBar.png",     "NextTipBarFill.png",
};

float SystemSeconds() {
    return float(GetTickCount()) / 1000.0f;
}

// Two jobs share one table entry, so the progress count moves only when both are finished.
void FillEugenicAndSpikeTrap() {
    FillWeaponEugenicCache();
    CGUITrapSpike::Create();
}

// The type matters as well as the id: the background texture and the prompt's text are both looked
// up under id 0. The answer is null when the child is missing.
CTextureContainer* LoaderTexture(CGUIThreadedLoader* loader, uint32_t id) {
    auto* t = static_cast<CTextureObject*>(CGameObject::FindChild(loader, id, TEXTURE_OBJECT));
    return t ? t->m_Texture : nullptr;
}

// Height over width of a texture (1 without one).
float Aspect(CTextureContainer* t) {
    // A 512 by 128 texture gives 0.25, so a quad 400 wide is drawn 100 high. The size tests avoid
    // a division by zero, and the fallback of 1 makes the quad square.
    return t && t->m_Width > 0 && t->m_Height > 0 ? float(t->m_Height) / float(t->m_Width) : 1.0f;
}

FRECT CentredRect(float cx, float cy, float w, float h) {
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

void SetToolActive(uint32_t type, bool active) {
    if (CTool* tool = FindTool(type)) tool->SetActive(active);
}

// Both bars read the same effect parameter, so the level has to be set again right before each bar
// is drawn.
void SetMeterLevel(float level) {
    if (RHWEffect) RHWEffect->SetFloat("fMeterLevel", level);
}

// The window messages of one pass: a WM_QUIT ends the process (nothing saved).
void PumpMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) std::_Exit(0);
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

// The worker calls the entries from top to bottom, without a null check. The table must therefore
// hold exactly STEP_COUNT functions: with fewer, the remaining entries would be null pointers.
LoaderStep LoaderSteps[CGUIThreadedLoader::STEP_COUNT] = {
    CreateTileSprites,
    FillSpawnCache,
    LoadSphereResources,
    LoadPickupSprites,
    ShowBackground,
    ShowGameBoard,
    FillBombCache,
    FillSpikeCache,
    FillOrbCache,
    FillTenticleCache,
    FillBeamCache,
    FillPickupCache,
    FillExplosionCache,
    FillExplosionCatalyticCache,
    FillWeaponCatalyticCache,
    FillWeaponXenomorphCache,
    FillEugenicAndSpikeTrap,
    CGUITrapOrb::Create,
    CGUITrapTenticle::Create,
    CGUITrapBeam::Create,
    FillScoreTextCache,
    FillShipExplosionCache,
    CreateBeamContactSprite,
    FillBeamMarkCache,
};

float (*LoaderClock)() = SystemSeconds;

// --- the screen ---

CGUIThreadedLoader::CGUIThreadedLoader() : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot) {
    ThreadedLoader = this;
    for (uint32_t id = 0; id < 9; ++id) new CTextureObject(LOADER_TEXTURES[id], this, "GUITextures\\", id);
    for (uint32_t i = 0; i <= 10; ++i) {
        char name[32];
        // The file number has two digits: i = 3 gives QuickTip03.png with id 12, and i = 10 gives
        // QuickTip10.png with id 19.
        std::snprintf(name, sizeof name, "QuickTip%u%u.png", i / 10, i % 10);
        new CTextureObject(name, this, "GUITextures\\", FIRST_TIP + i);
        // Tip 0 is left out of the first round because CurrentTip starts at its id, 9, and so it
        // is already on the screen.
        if (i > 0) RemainingTips.push_back(uint16_t(FIRST_TIP + i));
    }
    SColor white{1, 1, 1, 1};
    new CText(this, 0, 0, &white, "Press Fire To Continue", 0, LOADER_FONT, 0);
    CreateTool(SToolRequest{TOOL_THREADED_LOADER, this});
    // Both times start together, so the first tip's countdown begins with the screen's own
    // fade-in.
    StartTime = TipTime = LoaderClock();
}

CGUIThreadedLoader::~CGUIThreadedLoader() {
    if (ThreadedLoader == this) ThreadedLoader = nullptr;
}

// The new object is not returned; callers reach it through ThreadedLoader, which the constructor
// sets.
void CGUIThreadedLoader::Create() {
    if (!ThreadedLoader) new CGUIThreadedLoader();
}

void CGUIThreadedLoader::FrameMove() {
    // The fade-out of play: 0.25 s after the continue the screen is drawn at 0.75, and after a
    // full second it reaches 0 and is switched off. During the wait Run writes Alpha itself,
    // counting upwards.
    Alpha = std::max(1.0f - (LoaderClock() - ContinueTime), 0.0f);
    if (Alpha <= 0) SetActive(false);
}

void CGUIThreadedLoader::Draw() {
    if (ThreadedLoader != this || !m_Active) return;
    // In play the quads go into the scene the caller has already begun. Without a timer the step
    // is 0 and the icon stands still.
    DrawFrame(false, m_Timer ? m_Timer->GetFrameDelta() : 0.0f);
}

// Tips are drawn from the remaining list without putting them back, so each is shown once before
// the list is refilled with all eleven. The refill includes the tip just chosen. PreviousTip is
// kept for the cross-fade in DrawFrame.
void CGUIThreadedLoader::RotateTips(float now) {
    if (now - TipTime <= TIP_PERIOD) return;
    if (!RemainingTips.empty()) {
        size_t pick = size_t(Rand()) % RemainingTips.size();
        PreviousTip = CurrentTip;
        CurrentTip = RemainingTips[pick];
        RemainingTips.erase(RemainingTips.begin() + long(pick));
        if (RemainingTips.empty())
            for (uint32_t id = FIRST_TIP; id <= LAST_TIP; ++id) RemainingTips.push_back(uint16_t(id));
    }
    // Counted from this frame and not from the missed deadline, so after a long stall the tips do
    // not race to catch up.
    TipTime = now;
}

void CGUIThreadedLoader::DrawFrame(bool ownScene, float timeStep) {
    float now = LoaderClock();
    IconAngle += timeStep;
    RotateTips(now);
    // The icon angle and the tips have already moved on by here, so they keep time even while
    // there is no device to draw with.
    if (!Device) return;
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    float W = float(width), H = float(height), a = Alpha;
    if (ownScene) {
        Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Device->BeginScene();
    }
    const FRECT whole{0, 0, 1, 1};
    FRECT screen{0, 0, W, H};
    SetRect(screen);
    DrawQuad(screen, whole, LoaderTexture(this, 0), SColor{1, 1, 1, a}, TECHNIQUE_DEFAULT_RHW);

    CTextureContainer* icon = LoaderTexture(this, 1);
    float iconH = 0.4f * H, iconW = iconH / Aspect(icon);
    float cx = W / 2, cy = 0.45f * H;
    DrawRotatedQuad(CentredRect(cx, cy, iconW, iconH), IconAngle, whole, icon,
                    SColor{0.1607843f, 0.1607843f, 0.1607843f, a}, TECHNIQUE_DEFAULT_RHW);

    // The bar's opacity: 1 while building, then down to 0 over the second after DoneTime. The flag
    // is tested before the time is read, matching the order in which the worker writes them.
    float h = DoneFlag ? std::max(1.0f - (now - DoneTime), 0.0f) : 1.0f;
    CTextureContainer* bar = LoaderTexture(this, 3);
    float barW = 0.35f * W;
    FRECT barRect = CentredRect(cx, cy, barW, barW * Aspect(bar));
    DrawQuad(barRect, whole, bar, SColor{1, 1, 1, a * h}, TECHNIQUE_DEFAULT_RHW);
    // Counts finished steps: after 6 of 24 the bar is a quarter full.
    SetMeterLevel(float(StepCounter) / float(STEP_COUNT));
    DrawQuad(barRect, whole, LoaderTexture(this, 4), SColor{0, 0, 0.85f, a * h}, TECHNIQUE_MATCH_MULTIPLIER);

    if (DoneFlag) {
        // The prompt comes in exactly as the bar goes: 0.25 s after the end the bar is at 0.75 and
        // the prompt at 0.25.
        float f = 1.0f - h;
        SColor faded{1, 1, 1, a * f};
        CTextureContainer* prompt = LoaderTexture(this, 5);
        float pw = W / 4, ph = pw * Aspect(prompt);
        // The bottom edge is fixed at a tenth of the screen height and the picture grows upwards
        // from it; the hint below is placed from that same edge.
        FRECT promptRect{cx - pw / 2, 0.1f * H - ph, cx + pw / 2, 0.1f * H};
        DrawQuad(promptRect, whole, prompt, faded, TECHNIQUE_DEFAULT_RHW);
        if (auto* text = static_cast<CText*>(FindChild(this, 0, TEXT))) {
            float m = ph / 10;
            CText::FitToRect(
                LOADER_FONT, "Press Fire To Continue", text, 1, &faded,
                {promptRect.left + m, promptRect.top + m, promptRect.right - m, promptRect.bottom - m},
                TECHNIQUE_TEXT);
        }
        CTextureContainer* hint = LoaderTexture(this, 6);
        float hw = 0.4f * W, top = promptRect.bottom + ph / 4;
        DrawQuad({cx - hw / 2, top, cx + hw / 2, top + hw * Aspect(hint)}, whole, hint, faded,
                 TECHNIQUE_DEFAULT_RHW);
    }

    CTextureContainer* frame = LoaderTexture(this, 2);
    float fw = 0.85f * W;
    FRECT tipRect = CentredRect(cx, 0.8f * H, fw, fw * Aspect(frame));
    DrawQuad(tipRect, whole, frame, SColor{1, 1, 1, a}, TECHNIQUE_DEFAULT_RHW);

    // Cross-fade over the first second of a tip: after 0.25 s the previous one is at 0.75 and the
    // current one at 0.25. Later the previous tip is drawn fully transparent.
    float u = std::min(now - TipTime, 1.0f);
    DrawQuad(tipRect, whole, LoaderTexture(this, PreviousTip), SColor{1, 1, 1, (1 - u) * a},
             TECHNIQUE_DEFAULT_RHW);
    DrawQuad(tipRect, whole, LoaderTexture(this, CurrentTip), SColor{1, 1, 1, u * a}, TECHNIQUE_DEFAULT_RHW);

    CTextureContainer* next = LoaderTexture(this, 7);
    float nw = 0.175f * W, nh = nw * Aspect(next);
    FRECT nextRect{tipRect.left, tipRect.top - nh, tipRect.left + nw, tipRect.top};
    DrawQuad(nextRect, whole, next, SColor{1, 1, 1, a}, TECHNIQUE_DEFAULT_RHW);
    // This bar drains where the other fills: 1.5 s into a tip it stands at 0.8, and at 7.5 s it is
    // empty.
    SetMeterLevel(1.0f - (now - TipTime) / TIP_PERIOD);
    DrawQuad(nextRect, whole, LoaderTexture(this, 8), SColor{0, 0, 0.85f, a}, TECHNIQUE_MATCH_MULTIPLIER);

    if (ownScene) {
        Device->EndScene();
        Device->Present();
    }
}

// --- the worker and the wait ---

int RunPoolLoader() {
    CGUIThreadedLoader* loader = ThreadedLoader;
    if (!loader) return 0;
    for (LoaderStep step : LoaderSteps) {
        step();
        // Raised after the step returns, so the bar shows completed work and not the step in
        // progress.
        ++loader->StepCounter;
    }
    loader->DoneTime = LoaderClock();
    loader->DoneFlag = 1;  // after the time: the main thread reads it once the flag is up
    return 0;
}

void CGUIThreadedLoader::Run(CGUIThreadedLoader* loader) {
    if (!loader) return;
    // Cleared before the thread exists. On a later start ContinueFlag is still set, and an old
    // DoneFlag would end the loop before the new worker had finished.
    loader->DoneFlag = 0;
    std::mutex lock;
    std::condition_variable ended;
    // Guarded by the mutex. The worker holds references to these locals, so it has to be joined
    // before Run returns.
    bool workerEnded = false;
    std::thread worker([&] {
        RunPoolLoader();
        std::lock_guard<std::mutex> hold(lock);
        workerEnded = true;
        ended.notify_all();
    });
    bool joined = false;
    // Every frame of the wait fades the screen in over its first second, also
    // after a worker that ended within it.
    auto drawFrame = [loader] {
        loader->Alpha = std::min(LoaderClock() - loader->StartTime, 1.0f);
        float previous = loader->Elapsed;
        loader->Elapsed = LoaderClock() - loader->StartTime;
        // The step is the real time since the last frame, so the icon turns at the same speed
        // however long a frame takes.
        loader->DrawFrame(true, loader->Elapsed - previous);
    };
    for (;;) {
        if (loader->ContinueFlag && loader->DoneFlag) break;
        while (!joined) {
            std::unique_lock<std::mutex> hold(lock);
            // The predicate covers a worker that ended before the wait began as well as wake-ups
            // without a cause.
            if (ended.wait_for(hold, std::chrono::milliseconds(WORKER_WAIT_MS),
                               [&] { return workerEnded; })) {
                hold.unlock();
                worker.join();
                joined = true;
                break;
            }
            // Let go before boxes and drawing, since the worker needs this mutex to report its
            // end.
            hold.unlock();
            ServeBoxRequests();  // the worker's boxes are shown here
            if (!loader->ContinueFlag) drawFrame();
        }
        SetToolActive(TOOL_SHIP, false);
        SetToolActive(TOOL_GUI, false);
        SetToolActive(TOOL_INTRO, false);
        if (!loader->ContinueFlag) drawFrame();
        // Reached with the flag up on a later start: the worker has been joined, so the test at
        // the top ends the loop without a frame being drawn.
        if (loader->ContinueFlag) continue;
        // The loop takes in input only here, after the worker has been joined and when a camera
        // exists, so this is where the continue key gets through.
        if (CCamera::s_FirstCamera) {
            SetCameraConstants(CCamera::s_FirstCamera);
            PumpMessages();
            if (UserControls) UserControls->Update();
        }
    }
    if (!joined) worker.join();  // continued as the worker set its flag, before it ended
    loader->ContinueTime = LoaderClock();
    // The tool stays on until the continuing key is released, so the release does
    // not reach the GUI tool as a pause toggle (Escape, the pad's Start).
    auto* tool = static_cast<CToolThreadedLoader*>(FindTool(TOOL_THREADED_LOADER));
    // No key is held on a later start, or when it was released before this point, so the tool can
    // go off at once.
    if (!tool || !tool->m_HeldCode)
        SetToolActive(TOOL_THREADED_LOADER, false);
    else
        tool->m_WaitOver = true;
    SetToolActive(TOOL_SHIP, true);
    SetToolActive(TOOL_GUI, true);
    NewGame();
}

// --- the tool ---

CToolThreadedLoader::CToolThreadedLoader(CGameObject* owner) {
    if (owner) AddToChildChain(this, owner);
    constexpr int32_t PRESS = INPUT_FLAG_PRESS;
    for (int slot : {KEY_FPS_PRIMARY_FIRE_KM, KEY_FPS_SECONDARY_FIRE_KM, KEY_FPS_START_PAD,
                     KEY_FPS_PRIMARY_FIRE_PAD, KEY_FPS_SECONDARY_FIRE_PAD, KEY_FPS_JUMP_PAD})
        AddBinding(ACTION_CONTINUE, KeyMap[slot], PRESS);
    AddBinding(ACTION_CONTINUE, 0x1B, PRESS);  // Escape
    AddBinding(ACTION_CONTINUE, 0x0D, PRESS);  // Enter
    // PORT: every continue key's release too, taken only for the key that continued.
    const size_t continueKeys = m_Bindings.size();
    // The count is taken beforehand because AddBinding lengthens the list being walked; testing
    // against the live size would never end.
    for (size_t i = 0; i < continueKeys; ++i)
        AddBinding(ACTION_CONTINUE_RELEASE, m_Bindings[i].code, INPUT_FLAG_RELEASE);
}

int CToolThreadedLoader::HandleAction(int32_t action, const SInputEvent& event) {
    CGameObject* owner = m_Parent;
    if (!owner || owner->GetObjectType() != GUI_THREADED_LOADER) return 0;
    auto* loader = static_cast<CGUIThreadedLoader*>(owner);
    if (action == ACTION_CONTINUE_RELEASE) {
        // The release of a different key is left to other tools. When several keys are pressed
        // during the wait, the last one pressed is the one whose release counts.
        if (!m_HeldCode || event.code != m_HeldCode) return 0;
        m_HeldCode = 0;
        if (m_WaitOver) SetActive(false);
        m_WaitOver = false;
        return 1;
    }
    if (m_WaitOver) return 0;  // the game has begun: presses are the game's
    loader->ContinueFlag = 1;
    m_HeldCode = event.code;
    return 1;
}

void CreateToolThreadedLoader(const SToolRequest& request) {
    new CToolThreadedLoader(request.owner);
}

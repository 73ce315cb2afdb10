#include "game/frontend/GUIPaused.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Ramp.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Timer.h"
#include "engine/core/Tool.h"
#include "engine/core/XRef.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "engine/scene/ScreenFade.h"
#include "game/frontend/GUIMenuItem.h"
#include "game/frontend/GUIOptions.h"
#include "game/frontend/MusicManager.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/play/GUIShip.h"
#include "game/play/GameFlow.h"

CGUIPaused* PauseMenu = nullptr;

namespace {

constexpr uint32_t SOUND_OPEN = 1;
constexpr float FADE_RATE = 2.0f;
constexpr float PAUSED_DIM = 0.5f;
constexpr const char* ITEM_TEXTS[PAUSED_ITEM_COUNT] = {"Resume", "Options", "Reconnect", "New Game", "Quit"};

// PORT: the stops are balanced by a flag of their own. The timers' stops nest,
// and a second pause without a resume between (the engine's pause action while
// the options panel hides the menu) would otherwise leave play frozen for good.
bool PlayFrozen = false;

void StopPlayTimers() {
    if (PlayFrozen) return;
    PlayFrozen = true;
    for (uint32_t id : {GUI_TIMER, GAME_PLAY_TIMER})
        if (CTimer* t = FindTimer(id)) t->Stop();
}

void StartPlayTimers() {
    if (!PlayFrozen) return;
    PlayFrozen = false;
    for (uint32_t id : {GUI_TIMER, GAME_PLAY_TIMER})
        if (CTimer* t = FindTimer(id)) t->Start();
}

void SetShipInput(bool on) {
    if (CTool* tool = FindTool(TOOL_SHIP)) tool->SetActive(on);
}

CRamp* Fade() { return static_cast<CRamp*>(XRefTarget(ScreenFade)); }

}  // namespace

SPausedLayout PausedLayout(float W, float H, int n) {
    SPausedLayout l{};
    const float f = 0.035f * H * float(n);
    l.rect = FRECT{W / 2 - 1.5f * f, H / 2 - f, W / 2 + 1.5f * f, H / 2 + f};
    l.inner = l.rect.Inset(2);
    const float band = (l.inner.bottom - l.inner.top) / float(n > 0 ? n : 1);
    for (int k = 0; k < n && k < PAUSED_ITEM_COUNT; ++k)
        l.bands[k] = FRECT{l.inner.left, l.inner.top + float(k) * band, l.inner.right,
                           l.inner.top + float(k + 1) * band};
    return l;
}

void CGUIPaused::Create(CGUIBase* parent) {
    if (PauseMenu) {
        LogMessage("CGUIPaused::Create() Error", LOG_ERROR);
        return;
    }
    new CGUIPaused(parent);
}

CGUIPaused::CGUIPaused(CGUIBase* parent) : CGUIBase(OBJECT_FRAME_MOVE, parent) {
    PauseMenu = this;
    CGUIMenuItem* items[PAUSED_ITEM_COUNT];
    for (uint16_t id = 0; id < PAUSED_ITEM_COUNT; ++id)
        items[id] = new CGUIMenuItem(this, ITEM_TEXTS[id], id, TECHNIQUE_TEXT);
    CSoundBuffer::Create(SOUND_UNLIMITED, "PausedMenuOpen.wav", this, SOUND_OPEN);
    SetDefaultJoystickSelection(items[PAUSED_ID_RESUME]);
    HoverObject = items[PAUSED_ID_RESUME];
    Layout();
    CreateTool(SToolRequest{TOOL_PAUSED, this});
    SetActive(false);
}

CGUIPaused::~CGUIPaused() {
    if (PauseMenu != this) return;
    PauseMenu = nullptr;
    PlayFrozen = false;  // the timers die with the level, or run on
}

CGUIMenuItem* CGUIPaused::Item(uint16_t id) {
    return static_cast<CGUIMenuItem*>(FindChild(this, id, GUI_MENU_ITEM));
}

void CGUIPaused::SetActive(bool active) {
    CGUIBase::SetActive(active);
    if (active) {
        // PORT: the sound waits for the next frame of a menu still shown. Showing
        // the board shows every child, this menu too, and hides it again at once;
        // played here, every game start would sound like a pause.
        m_OpenSoundDue = true;
        CGUIMenuItem* first = Item(PAUSED_ID_RESUME);
        SetDefaultJoystickSelection(first);
        HoverObject = first;
        return;
    }
    m_OpenSoundDue = false;
    m_Quitting = false;
    m_SavedMusicTargets.clear();
    technique = TECHNIQUE_DEFAULT_RHW;
    for (uint16_t id = 0; id < PAUSED_ITEM_COUNT; ++id)
        if (CGUIMenuItem* item = Item(id)) item->textTechnique = TECHNIQUE_TEXT;
}

void CGUIPaused::FrameMove() {
    Layout();
    if (m_OpenSoundDue) {
        m_OpenSoundDue = false;
        if (auto* sound = static_cast<CSoundBuffer*>(FindChild(this, SOUND_OPEN, SOUND_BUFFER)))
            sound->Play(1.0f, 0, false);
    }
    // The Quit fade has ended: the screen is black.
    CRamp* fade = Fade();
    if (!fade || (fade->GetValue() == 0 && fade->GetTarget() == 0)) {
        StartPlayTimers();
        LeaveGameForMenu();
    }
}

void CGUIPaused::Layout() {
    CGUIMenuItem* items[PAUSED_ITEM_COUNT];
    for (uint16_t id = 0; id < PAUSED_ITEM_COUNT; ++id) items[id] = Item(id);
    for (CGUIMenuItem* item : items)
        if (!item) return;  // nothing to lay out without the whole column

    const bool reconnect = LoggedIn && ServerSocket == NO_SOCKET;
    if (reconnect != (items[PAUSED_ID_RECONNECT]->m_Active != 0)) items[PAUSED_ID_RECONNECT]->SetActive(reconnect);

    // The column in use, wrapping at its ends.
    CGUIMenuItem* column[PAUSED_ITEM_COUNT];
    int n = 0;
    for (CGUIMenuItem* item : items)
        if (item != items[PAUSED_ID_RECONNECT] || reconnect) column[n++] = item;
    SetJoystickTable(this, column[0], column[0], column[0], column[0]);
    for (int k = 0; k < n; ++k)
        SetJoystickTable(column[k], column[(k + n - 1) % n], column[(k + 1) % n], column[k], column[k]);

    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    const SPausedLayout l = PausedLayout(float(width), float(height), n);
    SetLayoutRect(l.rect);
    innerRect = l.inner;
    for (int k = 0; k < n; ++k) column[k]->SetLayoutRect(l.bands[k]);
}

void CGUIPaused::Draw() {
    DrawCaptionBox(rect, innerRect, SColor{0, 0, 0, 0.75f}, GUIFrameColor, this, technique);
}

int CGUIPaused::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    switch (controlId) {
        case PAUSED_ID_RESUME:
            ResumeGame();
            break;
        case PAUSED_ID_OPTIONS:
            if (OptionsScreen) OptionsScreen->Open(TECHNIQUE_DEFAULT_RHW);
            SetActive(false);
            break;
        case PAUSED_ID_RECONNECT:
            ReconnectToServer();
            ResumeGame();
            break;
        case PAUSED_ID_NEW_GAME:
            ResumeGame();
            NewGame();
            break;
        case PAUSED_ID_QUIT:
            Quit();
            break;
        default:
            break;
    }
    return 1;
}

void CGUIPaused::Quit() {
    SetFade(0, 1.0f);
    const uint32_t tracks = MusicManager ? MusicManager->GameplayTrackCount() : 0;
    if (!m_Quitting) {
        m_SavedMusicTargets.clear();
        m_SavedMusicTargets.push_back({MUSIC_MENU, CMusicManager::TrackTarget(MUSIC_MENU)});
        for (uint32_t id = MUSIC_FIRST_GAMEPLAY; id < MUSIC_FIRST_GAMEPLAY + tracks; ++id)
            m_SavedMusicTargets.push_back({id, CMusicManager::TrackTarget(id)});
    }
    m_Quitting = true;
    for (uint32_t id = MUSIC_FIRST_GAMEPLAY; id < MUSIC_FIRST_GAMEPLAY + tracks; ++id)
        CMusicManager::SetTrackTarget(id, 0, FADE_RATE);
    CMusicManager::SetTrackTarget(MUSIC_MENU, 1, FADE_RATE);
    technique = TECHNIQUE_DEFAULT_WITH_FADE;
    for (uint16_t id = 0; id < PAUSED_ITEM_COUNT; ++id)
        if (CGUIMenuItem* item = Item(id)) item->textTechnique = TECHNIQUE_TEXT_WITH_FADE;
}

void CGUIPaused::CancelQuit() {
    if (!m_Quitting) return;
    // PORT: resuming during the Quit fade gives the music back the targets it had
    // before (the gameplay track on, the menu music off); kept as Quit left them,
    // the menu music would play through the rest of the game.
    for (const auto& [id, target] : m_SavedMusicTargets)
        if (target >= 0) CMusicManager::SetTrackTarget(id, target, FADE_RATE);
    m_SavedMusicTargets.clear();
    m_Quitting = false;
}

void CGUIPaused::Toggle() {
    if (!PauseMenu) return;
    if (PauseMenu->m_Active)
        ResumeGame();
    else
        PauseGame();
}

CGUIBase* FindPauseMenu() { return PauseMenu; }

void PauseGame() {
    if (!PauseMenu || PauseMenu->m_Active) return;
    PauseMenu->SetActive(true);
    SetFade(PAUSED_DIM, FADE_RATE);
    SetShipInput(false);
    StopPlayTimers();
}

void ResumeGame() {
    if (!PauseMenu || !PauseMenu->m_Active) return;
    PauseMenu->CancelQuit();
    PauseMenu->SetActive(false);
    SetFade(1.0f, FADE_RATE);
    if (Ship && Ship->m_Active) SetShipInput(true);
    StartPlayTimers();
}

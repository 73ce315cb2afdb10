/*
 * Plays music by steering volume ramps instead of starting tracks directly. The constructor makes
 * a ramp and an MP3 under one id for each element of the level node, and the static functions then
 * steer the tracks through the ramps' targets and rates. FrameMove turns the ramps' state into
 * play and stop commands and volumes, so a new target takes effect when it next runs. The global
 * volumes scale that result, which lets a mute silence everything without disturbing a fade.
 */
#include "game/frontend/MusicManager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Ramp.h"
#include "engine/core/Registry.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLDocument.h"
#include "engine/scene/Mp3.h"
#include "game/frontend/GUINotification.h"
#include "platform/Random.h"
#include "platform/Strings.h"

CMusicManager* MusicManager = nullptr;
float MusicManagerVolume = 0.15f;
float MusicManagerStoredVolume = 0.15f;

namespace {

constexpr float MAX_VOLUME = 0.15f;
bool g_Muted = false;

// Gameplay entries are numbered by the count of those before them: with gameplayBefore 2, the
// third one gets 6 + 2 = 8. An unknown type gives MUSIC_NONE, which stays out of the rotation.
uint32_t TrackIdOf(const std::string& type, uint32_t gameplayBefore) {
    static const struct {
        const char* type;
        uint32_t id;
    } TYPES[] = {
        {"Menu", MUSIC_MENU},           {"Credits", MUSIC_CREDITS},         {"Intro", MUSIC_INTRO},
        {"StoryIntro", MUSIC_STORY_INTRO}, {"StoryOutro", MUSIC_STORY_OUTRO},
    };
    for (const auto& t : TYPES)
        if (CompareNoCase(type.c_str(), t.type) == 0) return t.id;
    if (CompareNoCase(type.c_str(), "Gameplay") == 0) return MUSIC_FIRST_GAMEPLAY + gameplayBefore;
    return MUSIC_NONE;
}

// A track's ramp and MP3 share an id, so the type in the search tells them apart and makes the
// cast valid.
CRampTarget* TrackRamp(CGameObject* manager, uint32_t id) {
    return static_cast<CRampTarget*>(CGameObject::FindChild(manager, id, RAMP_TARGET));
}

float ManagerTime(const CGameObject* manager) { return manager->m_Timer ? manager->m_Timer->GetRunningTime() : 0; }

}  // namespace

void CMusicManager::Create(const XMLNode& node) {
    if (MusicManager) return;
    new CMusicManager(node);
}

// The level header's "MusicManager" node (the engine's scene reader calls it).
void CreateMusicManager(const XMLNode& node) { CMusicManager::Create(node); }

CMusicManager::CMusicManager(const XMLNode& node) : CGameObject(OBJECT_FRAME_MOVE) {
    // Create drops the pointer from new, so the instance must register itself here.
    MusicManager = this;
    for (XMLNode entry = node ? node.FirstChild() : XMLNode(); entry; entry = entry.NextSibling()) {
        if (!entry.IsElement()) continue;
        std::string type = CXMLDocument::GetString(entry, "Type", "");
        std::string file = CXMLDocument::GetString(entry, "FileTitle", "");
        // The count is read before it is raised below, which keeps gameplay ids contiguous from 6;
        // the fade and refill loops rely on that.
        uint32_t id = TrackIdOf(type, m_GameplayCount);
        if (id >= MUSIC_FIRST_GAMEPLAY) {
            m_Unplayed.push_back(uint16_t(id));
            ++m_GameplayCount;
        }
        auto* ramp = new CRampTarget(id, this);
        ramp->Setup(0, 1, 1, 0);
        new CMp3(file.c_str(), 0, this, id);
    }
}

CMusicManager::~CMusicManager() {
    if (MusicManager == this) MusicManager = nullptr;
}

void CMusicManager::FrameMove() {
    for (CGameObject* c = m_FirstChild; c; c = c->m_NextSibling) {
        if (c->GetObjectType() != RAMP_TARGET) continue;
        auto* ramp = static_cast<CRampTarget*>(c);
        auto* mp3 = static_cast<CMp3*>(FindChild(this, ramp->m_Id, MP3));
        if (!mp3) continue;
        // Both tests are needed: a track still fading has a value above 0, and one just asked to
        // start has value 0 but target 1.
        if (ramp->GetValue() == 0 && ramp->GetTarget() == 0 && mp3->m_Playing) {
            mp3->SendCommand(nullptr, "stop");
            mp3->m_Playing = 0;
        } else if (ramp->GetTarget() == 1 && !mp3->m_Playing) {
            // Playback begins at the start only after a full stop. A track called back in mid-fade
            // still has m_Playing set and carries on from where it is.
            mp3->SendCommand("from 0 repeat", "play");
            mp3->m_Playing = 1;
        }
        // Set on each pass, so a changed music volume needs no other call: 0.15 with a ramp at 0.5
        // gives 0.075.
        mp3->SetVolume(MusicManagerVolume * ramp->GetValue());
    }
    ShowHeldAnnouncement();
}

// The idle time must be unbroken. If the pop-up is idle from 10.0, busy at 11.5 and idle again
// from 13.0, the text shows at 15.0.
void CMusicManager::ShowHeldAnnouncement() {
    if (m_HeldText.empty()) return;
    const float now = ManagerTime(this);
    if (!Notification || Notification->m_State != NOTIFICATION_IDLE) {
        m_IdleSince = -1;
        return;
    }
    if (m_IdleSince < 0) m_IdleSince = now;
    if (now - m_IdleSince < ANNOUNCEMENT_HOLD) return;
    CGUINotification::Show(m_HeldText.c_str());
    // Cleared only after Show, which is given a pointer into this string; the empty text also ends
    // the wait.
    m_HeldText.clear();
}

void CMusicManager::SetTrackTarget(uint32_t id, float target, float rate) {
    if (!MusicManager) return;
    CRampTarget* ramp = TrackRamp(MusicManager, id);
    if (!ramp) return;
    ramp->SetTarget(target, 0);
    if (rate != 0) ramp->m_Rate = rate;
}

float CMusicManager::TrackTarget(uint32_t id) {
    CRampTarget* ramp = MusicManager ? TrackRamp(MusicManager, id) : nullptr;
    return ramp ? ramp->GetTarget() : -1.0f;
}

// A saved 10 gives 0.10, 40 is cut to 0.15 and -5 becomes 0.
void CMusicManager::ReadVolume() {
    float v = float(ReadProfileInt(GLOBAL_SETTINGS, "MusicManagerVolume", 15)) / 100.0f;
    if (!(v > 0)) v = 0;
    if (!(v < MAX_VOLUME)) v = MAX_VOLUME;
    MusicManagerVolume = MusicManagerStoredVolume = v;
}

void CMusicManager::FadeOutGameplayTracks() {
    if (!MusicManager) return;
    for (uint32_t i = 0; i < MusicManager->m_GameplayCount; ++i) SetTrackTarget(MUSIC_FIRST_GAMEPLAY + i, 0, 0.5f);
}

void CMusicManager::NextGameplayTrack(bool holdAnnouncement) {
    CMusicManager* m = MusicManager;
    if (!m) return;
    // The fade comes first because the drawn track may be the one now playing; its target then
    // returns to 1 below.
    FadeOutGameplayTracks();
    if (!m->m_Unplayed.empty()) {
        // The emptiness test above also protects this modulo from a zero divisor.
        size_t index = size_t(Rand()) % m->m_Unplayed.size();
        uint16_t id = m->m_Unplayed[index];
        SetTrackTarget(id, 1, 0.5f);
        m->m_Unplayed.erase(m->m_Unplayed.begin() + std::ptrdiff_t(index));
        std::string title;
        if (auto* mp3 = static_cast<CMp3*>(FindChild(m, id, MP3))) title = mp3->m_FileName;
        // Without a dot, find gives npos and the whole name stays; "song.remix.mp3" becomes
        // "song".
        title = title.substr(0, title.find('.'));
        char text[280];
        std::snprintf(text, sizeof text, "Music Track: %s", title.c_str());
        if (holdAnnouncement) {
            m->m_HeldText = text;
            m->m_IdleSince = -1;
        } else {
            CGUINotification::Show(text);
        }
    }
    // Refilled as soon as the last id is drawn, so the track just started is in the list again and
    // may be drawn next.
    if (m->m_Unplayed.empty())
        for (uint32_t i = 0; i < m->m_GameplayCount; ++i) m->m_Unplayed.push_back(uint16_t(MUSIC_FIRST_GAMEPLAY + i));
}

// The hook slots 20 and 21: the window was deactivated or minimised (the current
// volume is kept as the stored one and the music falls silent), and activated
// again (the stored volume comes back). A second mute before the restore keeps
// the volume from before the first.
// PORT: minimising also sends a deactivation, so the hook can run twice before
// the restore; the second run would store the already silenced volume (and the
// exit would save "MusicManagerVolume" as 0). Only the first mute stores.
void MuteMusic() {
    if (!g_Muted) MusicManagerStoredVolume = MusicManagerVolume;
    g_Muted = true;
    MusicManagerVolume = 0;
}

void RestoreMusicVolume() {
    g_Muted = false;
    MusicManagerVolume = MusicManagerStoredVolume;
}

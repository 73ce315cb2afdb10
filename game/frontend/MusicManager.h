#pragma once
// CMusicManager: every music track of the game, one MP3 per entry of the level
// file's "MusicManager" node, each with a volume ramp (both children carry the
// track's id). Screens and the game flow only set a track's target (0 or 1) and
// rate; each frame the manager starts a track whose target became 1, stops one
// that has faded to silence and sets every track's volume to the ramp's value x
// the current music volume. It rotates the gameplay tracks in random order,
// each announced by a notification, and silences the music while the window is
// inactive. One instance, from the level header to the bulk delete. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/GameInterface.h"  // CreateMusicManager, MuteMusic, RestoreMusicVolume

class XMLNode;

// Track ids: a "Type" of the level file's entries (any case) gives its id.
enum : uint32_t {
    MUSIC_NONE = 0,
    MUSIC_MENU = 1,
    MUSIC_CREDITS = 2,
    MUSIC_INTRO = 3,
    MUSIC_STORY_INTRO = 4,
    MUSIC_STORY_OUTRO = 5,
    MUSIC_FIRST_GAMEPLAY = 6,  // 6, 7, 8, ... in file order
};

// The music volumes, 0 .. 0.15: the current one is applied to the tracks, the
// stored one is what a deactivated window keeps and what "MusicManagerVolume"
// saves x 100. The options screen sets both.
extern float MusicManagerVolume;
extern float MusicManagerStoredVolume;

class CMusicManager : public CGameObject {
public:
    // Builds the manager from the node unless one exists (a node that is none
    // gives a manager without tracks).
    static void Create(const XMLNode& node);
    ~CMusicManager() override;
    void FrameMove() override;
    uint32_t GetObjectType() override { return MUSIC_MANAGER; }

    // With a manager and a track of that id: the ramp's target (no delay) and,
    // when rate is not 0, its rate. Anything else does nothing.
    static void SetTrackTarget(uint32_t id, float target, float rate);
    // The target of the track with that id; -1 without a manager or such a track.
    static float TrackTarget(uint32_t id);
    // "MusicManagerVolume" (default 15) / 100, clamped to 0 .. 0.15, into both volumes.
    static void ReadVolume();
    // Every gameplay track toward 0 at rate 0.5, then one not yet played since
    // the last refill (drawn with Rand) toward 1 at rate 0.5, announced as
    // "Music Track: <file title up to its first dot>". With holdAnnouncement the
    // announcement waits until the notification pop-up has been idle for
    // ANNOUNCEMENT_HOLD seconds, so an answer the server sends meanwhile (a
    // personal best) is shown rather than dropped behind it.
    static void NextGameplayTrack(bool holdAnnouncement = false);
    // Every gameplay track toward 0 at rate 0.5.
    static void FadeOutGameplayTracks();

    static constexpr float ANNOUNCEMENT_HOLD = 2.0f;

    uint32_t GameplayTrackCount() const { return m_GameplayCount; }
    // Gameplay ids not played since the last refill, in list order.
    const std::vector<uint16_t>& UnplayedTracks() const { return m_Unplayed; }
    // The announcement waiting for the pop-up ("" when none).
    const std::string& HeldAnnouncement() const { return m_HeldText; }

private:
    explicit CMusicManager(const XMLNode& node);
    void ShowHeldAnnouncement();

    uint32_t m_GameplayCount = 0;
    std::vector<uint16_t> m_Unplayed;
    std::string m_HeldText;
    float m_IdleSince = -1;  // the manager's time since the pop-up has been idle; -1 while busy
};

// The one manager, or null.
extern CMusicManager* MusicManager;


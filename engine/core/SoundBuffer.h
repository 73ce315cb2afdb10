#pragma once
// Sound effects. A CSoundBuffer is one WAV file from the folder SoundsAndMusic
// on a voice of the mixer, owned as a child by the object that plays it. A
// second buffer for a file already loaded shares the first one's samples.
// Each buffer carries an instance limit: at most that many buffers of one file
// sound at once, and at the limit a louder play stops the quietest.
//
// Volume is linear in decibels: volume v (0..1) under master m plays at
// v x m x 10000 - 10000 hundredths of a decibel. Every buffer is silent
// (SoundsMuted) from start-up until the window is first activated, and again
// while it is inactive.
//
// Threads: buffers are created and destroyed on the main thread or on a loader
// thread while the main thread waits or draws the loading screen; the list of
// all buffers has its own lock, so activation may walk it meanwhile. Playing
// and the volume functions are for the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "platform/Audio.h"

// Result codes of the sound functions (those of the Windows sound API).
enum : int32_t {
    SOUND_OK = 0,
    SOUND_FAIL = int32_t(0x80004005),
};

// The instance limit of ordinary sounds.
constexpr int SOUND_UNLIMITED = 0x7FFFFFFF;

class CSoundBuffer : public CGameObject {
public:
    // A buffer for "SoundsAndMusic\<fileName>" under parent (may be null) with the
    // given id. Null, with a logged error, before InitDirectSound succeeded. A
    // file that cannot be loaded gives a box and a log line and still a buffer,
    // a silent one. Pass SOUND_UNLIMITED, or 1 for sounds that must not overlap
    // themselves.
    static CSoundBuffer* Create(int instanceLimit, const char* fileName, CGameObject* parent, uint32_t id);

    ~CSoundBuffer() override;
    uint32_t GetObjectType() override;
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself

    // Restarts from the beginning if playing; applies pan then volume; plays
    // once or looping unless the instance limit refuses (still SOUND_OK).
    // SOUND_FAIL for a buffer without samples.
    int32_t Play(float volume, float pan, bool loop);
    void Stop();  // stops and rewinds
    bool IsPlaying();
    // Clamped to 0..1 and kept; silent while SoundsMuted.
    void SetVolume(float volume);
    // Clamped to -1..1: pan x 1000 hundredths of a decibel off the far side.
    void SetPan(float pan);
    // Seconds of sound (0 without samples).
    float GetDuration();
    void SetPositionSeconds(float seconds);

    // Silence every buffer / give each its kept volume back.
    static void MuteAll();
    static void UnmuteAll();
    // Applies every buffer's kept volume again (after a master volume changed).
    static void ApplyAllVolumes();
    // Loads every buffer of that file (ignoring case) again from the file.
    static void ReloadFile(const char* fileName);

    // Fills this buffer from "SoundsAndMusic\<fileName>": SOUND_OK or SOUND_FAIL.
    int32_t LoadWave(const char* fileName);

    // The list of all buffers, oldest first (guarded by the buffer list's lock).
    static CSoundBuffer* s_First;
    static CSoundBuffer* s_Last;

    // Fields, in order after the object's own.
    CSoundBuffer* m_PrevBuffer = nullptr;
    CSoundBuffer* m_NextBuffer = nullptr;
    SAudioVoice* m_Buffer = nullptr;  // none when the file failed to load
    uint32_t m_BufferBytes = 0;
    bool m_HasFormat = false;
    SWaveFormat m_Format;                // the file's record
    std::vector<uint8_t> m_FormatExtra;  // its extra bytes (formats other than PCM)
    float m_Volume = 1.0f;               // the last one set
    std::string m_FileName;              // as the creator passed it, without the folder
    int m_InstanceLimit = SOUND_UNLIMITED;
    int m_Duplicate = 0;  // 1: shares another buffer's samples
    int m_Music = 0;      // 1: follows MusicMasterVolume (nothing sets it)

private:
    CSoundBuffer(int instanceLimit, const char* fileName);
    // Shares source's samples: false when source has none.
    bool Duplicate(const CSoundBuffer* source);
    bool CheckInstanceLimit(float volume);
    void Release();
};

// Master volumes (0.65..1.0 from the settings) and the mute flag (1 at start).
extern float SoundMasterVolume;
extern float MusicMasterVolume;
extern int SoundsMuted;

// Opens the sound device: SOUND_OK, or SOUND_FAIL when there is none (the program
// then runs without sound). Logs "Initializing DirectSound".
int32_t InitDirectSound();
// Closes it again; logs "Shutting down DirectSound". Buffers left over stay silent.
void ShutdownDirectSound();

// The master volumes, as the options screen sets them.
void SetSoundVolume(float value);
void SetMusicVolume(float value);
// "SoundVolume" and "MusicVolume" of "Global Settings" in whole percent: read at
// start-up (clamped to 0.65..1.0), written at shut-down (truncated).
void LoadSoundSettings();
void SaveSoundSettings();

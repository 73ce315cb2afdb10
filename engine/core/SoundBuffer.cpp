/*
 * Plays sound files through mixer voices, one voice per buffer, with the buffers on a global list
 * from construction to destruction. Create fills a new buffer by duplicating the voice of a listed
 * one with the same file name, or else by loading the file. Play sets pan and volume, asks
 * CheckInstanceLimit for a slot and starts the voice. A buffer whose load failed remains usable
 * but silent, as the methods test for a missing voice. The master volumes and the mute flag are
 * shared, and the list is walked to apply changes to them. InitDirectSound has to succeed before
 * Create.
 */
#include "engine/core/SoundBuffer.h"


#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/WaveFile.h"
#include "platform/Files.h"
#include "platform/Strings.h"

CSoundBuffer* CSoundBuffer::s_First = nullptr;
CSoundBuffer* CSoundBuffer::s_Last = nullptr;

float SoundMasterVolume = 1.0f;
float MusicMasterVolume = 1.0f;
// Muted at the start: SetVolume sends kSilent until UnmuteAll is called.
int SoundsMuted = 1;

namespace {

using BufferList = LinkedList<CSoundBuffer, &CSoundBuffer::m_PrevBuffer, &CSoundBuffer::m_NextBuffer>;

// Guards the buffer list. Held only for list work and mixer calls, never across
// a box or a file read: a loader thread that waits for its box to be shown must
// not keep the main thread's activation from walking the list.
std::recursive_mutex& ListLock() {
    // Recursive because some holders take it again: UnmuteAll holds it while calling
    // ApplyAllVolumes, which locks too.
    static std::recursive_mutex lock;
    return lock;
}

// Equals what the formula in SetVolume gives for a volume of 0.
constexpr int32_t kSilent = -10000;

void ErrorBox(const char* format, const char* fileName, const char* caption) {
    char text[300];
    std::snprintf(text, sizeof text, format, fileName);
    LogMessage(text, LOG_ERROR);
    ShowMessageBox(MB_OK, text, nullptr, caption);
}

}  // namespace

CSoundBuffer::CSoundBuffer(int instanceLimit, const char* fileName)
    : CGameObject(0), m_FileName(fileName ? fileName : ""), m_InstanceLimit(instanceLimit) {
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    BufferList::Append(s_First, s_Last, this);
}

CSoundBuffer* CSoundBuffer::Create(int instanceLimit, const char* fileName, CGameObject* parent, uint32_t id) {
    if (!AudioIsOpen()) {
        LogMessage("ERROR: Tried to create a CSoundBuffer before DirectSound init.", LOG_ERROR);
        return nullptr;
    }
    auto* buffer = new CSoundBuffer(instanceLimit, fileName);
    // Points into the buffer's own string, which is never null, unlike the caller's fileName.
    const char* name = buffer->m_FileName.c_str();

    bool duplicated = false, hadSource = false;
    {
        // Held through the duplication as well, because the destructor needs the same lock and so
        // cannot remove the source meanwhile. The error boxes wait until it is released.
        std::lock_guard<std::recursive_mutex> hold(ListLock());
        for (CSoundBuffer* b = s_First; b; b = b->m_NextBuffer) {
            // The constructor has already listed the new buffer, so it must skip itself. Names
            // match regardless of case, and only the first match is tried.
            if (b != buffer && CompareNoCase(b->m_FileName.c_str(), name) == 0) {
                hadSource = true;
                duplicated = buffer->Duplicate(b);
                break;
            }
        }
    }
    if (hadSource && !duplicated) ErrorBox("ERROR: Failed to duplicate sound file %s", name, "Can't duplicate sound file");
    // Also the fallback after a failed duplication. If loading fails too, the buffer is still
    // returned, without a voice; null is returned only when audio is not open.
    if (!duplicated && buffer->LoadWave(name) != SOUND_OK)
        ErrorBox("ERROR: Failed to open sound file %s", name, "Can't find sound file");

    if (parent) AddToChildChain(buffer, parent);
    buffer->m_Id = id;
    return buffer;
}

CSoundBuffer::~CSoundBuffer() {
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    // Unlinked before the voice goes, under one lock, so no walk of the list meets a
    // half-destroyed buffer.
    BufferList::Unlink(s_First, s_Last, this);
    Release();
}

uint32_t CSoundBuffer::GetObjectType() { return SOUND_BUFFER; }

void CSoundBuffer::OnParentDeleted(CGameObject*) { delete this; }

// The callers hold the list lock. The file name and m_Volume are kept, which lets ReloadFile load
// the same file again.
void CSoundBuffer::Release() {
    // PORT: the mixer's voice holds the samples (shared with duplicates by
    // reference), so no file stays open and destroying the buffer a duplicate
    // came from leaves the duplicate whole.
    AudioDestroyVoice(m_Buffer);
    m_Buffer = nullptr;
    m_BufferBytes = 0;
    m_HasFormat = false;
    m_FormatExtra.clear();
    m_Duplicate = 0;
}

bool CSoundBuffer::Duplicate(const CSoundBuffer* source) {
    SAudioVoice* voice = AudioDuplicateVoice(source->m_Buffer);
    // On failure nothing has been changed yet, so Create can go on to LoadWave with the same
    // buffer.
    if (!voice) return false;
    m_Buffer = voice;
    m_BufferBytes = source->m_BufferBytes;
    m_HasFormat = source->m_HasFormat;
    m_Format = source->m_Format;
    m_FormatExtra = source->m_FormatExtra;
    m_Duplicate = 1;
    return true;
}

int32_t CSoundBuffer::LoadWave(const char* fileName) {
    char path[260];
    std::snprintf(path, sizeof path, "SoundsAndMusic\\%s", fileName ? fileName : "");
    std::vector<uint8_t> bytes;
    // A name from a data file (a scene's placed sound) never leads outside the data folder.
    if (!IsSafeRelativePath(path) || !ReadWholeFile(path, bytes)) return SOUND_FAIL;
    SWaveFile wave;
    if (ParseWaveFile(bytes.data(), bytes.size(), wave) != WAVE_OK) return SOUND_FAIL;

    const SWaveFormat& f = wave.format;
    // An unexpected PCM format, such as 44100 Hz mono, is only reported; loading continues. Other
    // format tags are not checked here.
    if (f.formatTag == WAVE_FORMAT_PCM &&
        ((f.samplesPerSec != 22050 && f.samplesPerSec != 11025) || f.channels != 2 || f.bitsPerSample != 16)) {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "%s has a problem\n\nWe expect 22khz or 11khz playback, stereo, 16 bits\n\n%s "
                      "is:\n\nFrequency:%d\nChannels:%d\nBits:%d",
                      fileName, fileName, int(f.samplesPerSec), int(f.channels), int(f.bitsPerSample));
        ShowMessageBox(MB_OK, text, nullptr, "SoundBuffer Error");
        LogMessage(text, LOG_ERROR);
    }

    SAudioVoice* voice = AudioCreateVoice(PlayableWaveFormat(wave), bytes.data() + wave.dataOffset, wave.dataSize);
    if (!voice) return SOUND_FAIL;
    // Taken only now, after the file read and the possible box. The old m_Buffer is overwritten
    // without being destroyed, so the buffer must be empty: Create passes a new one, and
    // ReloadFile calls Release first.
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    m_Buffer = voice;
    m_BufferBytes = uint32_t(AudioGetSize(voice));
    m_HasFormat = true;
    m_Format = wave.format;
    m_FormatExtra = wave.extra;
    m_Duplicate = 0;
    return SOUND_OK;
}

int32_t CSoundBuffer::Play(float volume, float pan, bool loop) {
    if (!m_Buffer) return SOUND_FAIL;
    // A repeated Play restarts the sound from its beginning. Stopping first also keeps this buffer
    // from being counted against its own limit below.
    if (AudioIsPlaying(m_Buffer)) {
        AudioStop(m_Buffer);
        AudioSetPosition(m_Buffer, 0);
    }
    // PORT: a mixer voice keeps its samples in memory and is never lost, so
    // there is nothing to restore or refill here.
    SetPan(pan);
    SetVolume(volume);
    // The volume is set before this so that the clamped value is compared. A refused sound still
    // returns SOUND_OK, so the caller cannot tell it from one that started.
    if (!CheckInstanceLimit(m_Volume)) return SOUND_OK;
    AudioPlay(m_Buffer, loop);
    return SOUND_OK;
}

bool CSoundBuffer::CheckInstanceLimit(float volume) {
    if (m_InstanceLimit == SOUND_UNLIMITED) return true;
    // PORT: a limit of 0 (or below) counts as 1; the Windows build then stopped
    // the quietest of no playing copies (a null pointer).
    const int limit = std::max(m_InstanceLimit, 1);
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    int playing = 0;
    CSoundBuffer* quietest = nullptr;
    for (CSoundBuffer* b = s_First; b; b = b->m_NextBuffer) {
        if (!b->m_Buffer || !AudioIsPlaying(b->m_Buffer) || b->m_FileName != m_FileName) continue;
        ++playing;
        if (!quietest || b->m_Volume < quietest->m_Volume) quietest = b;
    }
    // With a limit of 2 and copies playing at 0.3 and 0.8, a new one at 0.5 stops the 0.3 copy and
    // starts, while one at 0.3 is refused because a tie favours the playing copy. Above the limit
    // nothing is stopped and the new one is refused.
    if (playing > limit) return false;
    if (playing < limit) return true;
    if (volume <= quietest->m_Volume) return false;
    quietest->Stop();
    return true;
}

void CSoundBuffer::Stop() {
    if (!m_Buffer) return;
    AudioStop(m_Buffer);
    AudioSetPosition(m_Buffer, 0);
}

bool CSoundBuffer::IsPlaying() { return AudioIsPlaying(m_Buffer); }

void CSoundBuffer::SetVolume(float volume) {
    // Stored even without a voice or while muted, so that ApplyAllVolumes can send it later.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (!m_Buffer) return;
    float master = m_Music ? MusicMasterVolume : SoundMasterVolume;
    // Linear from -10000 to 0: volume 0.5 with master 0.5 gives 2500 - 10000 = -7500, and full
    // volume with full master gives 0.
    AudioSetVolume(m_Buffer, SoundsMuted ? kSilent : int32_t(m_Volume * master * 10000.0f - 10000.0f));
}

void CSoundBuffer::SetPan(float pan) {
    if (!m_Buffer) return;
    // The range -1 to 1 becomes -1000 to 1000, so 0.25 gives 250.
    AudioSetPan(m_Buffer, int32_t(std::clamp(pan, -1.0f, 1.0f) * 1000.0f));
}

float CSoundBuffer::GetDuration() {
    if (!m_Buffer || !m_HasFormat || m_Format.avgBytesPerSec == 0) return 0.0f;
    // For example, 176400 bytes at 88200 bytes per second last 2 seconds.
    return float(m_BufferBytes) / float(m_Format.avgBytesPerSec);
}

void CSoundBuffer::SetPositionSeconds(float seconds) {
    float duration = GetDuration();
    if (duration <= 0.0f) return;
    // Scales time to bytes: 0.5 seconds of a 2 second, 176400 byte sound is byte 44100. Negative
    // results are raised to 0 first, as converting them to size_t would be undefined.
    AudioSetPosition(m_Buffer, size_t(std::max(0.0f, seconds / duration * float(m_BufferBytes))));
}

void CSoundBuffer::MuteAll() {
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    SoundsMuted = 1;
    // Goes straight to the mixer and leaves m_Volume alone, so UnmuteAll can bring back each
    // buffer's own volume.
    for (CSoundBuffer* b = s_First; b; b = b->m_NextBuffer)
        if (b->m_Buffer) AudioSetVolume(b->m_Buffer, kSilent);
}

void CSoundBuffer::UnmuteAll() {
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    // Must be cleared before the volumes are applied, or SetVolume would send kSilent again.
    SoundsMuted = 0;
    ApplyAllVolumes();
}

void CSoundBuffer::ApplyAllVolumes() {
    std::lock_guard<std::recursive_mutex> hold(ListLock());
    for (CSoundBuffer* b = s_First; b; b = b->m_NextBuffer) b->SetVolume(b->m_Volume);
}

void CSoundBuffer::ReloadFile(const char* fileName) {
    if (!fileName) return;
    std::vector<CSoundBuffer*> matches;
    {
        std::lock_guard<std::recursive_mutex> hold(ListLock());
        for (CSoundBuffer* b = s_First; b; b = b->m_NextBuffer)
            if (CompareNoCase(b->m_FileName.c_str(), fileName) == 0) matches.push_back(b);
        // All matches give up their voices before any is loaded again, so a playing copy does not
        // resume. The loading happens outside the lock because it reads files and may show a box.
        // Each match then gets its own voice from the file, not a duplicate.
        for (CSoundBuffer* b : matches) b->Release();
    }
    for (CSoundBuffer* b : matches)
        if (b->LoadWave(b->m_FileName.c_str()) != SOUND_OK)
            ErrorBox("ERROR: Failed to open sound file %s", b->m_FileName.c_str(), "Can't find sound file");
}

int32_t InitDirectSound() {
    LogMessage("Initializing DirectSound", LOG_GENERIC);
    return AudioOpen() ? SOUND_OK : SOUND_FAIL;
}

void ShutdownDirectSound() {
    LogMessage("Shutting down DirectSound", LOG_GENERIC);
    AudioClose();
}

void SetSoundVolume(float value) {
    SoundMasterVolume = value;
    CSoundBuffer::ApplyAllVolumes();
}

void SetMusicVolume(float value) {
    MusicMasterVolume = value;
    CSoundBuffer::ApplyAllVolumes();
}

void LoadSoundSettings() {
    // Sets only the factors; existing buffers keep their mixer volume until the next SetVolume or
    // ApplyAllVolumes, whereas SetSoundVolume applies its value at once.
    SoundMasterVolume = ReadVolumeSetting("SoundVolume");
    MusicMasterVolume = ReadVolumeSetting("MusicVolume");
}

void SaveSoundSettings() {
    WriteVolumeSetting("SoundVolume", SoundMasterVolume);
    WriteVolumeSetting("MusicVolume", MusicMasterVolume);
}

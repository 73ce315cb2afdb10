#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/SDLHintsPrivate.h"

namespace {

constexpr int kOutputRate = 22050;
constexpr int kOutputSamples = 512;      // frames per device callback (23 ms)
constexpr size_t kStreamChunk = 2048;    // frames pulled from a stream at a time
constexpr int32_t kSilence = -10000;

// Samples of one sound, shared by a voice and its duplicates; never changed
// after creation, so the mixing thread reads it without a lock.
struct SSampleBlock {
    SWaveFormat format;
    std::vector<uint8_t> bytes;
    size_t frames = 0;
};

}  // namespace

struct SAudioVoice {
    std::shared_ptr<const SSampleBlock> block;
    std::unique_ptr<IAudioStream> stream;
    SWaveFormat format;
    uint64_t step = 0;  // source frames per output frame, 32.32 fixed point

    // Guarded by the mixer lock.
    bool playing = false;
    bool loop = false;
    uint64_t pos = 0;  // source frame, 32.32 fixed point (streams: within window)
    int32_t volume = 0;
    int32_t pan = 0;
    float gainLeft = 1, gainRight = 1;

    // Stream voices: the frames pulled so far that are still needed.
    std::vector<uint8_t> window;
    size_t windowFrames = 0;
    bool streamEnded = false;
};

namespace {

struct SMixer {
    std::mutex lock;
    std::vector<SAudioVoice*> voices;
    SDL_AudioDeviceID device = 0;
    std::vector<float> mix;
    bool mixing = false;  // the mixing thread has called back since the device opened
    std::condition_variable firstMix;
};

// Never destroyed: SDL's mixing thread may still call in while the process
// exits (exit() from a failure box, a test ending), after static destructors.
SMixer& Mixer() {
    static SMixer* m = new SMixer;
    return *m;
}

int32_t ReadInt(const uint8_t* p, int bytes) {
    switch (bytes) {
        case 2: return int16_t(p[0] | p[1] << 8);
        case 3: return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        default: return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
}

// One sample on the 16-bit scale (-32768..32767).
float ReadSample(const uint8_t* p, const SWaveFormat& f) {
    if (f.formatTag == WAVE_FORMAT_IEEE_FLOAT) {
        float v;
        std::memcpy(&v, p, 4);
        return std::isfinite(v) ? v * 32768.0f : 0.0f;
    }
    switch (f.bitsPerSample) {
        case 8: return float((int(p[0]) - 128) * 256);
        case 16: return float(ReadInt(p, 2));
        case 24: return float(ReadInt(p, 3)) / 256.0f;
        default: return float(ReadInt(p, 4)) / 65536.0f;
    }
}

void ReadFrame(const uint8_t* data, size_t frame, const SWaveFormat& f, float& left, float& right) {
    const uint8_t* p = data + frame * f.blockAlign;
    left = ReadSample(p, f);
    right = f.channels == 2 ? ReadSample(p + f.bitsPerSample / 8, f) : left;
}

float Gain(int32_t hundredths) {
    return hundredths <= kSilence ? 0.0f : float(std::pow(10.0, hundredths / 2000.0));
}

void UpdateGains(SAudioVoice* v) {
    v->gainLeft = Gain(v->volume - std::max(v->pan, 0));
    v->gainRight = Gain(v->volume + std::min(v->pan, 0));
}

// Pulls the next chunk of a stream into the window, keeping the window's last
// frame (still needed for interpolation) as its new first frame.
void RefillStream(SAudioVoice* v) {
    const size_t block = v->format.blockAlign;
    if (v->windowFrames > 0) {
        std::memmove(v->window.data(), v->window.data() + (v->windowFrames - 1) * block, block);
        v->pos -= uint64_t(v->windowFrames - 1) << 32;
        v->windowFrames = 1;
    }
    v->window.resize((1 + kStreamChunk) * block);
    uint8_t* dst = v->window.data() + v->windowFrames * block;
    size_t got = v->stream->Read(dst, kStreamChunk * block) / block;
    if (got == 0 && v->loop && v->stream->Rewind()) got = v->stream->Read(dst, kStreamChunk * block) / block;
    if (got == 0) v->streamEnded = true;
    v->windowFrames += got;
}

void StopAtEnd(SAudioVoice* v) {
    v->playing = false;
    v->pos = 0;
    if (v->stream) {
        v->stream->Rewind();
        v->windowFrames = 0;
        v->streamEnded = false;
    }
}

// Adds frames output frames of one voice to the float mix (interleaved stereo).
void MixVoice(SAudioVoice* v, float* out, int frames) {
    for (int n = 0; n < frames; ++n) {
        size_t i = size_t(v->pos >> 32);
        const uint8_t* data;
        size_t count;
        if (v->stream) {
            while (i + 1 >= v->windowFrames && !v->streamEnded) {
                RefillStream(v);
                i = size_t(v->pos >> 32);
            }
            data = v->window.data();
            count = v->windowFrames;
            if (i >= count) {
                StopAtEnd(v);
                return;
            }
        } else {
            data = v->block->bytes.data();
            count = v->block->frames;
            if (i >= count) {
                if (!v->loop) {
                    StopAtEnd(v);
                    return;
                }
                v->pos %= uint64_t(count) << 32;
                i = size_t(v->pos >> 32);
            }
        }
        float l0, r0;
        ReadFrame(data, i, v->format, l0, r0);
        uint32_t frac = uint32_t(v->pos);
        if (frac != 0) {
            size_t next = i + 1 < count ? i + 1 : (v->loop && !v->stream ? 0 : i);
            float l1, r1;
            ReadFrame(data, next, v->format, l1, r1);
            float t = float(frac) / 4294967296.0f;
            l0 += (l1 - l0) * t;
            r0 += (r1 - r0) * t;
        }
        out[2 * n] += l0 * v->gainLeft;
        out[2 * n + 1] += r0 * v->gainRight;
        v->pos += v->step;
    }
}

void SDLCALL MixCallback(void*, Uint8* stream, int len) {
    SMixer& m = Mixer();
    const int frames = len / 4;
    std::lock_guard<std::mutex> hold(m.lock);
    if (!m.mixing) {
        m.mixing = true;
        m.firstMix.notify_all();
    }
    m.mix.assign(size_t(frames) * 2, 0.0f);
    for (SAudioVoice* v : m.voices)
        if (v->playing) MixVoice(v, m.mix.data(), frames);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (int i = 0; i < frames * 2; ++i)
        out[i] = int16_t(std::clamp(std::lrint(m.mix[size_t(i)]), -32768L, 32767L));
}

// Builds a voice whole before it joins the list, so the mixer never sees it half made.
SAudioVoice* NewVoice(const SWaveFormat& format, std::shared_ptr<const SSampleBlock> block,
                      std::unique_ptr<IAudioStream> stream) {
    auto* v = new SAudioVoice;
    v->format = format;
    v->step = (uint64_t(format.samplesPerSec) << 32) / kOutputRate;
    v->block = std::move(block);
    v->stream = std::move(stream);
    UpdateGains(v);
    SMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    m.voices.push_back(v);
    return v;
}

}  // namespace

bool AudioFormatSupported(const SWaveFormat& f) {
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 192000) return false;
    bool bitsOk = f.formatTag == WAVE_FORMAT_PCM
                      ? (f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 ||
                         f.bitsPerSample == 32)
                      : f.formatTag == WAVE_FORMAT_IEEE_FLOAT && f.bitsPerSample == 32;
    return bitsOk && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

bool AudioOpen() {
    SMixer& m = Mixer();
    if (m.device) return true;
    SetSDLHints();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kOutputSamples;
    want.callback = MixCallback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // mix itself is always 22,050 Hz stereo 16-bit.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(m.device, 0);
    // SDL's hint list has no lock: the mixing thread reads it as it starts, and
    // a subsystem started later (the joystick's) adds to it. Waiting for the
    // first mix keeps the two apart (bounded, for a driver that never calls).
    std::unique_lock<std::mutex> hold(m.lock);
    m.firstMix.wait_for(hold, std::chrono::seconds(1), [&m] { return m.mixing; });
    return true;
}

void AudioClose() {
    SMixer& m = Mixer();
    if (!m.device) return;
    SDL_CloseAudioDevice(m.device);
    m.device = 0;
    m.mixing = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioIsOpen() { return Mixer().device != 0; }

SAudioVoice* AudioCreateVoice(const SWaveFormat& format, const uint8_t* data, size_t bytes) {
    if (!AudioFormatSupported(format) || !data) return nullptr;
    auto block = std::make_shared<SSampleBlock>();
    block->format = format;
    block->frames = bytes / format.blockAlign;
    if (block->frames == 0) return nullptr;
    block->bytes.assign(data, data + block->frames * format.blockAlign);
    return NewVoice(format, std::move(block), nullptr);
}

SAudioVoice* AudioDuplicateVoice(const SAudioVoice* voice) {
    if (!voice || !voice->block) return nullptr;
    return NewVoice(voice->format, voice->block, nullptr);
}

SAudioVoice* AudioCreateStreamVoice(std::unique_ptr<IAudioStream> stream) {
    if (!stream) return nullptr;
    SWaveFormat format = stream->Format();
    if (!AudioFormatSupported(format)) return nullptr;
    return NewVoice(format, nullptr, std::move(stream));
}

void AudioDestroyVoice(SAudioVoice* voice) {
    if (!voice) return;
    SMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        m.voices.erase(std::remove(m.voices.begin(), m.voices.end(), voice), m.voices.end());
    }
    delete voice;
}

void AudioPlay(SAudioVoice* voice, bool loop) {
    if (!voice) return;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    voice->loop = loop;
    voice->playing = true;
}

void AudioStop(SAudioVoice* voice) {
    if (!voice) return;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    voice->playing = false;
}

bool AudioIsPlaying(const SAudioVoice* voice) {
    if (!voice) return false;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    return voice->playing;
}

void AudioSetVolume(SAudioVoice* voice, int32_t volume) {
    if (!voice) return;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    voice->volume = std::clamp(volume, kSilence, 0);
    UpdateGains(voice);
}

void AudioSetPan(SAudioVoice* voice, int32_t pan) {
    if (!voice) return;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    voice->pan = std::clamp(pan, kSilence, -kSilence);
    UpdateGains(voice);
}

int32_t AudioGetVolume(const SAudioVoice* voice) {
    if (!voice) return kSilence;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    return voice->volume;
}

int32_t AudioGetPan(const SAudioVoice* voice) {
    if (!voice) return 0;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    return voice->pan;
}

void AudioSetPosition(SAudioVoice* voice, size_t byteOffset) {
    if (!voice) return;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    if (voice->stream) {
        if (byteOffset == 0 && voice->stream->Rewind()) {
            voice->pos = 0;
            voice->windowFrames = 0;
            voice->streamEnded = false;
        }
        return;
    }
    size_t frame = std::min(byteOffset / voice->format.blockAlign, voice->block->frames);
    voice->pos = uint64_t(frame) << 32;
}

size_t AudioGetPosition(const SAudioVoice* voice) {
    if (!voice || voice->stream) return 0;
    std::lock_guard<std::mutex> hold(Mixer().lock);
    return size_t(voice->pos >> 32) * voice->format.blockAlign;
}

size_t AudioGetSize(const SAudioVoice* voice) {
    return voice && voice->block ? voice->block->bytes.size() : 0;
}

SWaveFormat AudioGetFormat(const SAudioVoice* voice) { return voice ? voice->format : SWaveFormat{}; }

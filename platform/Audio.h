#pragma once
// The sound mixer: one output device and a list of voices mixed into it.
//
// Output is 22,050 Hz, stereo, 16-bit. A voice is either a block of samples (a
// sound effect; duplicates share the block) or a stream that the mixer pulls
// from (a music track; several may play at once). Volume and pan are in
// hundredths of a decibel with the Windows sound API's meaning: volume
// -10000..0 attenuates both channels, pan -10000..10000 attenuates the channel
// opposite the side it names (positive pans right by cutting the left), and
// -10000 is silence. Each is applied exactly as 10^(value / 2000) to the
// amplitude, to mono and stereo sources alike.
//
// Threads: every function is for the main thread (or a loader thread); the
// device's own thread mixes. The two share only a short lock around the voice
// list and the voices' play state; no call waits for the mixing of a buffer.
// Voices stay valid while the device is closed and reopened; without an open
// device they keep their state and simply are not heard.

#include <cstddef>
#include <cstdint>
#include <memory>

enum : uint16_t {
    WAVE_FORMAT_PCM = 1,
    WAVE_FORMAT_IEEE_FLOAT = 3,
    WAVE_FORMAT_EXTENSIBLE = 0xFFFE,
};

// The wave format record of a RIFF "fmt " chunk (the fixed 16 bytes, and the
// size of the extra bytes that follow for formats other than PCM).
struct SWaveFormat {
    uint16_t formatTag = WAVE_FORMAT_PCM;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 88200;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};

// What the mixer can play: 1 or 2 channels of 8-bit unsigned, 16-, 24- or 32-bit
// signed PCM or 32-bit float, any rate from 1,000 to 192,000 Hz, with a block
// size that matches channels x bits / 8. An extensible record counts as its
// sub-format, which the caller passes as formatTag.
bool AudioFormatSupported(const SWaveFormat& format);

// Opens the output device (SDL's default, or the driver in SDL_AUDIODRIVER; the
// "disk" driver writes the mixed output to the file in SDL_DISKAUDIOFILE).
// False when no device can be opened; true if it is already open.
bool AudioOpen();
// Closes the device. Voices live on (silent) until destroyed.
void AudioClose();
bool AudioIsOpen();

// A source of samples pulled by the mixer on the device's thread.
class IAudioStream {
public:
    virtual ~IAudioStream() = default;
    // The format of what Read delivers; constant for the stream's life.
    virtual SWaveFormat Format() const = 0;
    // Fills dst with up to bytes bytes (whole frames); returns the number
    // written, fewer only at the end of the stream.
    virtual size_t Read(uint8_t* dst, size_t bytes) = 0;
    // Goes back to the start; false if the stream cannot.
    virtual bool Rewind() = 0;
};

struct SAudioVoice;  // opaque; owned by the mixer until AudioDestroyVoice

// A voice over a new block of samples copied from data (bytes are cut to whole
// frames). Null when the format is not supported or bytes is 0.
SAudioVoice* AudioCreateVoice(const SWaveFormat& format, const uint8_t* data, size_t bytes);
// A second voice over the same block of samples, with its own position, volume
// and pan (stopped, at the start, full volume, centred). The block lives as long
// as any voice over it, so either voice may be destroyed first. Null for a null
// voice or a stream voice.
SAudioVoice* AudioDuplicateVoice(const SAudioVoice* voice);
// A voice that pulls from a stream; the voice owns it. Null when the stream's
// format is not supported.
SAudioVoice* AudioCreateStreamVoice(std::unique_ptr<IAudioStream> stream);
// Stops the voice and frees it (and its block, if no other voice uses it). Null is fine.
void AudioDestroyVoice(SAudioVoice* voice);

// Starts playing from the current position, once or looping. Playing a voice
// that is already playing only changes its looping.
void AudioPlay(SAudioVoice* voice, bool loop);
// Stops at the current position (AudioSetPosition(voice, 0) rewinds).
void AudioStop(SAudioVoice* voice);
// True while playing; a voice that reaches the end without looping stops by
// itself and goes back to the start.
bool AudioIsPlaying(const SAudioVoice* voice);

// Hundredths of a decibel, clamped to -10000..0 and -10000..10000.
void AudioSetVolume(SAudioVoice* voice, int32_t volume);
void AudioSetPan(SAudioVoice* voice, int32_t pan);
int32_t AudioGetVolume(const SAudioVoice* voice);
int32_t AudioGetPan(const SAudioVoice* voice);

// Play position in bytes of the voice's own format (whole frames; clamped to the
// block). Streams: setting 0 rewinds, other positions are ignored; reading gives 0.
void AudioSetPosition(SAudioVoice* voice, size_t byteOffset);
size_t AudioGetPosition(const SAudioVoice* voice);
// Size of a block voice's samples in bytes (0 for streams), and its format.
size_t AudioGetSize(const SAudioVoice* voice);
SWaveFormat AudioGetFormat(const SAudioVoice* voice);

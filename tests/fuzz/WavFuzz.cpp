// Parses arbitrary bytes as a WAV file and, when they parse, hands the samples
// to the mixer as a voice, as the sound loader does.
#include <cstddef>
#include <cstdint>

#include "engine/core/WaveFile.h"
#include "platform/Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SWaveFile wave;
    if (ParseWaveFile(data, size, wave) != WAVE_OK) return 0;
    if (wave.dataOffset + wave.dataSize > size) __builtin_trap();
    SAudioVoice* voice = AudioCreateVoice(PlayableWaveFormat(wave), data + wave.dataOffset, wave.dataSize);
    SAudioVoice* copy = AudioDuplicateVoice(voice);
    AudioSetPosition(copy, wave.dataSize / 2);
    AudioDestroyVoice(voice);
    AudioDestroyVoice(copy);
    return 0;
}

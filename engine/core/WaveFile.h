#pragma once
// Reading RIFF WAVE files held in memory. Every read is checked against the
// bytes given: a chunk whose size field runs past its container is refused,
// never read beyond.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"

enum EWaveResult {
    WAVE_OK = 0,
    WAVE_NOT_RIFF_WAVE,  // no "RIFF" chunk of form type "WAVE" at the start
    WAVE_NO_FORMAT,      // no "fmt " chunk, or one shorter than 16 bytes
    WAVE_BAD_FORMAT,     // a non-PCM format whose extra bytes do not fit its chunk
    WAVE_NO_DATA,        // no "data" chunk
    WAVE_BAD_SIZE,       // a chunk's size field runs past the end of the file
};

struct SWaveFile {
    SWaveFormat format;            // the file's record as it stands (formatTag may be EXTENSIBLE)
    std::vector<uint8_t> extra;    // the extra bytes after the 16 of a non-PCM record
    size_t dataOffset = 0;         // the samples: bytes [dataOffset, dataOffset + dataSize) of the input
    size_t dataSize = 0;
};

// Parses a whole file. On anything but WAVE_OK, out is left in an unspecified state.
EWaveResult ParseWaveFile(const uint8_t* bytes, size_t size, SWaveFile& out);

// The format the mixer plays: an extensible record becomes its sub-format's tag
// (PCM or float) when it carries one; everything else is returned unchanged.
SWaveFormat PlayableWaveFormat(const SWaveFile& wave);

// The inverse: a whole file of a 16-byte "fmt " chunk (PCM or float; extra bytes
// are not written) and a "data" chunk holding the samples.
std::vector<uint8_t> BuildWaveFile(const SWaveFormat& format, const uint8_t* samples, size_t bytes);

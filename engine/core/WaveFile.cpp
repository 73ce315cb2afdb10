#include "engine/core/WaveFile.h"

#include <cstring>

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct SChunk {
    size_t offset = 0;  // of the chunk's contents
    size_t size = 0;
};

// Looks for a chunk with the given id among the chunks in [begin, end), as the
// multimedia file functions descend: from the first, skipping each (with its pad
// byte). A chunk that claims more bytes than are left is a bad size.
EWaveResult FindChunk(const uint8_t* bytes, size_t begin, size_t end, const char* id, EWaveResult missing,
                      SChunk& out) {
    size_t at = begin;
    while (end - at >= 8) {
        uint32_t size = U32(bytes + at + 4);
        size_t contents = at + 8;
        if (std::memcmp(bytes + at, id, 4) == 0) {
            if (size > end - contents) return WAVE_BAD_SIZE;
            out.offset = contents;
            out.size = size;
            return WAVE_OK;
        }
        size_t skip = size_t(size) + (size & 1);
        if (skip > end - contents) break;
        at = contents + skip;
    }
    return missing;
}

}  // namespace

EWaveResult ParseWaveFile(const uint8_t* bytes, size_t size, SWaveFile& out) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return WAVE_NOT_RIFF_WAVE;
    // Writers often get the RIFF size slightly wrong; the file's end bounds it.
    size_t end = 8 + size_t(U32(bytes + 4));
    if (end > size || end < 12) end = size;

    SChunk fmt;
    if (EWaveResult r = FindChunk(bytes, 12, end, "fmt ", WAVE_NO_FORMAT, fmt)) return r;
    if (fmt.size < 16) return WAVE_NO_FORMAT;
    const uint8_t* f = bytes + fmt.offset;
    out.format.formatTag = U16(f);
    out.format.channels = U16(f + 2);
    out.format.samplesPerSec = U32(f + 4);
    out.format.avgBytesPerSec = U32(f + 8);
    out.format.blockAlign = U16(f + 12);
    out.format.bitsPerSample = U16(f + 14);
    out.format.extraSize = 0;
    out.extra.clear();
    if (out.format.formatTag != WAVE_FORMAT_PCM) {
        if (fmt.size < 18) return WAVE_BAD_FORMAT;
        uint16_t extra = U16(f + 16);
        if (extra > fmt.size - 18) return WAVE_BAD_FORMAT;
        out.format.extraSize = extra;
        out.extra.assign(f + 18, f + 18 + extra);
    }

    SChunk data;
    if (EWaveResult r = FindChunk(bytes, 12, end, "data", WAVE_NO_DATA, data)) return r;
    out.dataOffset = data.offset;
    out.dataSize = data.size;
    return WAVE_OK;
}

SWaveFormat PlayableWaveFormat(const SWaveFile& wave) {
    SWaveFormat f = wave.format;
    // The extensible record: valid bits (2), channel mask (4), sub-format GUID
    // (16) whose first two bytes are the plain format tag.
    if (f.formatTag == WAVE_FORMAT_EXTENSIBLE && wave.extra.size() >= 22) {
        uint16_t sub = U16(wave.extra.data() + 6);
        if (sub == WAVE_FORMAT_PCM || sub == WAVE_FORMAT_IEEE_FLOAT) f.formatTag = sub;
    }
    return f;
}

std::vector<uint8_t> BuildWaveFile(const SWaveFormat& f, const uint8_t* samples, size_t bytes) {
    std::vector<uint8_t> b;
    b.reserve(44 + bytes);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    u32(uint32_t(36 + bytes + (bytes & 1)));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(f.formatTag);
    u16(f.channels);
    u32(f.samplesPerSec);
    u32(f.avgBytesPerSec);
    u16(f.blockAlign);
    u16(f.bitsPerSample);
    tag("data");
    u32(uint32_t(bytes));
    b.insert(b.end(), samples, samples + bytes);
    if (bytes & 1) b.push_back(0);  // chunks are padded to an even size
    return b;
}

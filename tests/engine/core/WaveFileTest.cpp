/*
 * Checks the WAV parser and writer on files held in memory. SBytes assembles chunks byte by byte,
 * its Riff() wraps them in a file header, and Parse() hands the result to ParseWaveFile, whose
 * result code and SWaveFile are then compared. Well-formed files, unusual but readable ones and
 * damaged ones are covered, then files made by the sox program and files from BuildWaveFile. The
 * sox test needs that program on the path and fails without it.
 */
#include "engine/core/WaveFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Files.h"

namespace {

// A chainable byte builder. It writes the sizes it is told and adds no pad bytes, so a test can
// describe a broken file as easily as a correct one.
struct SBytes {
    std::vector<uint8_t> b;
    // Copies exactly four characters, so shorter tags need their trailing space, as in "fmt ".
    SBytes& Tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    // Low byte first, as RIFF files store numbers, whatever the byte order of the machine.
    SBytes& U16(uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        return *this;
    }
    SBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    SBytes& Raw(size_t n, uint8_t v = 0) {
        b.insert(b.end(), n, v);
        return *this;
    }
    // Writes the 16-byte record without an extra-size field. The block size follows from the rest:
    // 2 channels of 16 bits make 4 bytes, and 22050 * 4 = 88200 bytes per second.
    SBytes& Fmt16(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits) {
        uint16_t block = uint16_t(ch * bits / 8);
        return Tag("fmt ").U32(16).U16(tag).U16(ch).U32(rate).U32(rate * block).U16(block).U16(bits);
    }
    // Wraps everything so far in a RIFF WAVE header with the given size field (or the true one).
    std::vector<uint8_t> Riff(int64_t size = -1) const {
        SBytes r;
        // The RIFF size leaves out its own eight-byte header but counts the "WAVE" tag, hence the
        // 4.
        r.Tag("RIFF").U32(uint32_t(size < 0 ? b.size() + 4 : size)).Tag("WAVE");
        r.b.insert(r.b.end(), b.begin(), b.end());
        return r.b;
    }
};

EWaveResult Parse(const std::vector<uint8_t>& bytes, SWaveFile& out) {
    return ParseWaveFile(bytes.data(), bytes.size(), out);
}

}  // namespace

// A chunk of odd size is followed by a pad byte its size does not count: LIST says 3 but takes up
// 4. A parser that ignored the pad would look for the next chunk one byte early and miss "data".
TEST(WaveFileTest, PlainPcmFileAndOddChunksBeforeTheData) {
    // A "LIST" chunk of odd size (with its pad byte) between "fmt " and "data".
    auto file =
        SBytes().Fmt16(1, 2, 22050, 16).Tag("LIST").U32(3).Raw(4, 0xEE).Tag("data").U32(8).Raw(8, 7).Riff();
    SWaveFile w;
    ASSERT_EQ(Parse(file, w), WAVE_OK);
    EXPECT_EQ(w.format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(w.format.channels, 2);
    EXPECT_EQ(w.format.samplesPerSec, 22050u);
    EXPECT_EQ(w.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(w.format.blockAlign, 4);
    EXPECT_EQ(w.format.bitsPerSample, 16);
    EXPECT_EQ(w.dataSize, 8u);
    EXPECT_EQ(file[w.dataOffset], 7);
    // The samples start at 12 + 24 + 12 + 8 = 56 and run for 8 bytes, to the end of the 64-byte
    // file.
    EXPECT_EQ(w.dataOffset + w.dataSize, file.size());
}

// Chunk order is free, and a RIFF size of 100000 on a 48-byte file is tolerated; the chunk sizes
// are what must fit.
TEST(WaveFileTest, DataBeforeFormatAndAnOverlongRiffSizeStillRead) {
    auto file = SBytes().Tag("data").U32(4).Raw(4, 9).Fmt16(1, 1, 11025, 8).Riff(100000);
    SWaveFile w;
    ASSERT_EQ(Parse(file, w), WAVE_OK);
    EXPECT_EQ(w.format.samplesPerSec, 11025u);
    EXPECT_EQ(w.dataSize, 4u);
    EXPECT_EQ(file[w.dataOffset], 9);
}

TEST(WaveFileTest, NonPcmFormatsKeepTheirExtraBytes) {
    // An extensible record: 22 extra bytes, the sub-format GUID starting with the float tag.
    SBytes s;
    // 40 bytes are the 16 basic ones, 2 for the extra size and 22 extra.
    s.Tag("fmt ").U32(40).U16(WAVE_FORMAT_EXTENSIBLE).U16(2).U32(44100).U32(352800).U16(8).U16(32).U16(22);
    // The extra bytes are the valid bits (2), the channel mask (4) and the GUID (2 + 14). Its
    // first two bytes hold the real format tag, which PlayableWaveFormat puts in place of the
    // extensible one.
    s.U16(32).U32(3).U16(WAVE_FORMAT_IEEE_FLOAT).Raw(14, 0x11);
    // An empty data chunk is still a valid file.
    auto file = s.Tag("data").U32(0).Riff();
    SWaveFile w;
    ASSERT_EQ(Parse(file, w), WAVE_OK);
    EXPECT_EQ(w.format.formatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(w.format.extraSize, 22);
    ASSERT_EQ(w.extra.size(), 22u);
    EXPECT_EQ(PlayableWaveFormat(w).formatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_TRUE(AudioFormatSupported(PlayableWaveFormat(w)));
}

TEST(WaveFileTest, DamagedFilesAreRefusedWithoutReadingPastTheEnd) {
    auto good = SBytes().Fmt16(1, 2, 22050, 16).Tag("data").U32(4).Raw(4).Riff();
    std::vector<uint8_t> truncated(good.begin(), good.end() - 2);
    std::vector<uint8_t> notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    SBytes shortFmt;
    // 14 bytes stop just before the bits per sample.
    shortFmt.Tag("fmt ").U32(14).U16(1).U16(2).U32(22050).U32(88200).U16(4);
    SBytes extraTooBig;
    // Announces 50 extra bytes while the chunk has room for 2.
    extraTooBig.Tag("fmt ").U32(20).U16(2).U16(2).U32(22050).U32(88200).U16(4).U16(4).U16(50).Raw(2);
    SBytes noCbSize;
    // Tag 2 is not PCM, so the 16-byte record lacks the extra size such formats require.
    noCbSize.Fmt16(2, 2, 22050, 4);
    SBytes fmtPastEnd;
    // The chunk's content starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32 bits; the
    // bounds check must not be fooled by that.
    fmtPastEnd.Tag("fmt ").U32(0xFFFFFFF0).U16(1);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        EWaveResult result;
    };
    // The codes tell a chunk that overruns the file (WAVE_BAD_SIZE) from one that is absent or too
    // short to use. Three stray bytes after "fmt " cannot hold a chunk header, so the search ends
    // with WAVE_NO_DATA.
    const Case cases[] = {
        {"empty", {}, WAVE_NOT_RIFF_WAVE},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 11), WAVE_NOT_RIFF_WAVE},
        {"not WAVE", notWave, WAVE_NOT_RIFF_WAVE},
        {"data size past the end", truncated, WAVE_BAD_SIZE},
        {"data size huge", SBytes().Fmt16(1, 2, 22050, 16).Tag("data").U32(0xFFFFFFFF).Raw(4).Riff(),
         WAVE_BAD_SIZE},
        {"no fmt", SBytes().Tag("data").U32(4).Raw(4).Riff(), WAVE_NO_FORMAT},
        {"fmt under 16 bytes", shortFmt.Tag("data").U32(0).Riff(), WAVE_NO_FORMAT},
        {"fmt size past the end", fmtPastEnd.Riff(), WAVE_BAD_SIZE},
        {"extra bytes past fmt", extraTooBig.Tag("data").U32(0).Riff(), WAVE_BAD_FORMAT},
        {"non-PCM without extra size", noCbSize.Tag("data").U32(0).Riff(), WAVE_BAD_FORMAT},
        {"no data", SBytes().Fmt16(1, 2, 22050, 16).Riff(), WAVE_NO_DATA},
        {"chunk header cut", SBytes().Fmt16(1, 2, 22050, 16).Raw(3, 0x64).Riff(), WAVE_NO_DATA},
    };
    for (const Case& c : cases) {
        SWaveFile w;
        // A copy of exactly the file's size, so a read past it is caught by the sanitizers.
        std::vector<uint8_t> exact(c.bytes);
        // An empty file is passed as a null pointer with size 0, which the parser must accept.
        EXPECT_EQ(ParseWaveFile(exact.empty() ? nullptr : exact.data(), exact.size(), w), c.result) << c.name;
    }
}

// Files written by another program: sox's WAV writer, in each depth, channel
// count and rate the game's sounds may come in.
TEST(WaveFileTest, FilesWrittenBySoxRead) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vortizen-wave-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on tmpl is the name of the new directory.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    for (int bits : {8, 16})
        for (int channels : {1, 2})
            for (int rate : {11025, 22050, 44100}) {
                std::string path = tmpl + "/t.wav";
                std::string cmd = "sox -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                                  " -b " + std::to_string(bits) + " " + path + " synth 0.25 sine 440 2>&1";
                SCOPED_TRACE(cmd);
                ASSERT_EQ(std::system(cmd.c_str()), 0);
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes));
                SWaveFile w;
                ASSERT_EQ(ParseWaveFile(bytes.data(), bytes.size(), w), WAVE_OK);
                SWaveFormat f = PlayableWaveFormat(w);
                EXPECT_EQ(f.formatTag, WAVE_FORMAT_PCM);
                EXPECT_EQ(f.channels, channels);
                EXPECT_EQ(f.samplesPerSec, uint32_t(rate));
                EXPECT_EQ(f.bitsPerSample, bits);
                EXPECT_EQ(f.blockAlign, channels * bits / 8);
                // A quarter second in whole sample frames: 11025 / 4 is 2756, so 16-bit stereo
                // gives 2756 * 4 = 11024 bytes.
                EXPECT_EQ(w.dataSize, size_t(rate / 4) * f.blockAlign);
                EXPECT_TRUE(AudioFormatSupported(f));
            }
    std::filesystem::remove_all(tmpl);
}

TEST(WaveFileTest, BuiltFilesReadBack) {
    // No samples, an odd count and an even one. With 3 bytes the writer has to add a pad byte to
    // keep the file length even, yet dataSize must read back as 3.
    for (size_t bytes : {size_t(0), size_t(3), size_t(400)}) {
        SWaveFormat f;
        f.channels = 1;
        f.bitsPerSample = 8;
        f.blockAlign = 1;
        f.samplesPerSec = f.avgBytesPerSec = 11025;
        std::vector<uint8_t> samples(bytes);
        for (size_t i = 0; i < bytes; ++i) samples[i] = uint8_t(i * 7);
        std::vector<uint8_t> file = BuildWaveFile(f, samples.data(), samples.size());
        EXPECT_EQ(file.size() % 2, 0u);
        SWaveFile w;
        ASSERT_EQ(ParseWaveFile(file.data(), file.size(), w), WAVE_OK) << bytes;
        EXPECT_EQ(w.format.samplesPerSec, 11025u);
        EXPECT_EQ(w.format.channels, 1);
        EXPECT_EQ(w.format.bitsPerSample, 8);
        ASSERT_EQ(w.dataSize, bytes);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), file.begin() + long(w.dataOffset)));
    }
}

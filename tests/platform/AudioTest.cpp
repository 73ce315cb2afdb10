/*
 * Plays generated tones through the platform's voices and checks what CAudioCapture recorded,
 * along with the state the voices report. A level test opens the capture, creates and starts
 * voices, lets the capture run, destroys the voices, and only then takes the peaks from Finish().
 * Volume and pan are in hundredths of a decibel, and positions are in bytes. CToneStream feeds the
 * stream voices with samples computed on demand, where the other voices get a finished block. The
 * last test opens no capture and so sees a voice that nothing mixes.
 */
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "support/AudioCapture.h"

namespace {

// At -10000 or below the gain is exactly zero rather than 10^-5. Otherwise -600 gives 10^-0.3,
// about 0.501.
double Gain(int hundredths) { return hundredths <= -10000 ? 0.0 : std::pow(10.0, hundredths / 2000.0); }

// Returns the state read after the loop, so a voice still playing at the ten second limit yields
// false and fails the test instead of hanging it.
bool WaitUntilStopped(const SAudioVoice* v) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (AudioIsPlaying(v) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !AudioIsPlaying(v);
}

}  // namespace

// The level heard in each channel is the amplitude times 10^(dB / 20), dB
// being volume plus the pan's cut on the far side, whatever the source's
// channels, depth and rate.
TEST(AudioTest, VolumeAndPanAreAppliedExactlyInDecibels) {
    struct Case {
        int rate, channels, bits, volume, pan;
    };
    const Case cases[] = {
        {22050, 2, 16, 0, 0},       {22050, 2, 16, -3500, 0},  {22050, 2, 16, -600, 1000},
        {22050, 2, 16, -600, -1000}, {22050, 1, 16, -2000, 0}, {22050, 1, 16, 0, 10000},
        {11025, 2, 16, -1000, 500},  {44100, 1, 16, -500, -700}, {22050, 1, 8, -1200, 0},
        {11025, 2, 8, 0, 300},       {22050, 2, 16, -10000, 0},
    };
    const double amplitude = 24064;  // 94 x 256: exact in 8 bits on both channels
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch " << c.bits
                                        << " bit, volume " << c.volume << ", pan " << c.pan);
        CAudioCapture capture;
        ASSERT_TRUE(capture.IsOpen());
        SWaveFormat f = PcmFormat(c.rate, c.channels, c.bits);
        std::vector<uint8_t> tone = ToneSamples(f, 1000, amplitude);
        SAudioVoice* v = AudioCreateVoice(f, tone.data(), tone.size());
        ASSERT_NE(v, nullptr);
        AudioSetVolume(v, c.volume);
        AudioSetPan(v, c.pan);
        AudioPlay(v, true);
        capture.Run(200);
        AudioDestroyVoice(v);
        CAudioCapture::SPeaks peaks = CAudioCapture::Peaks(capture.Finish());

        // Positive pan cuts the left and negative pan the right. For volume -600 and pan 1000,
        // left is 24064 x 10^-0.8, about 3814, and right is 12032 x 10^-0.3, about 6030.
        double left = amplitude * Gain(c.volume - std::max(c.pan, 0));
        // A stereo tone carries half the amplitude on the right, so swapped channels would show; a
        // mono source reaches both sides in full.
        double right = amplitude / (c.channels == 2 ? 2 : 1) * Gain(c.volume + std::min(c.pan, 0));
        EXPECT_NEAR(peaks.left, left, 1.0);
        EXPECT_NEAR(peaks.right, right, 1.0);
    }
}

TEST(AudioTest, DuplicateSharesSamplesAndOutlivesTheOriginal) {
    CAudioCapture capture;
    ASSERT_TRUE(capture.IsOpen());
    SWaveFormat f = PcmFormat(22050, 1, 16);
    std::vector<uint8_t> tone = ToneSamples(f, 2205, 10000);
    SAudioVoice* first = AudioCreateVoice(f, tone.data(), tone.size());
    SAudioVoice* copy = AudioDuplicateVoice(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AudioGetSize(copy), tone.size());
    EXPECT_EQ(AudioGetFormat(copy).samplesPerSec, 22050u);
    AudioSetVolume(first, -5000);
    EXPECT_EQ(AudioGetVolume(copy), 0) << "a duplicate has its own volume";
    // The copy has to keep the samples alive by itself from here on.
    AudioDestroyVoice(first);
    AudioPlay(copy, true);
    capture.Run(100);
    AudioDestroyVoice(copy);
    // Had the -5000 set on the original carried over, the peak would be near 32.
    EXPECT_NEAR(CAudioCapture::Peaks(capture.Finish()).left, 10000, 1);
}

TEST(AudioTest, PlayStopPositionAndTheEnd) {
    CAudioCapture capture;
    ASSERT_TRUE(capture.IsOpen());
    SWaveFormat f = PcmFormat(22050, 2, 16);
    std::vector<uint8_t> tone = ToneSamples(f, 2205, 8000);  // 0.1 s
    SAudioVoice* v = AudioCreateVoice(f, tone.data(), tone.size());
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(AudioIsPlaying(v));

    // Once through, then it stops by itself back at the start.
    AudioPlay(v, false);
    EXPECT_TRUE(AudioIsPlaying(v));
    // The open capture is enough to make the voice advance; Run() isn't needed for it to reach its
    // end.
    EXPECT_TRUE(WaitUntilStopped(v));
    EXPECT_EQ(AudioGetPosition(v), 0u);

    // Looping goes on past the end; stop keeps the position, which stays in whole frames.
    AudioPlay(v, true);
    capture.Run(300);
    EXPECT_TRUE(AudioIsPlaying(v));
    AudioStop(v);
    EXPECT_FALSE(AudioIsPlaying(v));
    size_t at = AudioGetPosition(v);
    EXPECT_EQ(at % f.blockAlign, 0u);
    EXPECT_LT(at, tone.size());
    capture.Run(50);
    EXPECT_EQ(AudioGetPosition(v), at);

    AudioSetPosition(v, 1000001);
    EXPECT_EQ(AudioGetPosition(v), tone.size()) << "clamped to the end";
    // A stereo 16-bit frame takes 4 bytes, so 403 is rounded down to 400.
    AudioSetPosition(v, 4 * 100 + 3);
    EXPECT_EQ(AudioGetPosition(v), 400u);
    AudioDestroyVoice(v);
}

TEST(AudioTest, UnsupportedFormatsAndEmptyBlocksMakeNoVoice) {
    uint8_t bytes[64] = {};
    SWaveFormat adpcm = PcmFormat(22050, 2, 4);
    adpcm.formatTag = 2;
    SWaveFormat sixChannels = PcmFormat(22050, 6, 16);
    SWaveFormat wrongBlock = PcmFormat(22050, 2, 16);
    wrongBlock.blockAlign = 3;
    SWaveFormat zeroRate = PcmFormat(0, 2, 16);
    for (const SWaveFormat& f : {adpcm, sixChannels, wrongBlock, zeroRate})
        EXPECT_EQ(AudioCreateVoice(f, bytes, sizeof bytes), nullptr);
    EXPECT_EQ(AudioCreateVoice(PcmFormat(22050, 2, 16), bytes, 3), nullptr) << "less than one frame";
    EXPECT_EQ(AudioDuplicateVoice(nullptr), nullptr);

    SWaveFormat f32 = PcmFormat(44100, 2, 32);
    f32.formatTag = WAVE_FORMAT_IEEE_FLOAT;
    SAudioVoice* v = AudioCreateVoice(f32, bytes, sizeof bytes);
    EXPECT_NE(v, nullptr);
    AudioDestroyVoice(v);
}

namespace {

// A mono 16-bit cosine of a given length, or endless.
class CToneStream : public IAudioStream {
public:
    CToneStream(int rate, double amplitude, size_t frames) : rate_(rate), amplitude_(amplitude), frames_(frames) {}
    SWaveFormat Format() const override { return PcmFormat(rate_, 1, 16); }
    size_t Read(uint8_t* dst, size_t bytes) override {
        size_t n = 0;
        // Only whole 2-byte samples are written, so an odd last byte of dst stays untouched.
        // Reaching frames_ gives a short count, then 0 until Rewind().
        for (; n + 2 <= bytes && at_ < frames_; n += 2, ++at_) {
            // A period is 100 frames and starts at the crest, so each period holds the exact
            // amplitude. The remainder keeps the angle small however far at_ has run.
            int16_t s = int16_t(std::lround(amplitude_ * std::cos(2 * M_PI * double(at_ % 100) / 100.0)));
            dst[n] = uint8_t(s);
            // Low byte first; going through uint16_t shifts the bit pattern of a negative sample,
            // so -2 is stored as FE FF.
            dst[n + 1] = uint8_t(uint16_t(s) >> 8);
        }
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        return true;
    }

private:
    int rate_;
    double amplitude_;
    size_t frames_, at_ = 0;
};

}  // namespace

// Music tracks are streams; several play at once, each with its own level.
TEST(AudioTest, StreamsMixTogetherLoopAndEnd) {
    CAudioCapture capture;
    ASSERT_TRUE(capture.IsOpen());
    SAudioVoice* leftOnly = AudioCreateStreamVoice(std::make_unique<CToneStream>(44100, 12000, SIZE_MAX));
    // 700 frames are seven whole periods, so the wave joins up at each rewind.
    SAudioVoice* rightOnly = AudioCreateStreamVoice(std::make_unique<CToneStream>(22050, 12000, 700));
    SAudioVoice* shortOnce = AudioCreateStreamVoice(std::make_unique<CToneStream>(11025, 3000, 500));
    ASSERT_TRUE(leftOnly && rightOnly && shortOnce);
    // The pans cut each voice fully on the far side, so each peak below measures a single voice.
    AudioSetPan(leftOnly, -10000);
    AudioSetPan(rightOnly, 10000);
    AudioSetVolume(rightOnly, -600);
    // Silent, so it adds nothing to the peaks, yet it must still be read to its end for the wait
    // below.
    AudioSetVolume(shortOnce, -10000);
    AudioPlay(leftOnly, true);
    AudioPlay(rightOnly, true);  // 700 frames, looped many times over
    AudioPlay(shortOnce, false);
    EXPECT_TRUE(WaitUntilStopped(shortOnce));
    capture.Run(300);
    EXPECT_TRUE(AudioIsPlaying(leftOnly));
    EXPECT_TRUE(AudioIsPlaying(rightOnly));
    AudioDestroyVoice(leftOnly);
    AudioDestroyVoice(rightOnly);
    AudioDestroyVoice(shortOnce);
    CAudioCapture::SPeaks peaks = CAudioCapture::Peaks(capture.Finish());
    EXPECT_NEAR(peaks.left, 12000, 1);
    EXPECT_NEAR(peaks.right, 12000 * Gain(-600), 1);
}

TEST(AudioTest, VoicesLiveOnWithoutADevice) {
    SWaveFormat f = PcmFormat(22050, 2, 16);
    std::vector<uint8_t> tone = ToneSamples(f, 100, 1000);
    SAudioVoice* v = AudioCreateVoice(f, tone.data(), tone.size());
    ASSERT_NE(v, nullptr);
    AudioPlay(v, false);
    EXPECT_TRUE(AudioIsPlaying(v)) << "nothing mixes, so it stays playing";
    // Out-of-range values are clamped: volume ends at 0 and pan at -10000.
    AudioSetVolume(v, 5);
    AudioSetPan(v, -20000);
    EXPECT_EQ(AudioGetVolume(v), 0);
    EXPECT_EQ(AudioGetPan(v), -10000);
    AudioDestroyVoice(v);
}

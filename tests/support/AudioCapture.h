#pragma once
// Runs the mixer on SDL's "disk" audio driver, which writes the mixed output
// (22,050 Hz, stereo, 16-bit) to a file, so a test can measure what was played.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"

class CAudioCapture {
public:
    // Points the driver at a file in a fresh temporary folder and opens the
    // mixer. The driver runs about ten times faster than real time.
    CAudioCapture();
    // Closes the mixer (if still open), removes the folder and puts the driver
    // variables back as they were.
    ~CAudioCapture();
    bool IsOpen() const;
    // Closes the mixer and returns everything it wrote, interleaved left/right.
    std::vector<int16_t> Finish();
    // Lets the mixer run for at least the given time of its output.
    void Run(int outputMilliseconds) const;

    struct SPeaks {
        int left = 0, right = 0;
    };
    static SPeaks Peaks(const std::vector<int16_t>& samples);

private:
    std::string folder_, file_;
    bool open_ = false;
    std::string oldEnv_[3];
    bool hadEnv_[3] = {};
};

// A format record with the given rate, channels and depth (PCM).
SWaveFormat PcmFormat(int rate, int channels, int bits);
// Samples of a cosine of period 100 source frames whose peaks (+a and -a) fall
// on even frames, so they survive every rate conversion the mixer does. The
// right channel of a stereo tone has half the left one's amplitude.
std::vector<uint8_t> ToneSamples(const SWaveFormat& format, size_t frames, double amplitude);
// A whole WAV file (RIFF, "fmt " of 16 bytes, "data") around the samples.
std::vector<uint8_t> WaveFileBytes(const SWaveFormat& format, const std::vector<uint8_t>& samples);

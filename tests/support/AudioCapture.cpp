/*
 * Records the mixer's output by pointing SDL, through environment variables, at a driver that
 * writes to a file, then reads that file back as samples. The constructor saves the old variables,
 * sets new ones and opens the mixer; Run waits for the file to grow; Finish closes the mixer and
 * decodes the file. The free functions make the input side: a format, a tone in it and a WAV
 * around the tone.
 */
#include "AudioCapture.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/WaveFile.h"
#include "platform/Audio.h"

namespace {
// Milliseconds the driver sleeps between buffers of 512 frames (23 ms of output).
constexpr int kDelayMs = 2;
// The position here is also the index into oldEnv_ and hadEnv_, so saving and restoring must walk
// the same order.
const char* const kVars[3] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"};
}  // namespace

CAudioCapture::CAudioCapture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vortizen-audio-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable string. If it fails, folder_ stays
    // empty, the mixer is not opened and the destructor removes nothing.
    if (::mkdtemp(tmpl.data())) folder_ = tmpl;
    file_ = folder_ + "/mix.raw";
    for (int i = 0; i < 3; ++i) {
        const char* old = std::getenv(kVars[i]);
        // Kept apart from the value, so a variable that was set but empty comes back empty rather
        // than unset.
        hadEnv_[i] = old != nullptr;
        if (old) oldEnv_[i] = old;
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", std::to_string(kDelayMs).c_str(), 1);
    open_ = !folder_.empty() && AudioOpen();
}

// The mixer closes first, because the driver writes into the folder until then. After Finish open_
// is false, so it is not closed twice.
CAudioCapture::~CAudioCapture() {
    if (open_) AudioClose();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    for (int i = 0; i < 3; ++i) {
        if (hadEnv_[i])
            ::setenv(kVars[i], oldEnv_[i].c_str(), 1);
        else
            ::unsetenv(kVars[i]);
    }
}

bool CAudioCapture::IsOpen() const { return open_; }

void CAudioCapture::Run(int outputMilliseconds) const {
    // The file grows as the driver writes (through a stdio buffer, hence the margin).
    namespace fs = std::filesystem;
    std::error_code ec;
    auto size = [&] { return fs::exists(file_, ec) ? uintmax_t(fs::file_size(file_, ec)) : uintmax_t(0); };
    // Counted from the size at the call, at 4 bytes a frame: 100 ms is 2205 frames, 8820 bytes,
    // plus the margin 17012. After ten seconds the wait ends quietly, even if the target was not
    // reached.
    uintmax_t target = size() + uintmax_t(outputMilliseconds) * 22050 / 1000 * 4 + 8192;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (size() < target && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kDelayMs));
}

std::vector<int16_t> CAudioCapture::Finish() {
    if (open_) AudioClose();
    open_ = false;
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34 0x12 gives 0x1234. The uint8_t casts keep a low byte of 0x80 or more
    // from spreading its sign into the high one.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return samples;
}

CAudioCapture::SPeaks CAudioCapture::Peaks(const std::vector<int16_t>& samples) {
    SPeaks p;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        // Widened to int before abs, so -32768 counts as 32768.
        p.left = std::max(p.left, std::abs(int(samples[i])));
        p.right = std::max(p.right, std::abs(int(samples[i + 1])));
    }
    return p;
}

SWaveFormat PcmFormat(int rate, int channels, int bits) {
    SWaveFormat f;
    f.samplesPerSec = uint32_t(rate);
    f.channels = uint16_t(channels);
    f.bitsPerSample = uint16_t(bits);
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

std::vector<uint8_t> ToneSamples(const SWaveFormat& f, size_t frames, double amplitude) {
    std::vector<uint8_t> out(frames * f.blockAlign);
    for (size_t i = 0; i < frames; ++i) {
        double c = std::cos(2 * M_PI * double(i % 100) / 100.0);
        for (int ch = 0; ch < f.channels; ++ch) {
            double v = c * amplitude / (ch + 1);
            uint8_t* p = out.data() + i * f.blockAlign + ch * (f.bitsPerSample / 8);
            if (f.bitsPerSample == 8) {
                // 8-bit samples are unsigned about 128: amplitude 8000 peaks at 128 + 31 = 159 and
                // dips to 97. The amplitude must stay below 32640 here, or the peak passes 255 and
                // wraps.
                p[0] = uint8_t(128 + std::lround(v / 256.0));
            } else {
                int16_t s = int16_t(std::lround(v));
                p[0] = uint8_t(s);
                p[1] = uint8_t(uint16_t(s) >> 8);
            }
        }
    }
    return out;
}

std::vector<uint8_t> WaveFileBytes(const SWaveFormat& f, const std::vector<uint8_t>& samples) {
    return BuildWaveFile(f, samples.data(), samples.size());
}

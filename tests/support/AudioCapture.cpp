#include "AudioCapture.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Audio.h"

namespace {
// Milliseconds the driver sleeps between buffers of 512 frames (23 ms of output).
constexpr int kDelayMs = 2;
}  // namespace

CAudioCapture::CAudioCapture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vortizen-audio-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) folder_ = tmpl;
    file_ = folder_ + "/mix.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", std::to_string(kDelayMs).c_str(), 1);
    open_ = !folder_.empty() && AudioOpen();
}

CAudioCapture::~CAudioCapture() {
    if (open_) AudioClose();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

bool CAudioCapture::IsOpen() const { return open_; }

void CAudioCapture::Run(int outputMilliseconds) const {
    // The file grows as the driver writes (through a stdio buffer, hence the margin).
    namespace fs = std::filesystem;
    std::error_code ec;
    auto size = [&] { return fs::exists(file_, ec) ? uintmax_t(fs::file_size(file_, ec)) : uintmax_t(0); };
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
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return samples;
}

CAudioCapture::SPeaks CAudioCapture::Peaks(const std::vector<int16_t>& samples) {
    SPeaks p;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        p.left = std::max(p.left, std::abs(int(samples[i])));
        p.right = std::max(p.right, std::abs(int(samples[i + 1])));
    }
    return p;
}

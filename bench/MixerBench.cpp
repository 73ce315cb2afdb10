// The mixer under load: SDL's disk driver with no delay mixes as fast as it can,
// so the device thread holds the voice lock as often as it ever will.
//   BM_Mixing/N          output seconds mixed per second of wall time with N voices
//                        (counter "realtime"; 1 = just keeps up)
//   BM_SetVolumeWhileMixing/N   a main-thread call's cost (lock wait included)
//                        while N voices are being mixed flat out
//   BM_SetVolumeIdle     the same call with no device open
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Audio.h"

namespace {

namespace fs = std::filesystem;

struct SMixerLoad {
    std::vector<SAudioVoice*> voices;
    fs::path file;

    explicit SMixerLoad(int count) {
        file = fs::temp_directory_path() / ("vortizen-mixbench-" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        AudioOpen();
        // Half the voices at the output rate, half needing conversion (44.1 kHz mono).
        for (int i = 0; i < count; ++i) {
            SWaveFormat f;
            if (i % 2) {
                f.channels = 1;
                f.samplesPerSec = 44100;
                f.blockAlign = 2;
                f.avgBytesPerSec = 88200;
            }
            std::vector<uint8_t> samples(size_t(f.samplesPerSec) * f.blockAlign);
            for (size_t k = 0; k + 1 < samples.size(); k += 2) {
                int16_t s = int16_t(8000 * std::sin(double(k) * 0.01 * (i + 1)));
                samples[k] = uint8_t(s);
                samples[k + 1] = uint8_t(uint16_t(s) >> 8);
            }
            SAudioVoice* v = AudioCreateVoice(f, samples.data(), samples.size());
            AudioSetVolume(v, -600);
            AudioSetPan(v, (i % 5 - 2) * 500);
            AudioPlay(v, true);
            voices.push_back(v);
        }
    }
    ~SMixerLoad() {
        AudioClose();
        for (SAudioVoice* v : voices) AudioDestroyVoice(v);
        std::error_code ec;
        fs::remove(file, ec);
    }
    uintmax_t Bytes() const {
        std::error_code ec;
        uintmax_t n = fs::file_size(file, ec);
        return ec ? 0 : n;
    }
};

void BM_Mixing(benchmark::State& state) {
    SMixerLoad load(int(state.range(0)));
    double seconds = 0;
    uintmax_t bytes = 0;
    for (auto _ : state) {
        uintmax_t before = load.Bytes();
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes += load.Bytes() - before;
    }
    state.counters["realtime"] = double(bytes) / (22050.0 * 4) / seconds;
}
BENCHMARK(BM_Mixing)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SetVolumeWhileMixing(benchmark::State& state) {
    SMixerLoad load(int(state.range(0)));
    int32_t volume = 0;
    for (auto _ : state) {
        AudioSetVolume(load.voices[0], volume);
        volume = volume == 0 ? -100 : 0;
    }
}
BENCHMARK(BM_SetVolumeWhileMixing)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

void BM_SetVolumeIdle(benchmark::State& state) {
    SWaveFormat f;
    std::vector<uint8_t> samples(4000);
    SAudioVoice* v = AudioCreateVoice(f, samples.data(), samples.size());
    int32_t volume = 0;
    for (auto _ : state) {
        AudioSetVolume(v, volume);
        volume = volume == 0 ? -100 : 0;
    }
    AudioDestroyVoice(v);
}
BENCHMARK(BM_SetVolumeIdle);

}  // namespace

// Sound generators: the game's sound effects, synthesised as 22,050 Hz stereo
// 16-bit WAV files in an arcade style (bright blips, bell chimes, swept noise,
// booming explosions). Every sound is normalised to its Gain (peak, 0..1, of
// full scale), fades in and out over a few samples so it never clicks, and may
// carry a short stereo echo (Echo, its level 0..1) that gives it some room.
//
// Kinds and parameters (times in seconds, frequencies in Hz):
//   Tone       Wave (sine, square, saw, triangle), From, To (an exponential
//              sweep), Duration, Attack, Decay (time constant; 0 holds),
//              Vibrato, VibratoDepth (semitones), Noise (a noise burst at the
//              start, 0..1), Cutoff (low-pass), Detune (cents, the right
//              channel against the left)
//   Notes      Notes (MIDI numbers), Step (between note starts), Length (each
//              note's decay), Wave, Cutoff, Octave (level of the octave above)
//   Whoosh     Duration, From, To (the centre of band-passed noise), Q,
//              PanFrom, PanTo (-1 left .. 1 right), Tone (level of a sine that
//              follows the band)
//   Explosion  Duration, Rumble (the boom's pitch), Crackle (0..1)

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/WaveFile.h"
#include "tools/assetgen/AssetGen.h"

namespace assetgen {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A stereo sound being built, in floats.
struct SSound {
    std::vector<float> left, right;
    explicit SSound(double seconds) : left(size_t(seconds * kRate) + 1), right(left.size()) {}
    size_t Frames() const { return left.size(); }
};

// Deterministic white noise in -1..1.
class CNoise {
public:
    explicit CNoise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// A seed that differs between sounds, from the output name.
uint32_t SeedOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

enum EWave { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE };

EWave WaveOf(const CRecipe& r, const char* def) {
    std::string w = r.Str("Wave", def);
    if (w == "sine") return WAVE_SINE;
    if (w == "square") return WAVE_SQUARE;
    if (w == "saw") return WAVE_SAW;
    if (w == "triangle") return WAVE_TRIANGLE;
    r.Error("Wave must be sine, square, saw or triangle, not \"" + w + "\"");
}

// One sample of a wave at phase (cycles) and frequency; square and saw are
// summed from their harmonics below the Nyquist frequency, so they do not alias.
float Osc(EWave wave, double phase, double freq) {
    double x = 2 * kPi * phase;
    if (wave == WAVE_SINE) return float(std::sin(x));
    int harmonics = std::max(1, int(kRate / 2 / std::max(freq, 1.0)));
    double sum = 0;
    for (int k = 1; k <= harmonics && k <= 40; ++k) {
        switch (wave) {
            case WAVE_SQUARE:
                if (k & 1) sum += std::sin(k * x) / k;
                break;
            case WAVE_SAW: sum += std::sin(k * x) / k * ((k & 1) ? 1 : -1); break;
            default:
                if (k & 1) sum += std::sin(k * x) / (double(k) * k) * (((k / 2) & 1) ? -1 : 1);
                break;
        }
    }
    switch (wave) {
        case WAVE_SQUARE: return float(sum * 4 / kPi);
        case WAVE_SAW: return float(sum * 2 / kPi);
        default: return float(sum * 8 / (kPi * kPi));
    }
}

// A one-pole low-pass filter.
class CLowPass {
public:
    explicit CLowPass(double cutoff) : a_(cutoff <= 0 ? 1.0 : 1.0 - std::exp(-2 * kPi * cutoff / kRate)) {}
    float Run(float x) {
        y_ += a_ * (x - y_);
        return float(y_);
    }

private:
    double a_, y_ = 0;
};

// A state-variable band-pass filter whose centre may move every sample.
class CBandPass {
public:
    float Run(float x, double centre, double q) {
        double f = 2 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
        low_ += f * band_;
        double high = x - low_ - band_ / q;
        band_ += f * high;
        return float(band_);
    }

private:
    double low_ = 0, band_ = 0;
};

double Sweep(double from, double to, double t) { return from * std::pow(to / from, std::clamp(t, 0.0, 1.0)); }

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Attack ramp, then exponential decay with time constant decay (0: none).
double Envelope(double t, double attack, double decay) {
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double d = decay > 0 ? std::exp(-std::max(0.0, t - attack) / decay) : 1.0;
    return a * d;
}

// Fades a sound in over fadeIn frames and out over its last fadeOut frames
// (raised cosine), so neither end clicks.
void Fade(SSound& s, size_t fadeIn, size_t fadeOut) {
    const size_t n = s.Frames();
    fadeIn = std::min(fadeIn, n / 4);
    fadeOut = std::min(fadeOut, n / 3);
    for (size_t i = 0; i < fadeIn; ++i) {
        float g = float(i) / float(fadeIn);
        s.left[i] *= g;
        s.right[i] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        float g = float(0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeOut)));
        s.left[n - 1 - i] *= g;
        s.right[n - 1 - i] *= g;
    }
}

// Fades, echo, normalising, and the WAV file.
void Finish(const CRecipe& r, SSound& s, COutput& out) {
    Fade(s, 22, size_t(0.06 * kRate));
    double echo = r.Num("Echo", 0.2);
    if (echo > 0) {
        const size_t dl = size_t(0.11 * kRate), dr = size_t(0.137 * kRate);
        size_t n = s.Frames();
        s.left.resize(n + size_t(0.5 * kRate));
        s.right.resize(s.left.size());
        // Cross-fed taps: each side hears the other's past, which widens the image.
        for (size_t i = 0; i < s.left.size(); ++i) {
            if (i >= dl) s.left[i] += float(echo * 0.6) * s.right[i - dl];
            if (i >= dr) s.right[i] += float(echo * 0.6) * s.left[i - dr];
        }
        // Trim the silent tail the echo leaves, then fade what remains of it.
        float peak = 0;
        for (size_t i = 0; i < s.left.size(); ++i) peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
        size_t end = s.left.size();
        while (end > n && std::fabs(s.left[end - 1]) < peak * 1e-3f && std::fabs(s.right[end - 1]) < peak * 1e-3f) --end;
        s.left.resize(end);
        s.right.resize(end);
        Fade(s, 0, size_t(0.03 * kRate));
    }
    const size_t n = s.Frames();
    float peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
    if (peak <= 0) r.Error("the sound is silent");
    double gain = std::clamp(r.Num("Gain", 0.8), 0.01, 1.0) * 32767.0 / peak;

    std::vector<uint8_t> pcm;
    pcm.reserve(n * 4);
    auto put = [&](float v) {
        uint16_t x = uint16_t(int16_t(std::lround(std::clamp(v * gain, -32767.0, 32767.0))));
        pcm.push_back(uint8_t(x));
        pcm.push_back(uint8_t(x >> 8));
    };
    for (size_t i = 0; i < n; ++i) {
        put(s.left[i]);
        put(s.right[i]);
    }
    SWaveFormat format;  // 22,050 Hz stereo 16-bit PCM
    std::vector<uint8_t> b = BuildWaveFile(format, pcm.data(), pcm.size());
    out.Write(r.output, b);
}

void Tone(const CRecipe& r, COutput& out) {
    EWave wave = WaveOf(r, "square");
    double from = r.Num("From", 880), to = r.Num("To", from), duration = r.Num("Duration", 0.2);
    double attack = r.Num("Attack", 0.002), decay = r.Num("Decay", duration / 4);
    double vibrato = r.Num("Vibrato", 0), depth = r.Num("VibratoDepth", 0), noise = r.Num("Noise", 0);
    double detune = std::pow(2.0, r.Num("Detune", 6) / 1200.0);
    if (from <= 0 || to <= 0 || duration <= 0) r.Error("From, To and Duration must be above 0");
    SSound s(duration);
    CNoise rng(SeedOf(r.output));
    CLowPass lowL(r.Num("Cutoff", 0)), lowR(r.Num("Cutoff", 0));
    double phaseL = 0, phaseR = 0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        double t = double(i) / kRate;
        double f = Sweep(from, to, t / duration) * std::pow(2.0, depth / 12.0 * std::sin(2 * kPi * vibrato * t));
        double env = Envelope(t, attack, decay);
        float burst = noise > 0 ? float(noise * std::exp(-t / 0.008)) * rng.Next() : 0.0f;
        s.left[i] = lowL.Run(float(env * Osc(wave, phaseL, f)) + burst);
        s.right[i] = lowR.Run(float(env * Osc(wave, phaseR, f * detune)) + burst);
        phaseL += f / kRate;
        phaseR += f * detune / kRate;
    }
    Finish(r, s, out);
}

void Notes(const CRecipe& r, COutput& out) {
    std::vector<double> notes = r.Nums("Notes");
    if (notes.empty()) r.Error("Notes must list at least one MIDI note");
    EWave wave = WaveOf(r, "triangle");
    double step = r.Num("Step", 0.08), length = r.Num("Length", 0.25), octave = r.Num("Octave", 0.3);
    double duration = step * double(notes.size() - 1) + length * 5;
    SSound s(duration);
    CLowPass lowL(r.Num("Cutoff", 0)), lowR(r.Num("Cutoff", 0));
    for (size_t k = 0; k < notes.size(); ++k) {
        double f = MidiToHz(notes[k]);
        size_t start = size_t(step * double(k) * kRate);
        // Successive notes lean left and right, like a bell tree.
        float pan = notes.size() > 1 ? float(k % 2 ? 0.25 : -0.25) : 0.0f;
        for (size_t i = start; i < s.Frames(); ++i) {
            double t = double(i - start) / kRate;
            double env = Envelope(t, 0.003, length);
            double ph = f * t;
            float v = float(env * (Osc(wave, ph, f) + octave * std::sin(2 * kPi * 2 * ph) +
                                   0.15 * std::sin(2 * kPi * 3.01 * ph) * std::exp(-t / 0.05)));
            s.left[i] += v * (1 - pan);
            s.right[i] += v * (1 + pan);
        }
    }
    for (size_t i = 0; i < s.Frames(); ++i) {
        s.left[i] = lowL.Run(s.left[i]);
        s.right[i] = lowR.Run(s.right[i]);
    }
    Finish(r, s, out);
}

void Whoosh(const CRecipe& r, COutput& out) {
    double duration = r.Num("Duration", 0.4), from = r.Num("From", 300), to = r.Num("To", 3000);
    double q = r.Num("Q", 2.5), panFrom = r.Num("PanFrom", -0.5), panTo = r.Num("PanTo", 0.5);
    double tone = r.Num("Tone", 0.0);
    if (from <= 0 || to <= 0 || duration <= 0) r.Error("From, To and Duration must be above 0");
    SSound s(duration);
    CNoise rng(SeedOf(r.output));
    CBandPass band;
    double phase = 0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        double t = double(i) / kRate, u = t / duration;
        double centre = Sweep(from, to, u);
        // Swells to the middle and dies away: sin of the progress.
        double env = std::pow(std::sin(kPi * std::min(1.0, u * 1.15)), 1.5);
        float v = float(env * (band.Run(rng.Next(), centre, q) + tone * std::sin(2 * kPi * phase)));
        phase += centre * 0.5 / kRate;
        double pan = panFrom + (panTo - panFrom) * u;
        s.left[i] = v * float(1 - pan);
        s.right[i] = v * float(1 + pan);
    }
    Finish(r, s, out);
}

void Explosion(const CRecipe& r, COutput& out) {
    double duration = r.Num("Duration", 1.2), rumble = r.Num("Rumble", 55), crackle = r.Num("Crackle", 0.4);
    if (duration <= 0 || rumble <= 0) r.Error("Duration and Rumble must be above 0");
    SSound s(duration);
    CNoise rngL(SeedOf(r.output)), rngR(SeedOf(r.output) + 1);
    double lowStateL = 0, lowStateR = 0, phase = 0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        double t = double(i) / kRate;
        // The noise darkens as the blast dies: its low-pass closes from 6 kHz.
        double cutoff = 180 + 6000 * std::exp(-t / (duration * 0.12));
        double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
        double env = Envelope(t, 0.004, duration * 0.28);
        lowStateL += a * (rngL.Next() - lowStateL);
        lowStateR += a * (rngR.Next() - lowStateR);
        // The boom: a sine falling an octave, and sparse crackles on top.
        double f = rumble * (1 + std::exp(-t / 0.08));
        phase += f / kRate;
        double boom = std::sin(2 * kPi * phase) * std::exp(-t / (duration * 0.35)) * 0.9;
        float cl = std::fabs(rngL.Next()) > 0.997f ? float(crackle * std::exp(-t / (duration * 0.5))) : 0.0f;
        float cr = std::fabs(rngR.Next()) > 0.997f ? float(crackle * std::exp(-t / (duration * 0.5))) : 0.0f;
        s.left[i] = float(env * lowStateL * 2.2 + boom) + cl * rngL.Next();
        s.right[i] = float(env * lowStateR * 2.2 + boom) + cr * rngR.Next();
    }
    Finish(r, s, out);
}

}  // namespace

ASSETGEN_GENERATOR("Sound", "Tone", Tone);
ASSETGEN_GENERATOR("Sound", "Notes", Notes);
ASSETGEN_GENERATOR("Sound", "Whoosh", Whoosh);
ASSETGEN_GENERATOR("Sound", "Explosion", Explosion);

}  // namespace assetgen

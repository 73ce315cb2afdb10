/*
 * Turns notes into sound by adding them to a stereo bus, and holds the effects and final levelling
 * that work on a whole bus. RenderNote picks a voice by instrument; each voice builds its own
 * oscillators, filters and envelopes, runs them one sample at a time and adds the result from the
 * note's start frame on. Notes therefore share only the bus and the caller's random generator,
 * whose draws make the order of the notes matter. Master measures the level of the whole bus, so
 * it belongs after the mixing and the other effects.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kMusicRate;

// The band-limiting correction of a saw or square edge (polyBLEP).
double Blep(double t, double dt) {
    // Just after the edge the correction is -(1 - t)^2, rising from -1 to 0 over one sample; just
    // before it, the mirrored square climbs from 0 to 1. A saw at phase 0 thus gives -1 + 1 = 0,
    // the middle of its jump. At 0 Hz neither branch is taken, so dt never divides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// sin(2 pi x) for x in cycles, from a table (plenty for sound at this rate).
double SineOf(double x) {
    constexpr int N = 4096;
    static const std::vector<double> table = [] {
        // The extra entry repeats the start of the cycle, so that interpolating from index 4095
        // has a right-hand neighbour.
        std::vector<double> t(N + 1);
        for (int i = 0; i <= N; ++i) t[size_t(i)] = std::sin(2 * kPi * i / N);
        return t;
    }();
    // floor also folds negative phases, which BellNote's modulation produces: -0.25 becomes 0.75.
    x -= std::floor(x);
    double at = x * N;
    int i = int(at);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * (at - i);
}

// exp(-t / tau) sample by sample: the value, then one step on.
struct SDecay {
    double value = 1, factor;
    explicit SDecay(double tau) : factor(std::exp(-kDt / tau)) {}
    // Call it once per sample, since each call moves time on. A decay that is first called later
    // starts at 1 then, which is how the pluck and bell releases begin at the gate.
    double Next() {
        double v = value;
        value *= factor;
        return v;
    }
};

// The equal-power gains of a place in the field (-1 left .. 1 right).
struct SPan {
    float l, r;
    // The squares of the two gains sum to 2 at every place: the middle gives 1 and 1, hard left
    // 1.414 and 0. A pan outside -1..1 would take the root of a negative number.
    explicit SPan(float pan) : l(std::sqrt(0.5f * (1 - pan)) * 1.41421356f), r(std::sqrt(0.5f * (1 + pan)) * 1.41421356f) {}
};

// An oscillator whose phase runs in cycles.
struct SOsc {
    double phase = 0;
    // Returns the phase before the step, so a new oscillator's first sample is at its starting
    // phase. Accumulating the phase keeps the wave continuous when hz changes from sample to
    // sample.
    double Step(double hz) {
        double p = phase;
        phase += hz * kDt;
        phase -= std::floor(phase);
        return p;
    }
    double Saw(double hz) {
        double dt = hz * kDt, p = Step(hz);
        return 2.0 * p - 1.0 - Blep(p, dt);
    }
    double Pulse(double hz, double width) {
        double dt = hz * kDt, p = Step(hz);
        // q is the phase counted from the falling edge: with width 0.25, p = 0.25 gives q = 0.
        // That edge drops instead of rising, so its correction is subtracted.
        double q = p + (1.0 - width);
        q -= std::floor(q);
        return (p < width ? 1.0 : -1.0) + Blep(p, dt) - Blep(q, dt);
    }
    double Sine(double hz) { return SineOf(Step(hz)); }
};

// A state-variable filter (topology-preserving form). The cutoff's coefficients
// are worked out again only every few frames: the sweeps are slow beside that.
struct SFilter {
    // The two integrator memories carry the signal from sample to sample, so each channel needs a
    // filter of its own.
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    double a1 = 0, a2 = 0, a3 = 0, k = 1;
    int countdown = 0;
    void Run(double x, double hz, double q) {
        // The first call computes the coefficients and then every eighth one does; the hz and q
        // passed in between are ignored.
        if (countdown-- <= 0) {
            countdown = 7;
            // The upper clamp keeps tan away from its pole at half the sample rate.
            hz = std::clamp(hz, 20.0, kMusicRate * 0.45);
            double g = std::tan(kPi * hz / kMusicRate);
            k = 1.0 / q;
            a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        }
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2, band = v1, high = x - k * v1 - v2;
    }
};

// Attack, decay, sustain, then an exponential release once the gate closes.
struct SAdsr {
    double attack, decay, sustain, release;
    // The strict comparisons skip a stage of zero length, so it never divides by zero. With the
    // bass values, t = 0.129 is halfway through the decay and gives 1 - 0.28 * 0.5 = 0.86.
    double Held(double t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    }
    // The level frame after frame from the note's start.
    struct SRun {
        // Only a reference is held, so the envelope must outlive the run.
        const SAdsr& env;
        double gate, t = 0, level = 0, fall;
        SRun(const SAdsr& e, double g) : env(e), gate(g), fall(std::exp(-kDt / e.release)) {}
        double Next() {
            // The release falls from the last level reached, not from sustain, so a note let go
            // during its attack does not jump.
            level = t < gate ? env.Held(t) : level * fall;
            t += kDt;
            return level;
        }
    };
    // Frames until the release has died away (below -60 dB).
    size_t Frames(double gate) const { return size_t((gate + release * 6.9) * kMusicRate) + 1; }
};

// Three detuned saws spread across the field by fixed pans, so the note's own pan is not used,
// with a sine an octave below in the middle.
void PadNote(const SNote& n, SBus& bus, CSynthRandom& random) {
    const SAdsr env{0.45, 0.6, 0.8, 0.9};
    const double gate = double(n.length) * kDt, hz = MidiToHz(n.midi);
    const double detune[3] = {0.99481, 1.0, 1.00492};  // -9 and +8.5 cents
    const float pans[3] = {-0.7f, 0.0f, 0.7f};
    SOsc osc[3], sub;
    // Random starting phases keep the three saws from lining up at the note's start. They take
    // three draws from the shared generator.
    for (SOsc& o : osc) o.phase = random.Unit();
    SFilter filter[2];
    const size_t frames = env.Frames(gate);
    SAdsr::SRun run(env, gate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt, a = run.Next() * n.velocity;
        // The brightness follows the envelope, and the slow sweep runs on song time rather than
        // note time, so the notes of a chord move together wherever each begins.
        double cutoff = 700 + 900 * a + 250 * SineOf(0.23 * (t + double(n.start) * kDt));
        double l = 0, r = 0;
        for (int k = 0; k < 3; ++k) {
            double s = osc[k].Saw(hz * detune[k]);
            // The voice at -0.7 goes 0.85 to the left and 0.15 to the right.
            l += s * (1 - pans[k]) * 0.5, r += s * (1 + pans[k]) * 0.5;
        }
        double s = sub.Sine(hz * 0.5) * 0.35;
        filter[0].Run(l + s, cutoff, 0.8);
        filter[1].Run(r + s, cutoff, 0.8);
        bus.AddStereo(n.start + i, float(filter[0].low * a * 0.16), float(filter[1].low * a * 0.16));
    }
}

void BassNote(const SNote& n, SBus& bus) {
    const SAdsr env{0.004, 0.25, 0.72, 0.05};
    const double gate = double(n.length) * kDt, hz = MidiToHz(n.midi);
    SOsc saw, square, sub;
    SFilter filter;
    SDecay sweep(0.09);
    const SPan pan(n.pan);
    const size_t frames = env.Frames(gate);
    SAdsr::SRun run(env, gate);
    for (size_t i = 0; i < frames; ++i) {
        double a = run.Next() * n.velocity;
        double x = saw.Saw(hz) + 0.35 * square.Pulse(hz * 1.003, 0.5);
        // At full velocity the cutoff falls from 1780 toward 280 Hz with a time constant of 90 ms;
        // softer notes open less.
        filter.Run(x, 280 + 1500 * sweep.Next() * n.velocity, 1.3);
        // The sub joins after the filter, so the sweep does not touch it. The envelope is applied
        // after tanh, so the saturation stays the same while the note fades.
        double y = filter.low + 0.55 * sub.Sine(hz * 0.5);
        float v = float(std::tanh(y * 1.2) * a * 0.42);
        bus.AddStereo(n.start + i, v * pan.l, v * pan.r);
    }
}

void PluckNote(const SNote& n, SBus& bus) {
    const double gate = double(n.length) * kDt, hz = MidiToHz(n.midi);
    SOsc a, b;
    SFilter filter;
    SDecay body(0.22), sweep(0.07), release(0.08);
    const SPan pan(n.pan);
    const size_t frames = size_t((gate + 0.6) * kMusicRate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt;
        // The body decays from the start even while the note is held. The release multiplies in
        // only after the gate, and at the last frame, 0.6 s later, both together are below 0.0001.
        double amp = std::min(1.0, t / 0.002) * body.Next() * (t > gate ? release.Next() : 1.0);
        double x = 0.6 * a.Saw(hz) + 0.4 * b.Pulse(hz * 2.0, 0.3);
        filter.Run(x, 350 + 3800 * sweep.Next(), 1.1);
        float v = float(filter.low * amp * n.velocity * 0.2);
        bus.AddStereo(n.start + i, v * pan.l, v * pan.r);
    }
}

void LeadNote(const SNote& n, SBus& bus, bool square) {
    const SAdsr env = square ? SAdsr{0.005, 0.12, 0.6, 0.08} : SAdsr{0.012, 0.3, 0.75, 0.16};
    const double gate = double(n.length) * kDt, hz = MidiToHz(n.midi);
    SOsc a, b, vib;
    SFilter filter;
    SDecay sweep(0.2);
    const SPan pan(n.pan);
    const size_t frames = env.Frames(gate);
    SAdsr::SRun run(env, gate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt, amp = run.Next() * n.velocity;
        // Vibrato is absent for the first 0.22 s and reaches its full 0.14 semitone at 0.52 s, so
        // short notes stay steady.
        double depth = 0.14 * std::clamp((t - 0.22) / 0.3, 0.0, 1.0);
        double f = hz * (1.0 + depth * vib.Sine(5.4) * 0.0577623);  // a semitone is 5.9 %
        double x = square ? a.Pulse(f, 0.25) * 0.8 + b.Pulse(f * 0.5, 0.5) * 0.15
                          : 0.6 * a.Saw(f) + 0.45 * b.Pulse(f * 1.004, 0.5);
        filter.Run(x, (square ? 4200 : 2400) + 1800 * sweep.Next(), 0.9);
        float v = float(filter.low * amp * (square ? 0.13 : 0.17));
        bus.AddStereo(n.start + i, v * pan.l, v * pan.r);
    }
}

void BellNote(const SNote& n, SBus& bus) {
    const double gate = double(n.length) * kDt, hz = MidiToHz(n.midi);
    SOsc carrier, modulator, partial;
    SDecay ring(1.6), release(0.7), brightness(0.5), shimmer(0.45);
    const SPan pan(n.pan);
    const size_t frames = size_t((gate + 3.0) * kMusicRate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt;
        double amp = std::min(1.0, t / 0.003) * ring.Next() * (t > gate ? release.Next() : 1.0);
        // The modulation depth falls from 3.45 toward 0.25, so the strike is bright and the tail
        // nearly a plain sine.
        double index = 3.2 * brightness.Next() + 0.25;
        double m = modulator.Sine(hz * 3.0) * index;
        // The modulation is in radians while SineOf takes cycles, hence the division.
        double c = SineOf(carrier.Step(hz) + m / (2 * kPi));
        double p = partial.Sine(hz * 2.01) * 0.25 * shimmer.Next();
        float v = float((c + p) * amp * n.velocity * 0.16);
        bus.AddStereo(n.start + i, v * pan.l, v * pan.r);
    }
}

// Pitch, length and pan of the note are not used: the drum has a fixed shape and sits in the
// middle.
void KickNote(const SNote& n, SBus& bus, CSynthRandom& random) {
    SOsc body;
    SDecay drop(0.032), boom(0.3), click(0.003);
    const size_t frames = size_t(0.55 * kMusicRate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt;
        // The pitch drops from 166 toward 46 Hz with a time constant of 32 ms.
        double f = 46 + 120 * drop.Next();
        double y = body.Sine(f) * boom.Next() * std::min(1.0, t / 0.0015);
        y += random.Noise() * 0.25 * click.Next();
        float v = float(std::tanh(y * 1.7) * 0.72 * n.velocity);
        bus.AddStereo(n.start + i, v, v);
    }
}

void SnareNote(const SNote& n, SBus& bus, CSynthRandom& random) {
    SOsc low, high;
    SFilter filter;
    SDecay lowRing(0.07), highRing(0.045), rattle(0.15);
    const SPan pan(n.pan);
    const size_t frames = size_t(0.5 * kMusicRate);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) * kDt;
        double tone = low.Sine(185) * 0.5 * lowRing.Next() + high.Sine(330) * 0.22 * highRing.Next();
        // The noise is filtered first because the next line reads the high output that Run leaves
        // behind.
        filter.Run(random.Noise(), 1800, 0.7);
        double noise = filter.high * 0.8 * rattle.Next();
        float v = float((tone + noise) * 0.42 * n.velocity * std::min(1.0, t / 0.001));
        bus.AddStereo(n.start + i, v * pan.l, v * pan.r);
    }
}

void NoiseNote(const SNote& n, SBus& bus, CSynthRandom& random, double cutoff, double decay, double gain,
               double seconds) {
    SFilter left, right;
    SDecay fall(decay);
    const SPan pan(n.pan);
    const size_t frames = size_t(seconds * kMusicRate);
    for (size_t i = 0; i < frames; ++i) {
        double amp = fall.Next() * gain * n.velocity;
        // Each side draws its own noise, left first, which makes the sound wide. Changing the
        // number or order of draws alters every later note that uses the same generator.
        left.Run(random.Noise(), cutoff, 0.8);
        right.Run(random.Noise(), cutoff, 0.8);
        bus.AddStereo(n.start + i, float(left.high * amp) * pan.l, float(right.high * amp) * pan.r);
    }
}

}  // namespace

void SBus::Add(size_t i, float v, float pan) {
    // Frames past the end are dropped, so a tail that outlasts the bus is cut off.
    if (i >= left.size()) return;
    left[i] += v * std::sqrt(0.5f * (1 - pan)) * 1.41421356f;
    right[i] += v * std::sqrt(0.5f * (1 + pan)) * 1.41421356f;
}

void SBus::Mix(const SBus& other, float gain) {
    // Only the shared length is mixed; the rest of a longer bus stays as it was.
    size_t n = std::min(Frames(), other.Frames());
    for (size_t i = 0; i < n; ++i) left[i] += other.left[i] * gain, right[i] += other.right[i] * gain;
}

// Note 69 gives 440 Hz and 81 gives 880; fractions of a semitone work too.
double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void RenderNote(EInstrument instrument, const SNote& note, SBus& bus, CSynthRandom& random) {
    switch (instrument) {
        case INSTRUMENT_PAD: PadNote(note, bus, random); break;
        case INSTRUMENT_BASS: BassNote(note, bus); break;
        case INSTRUMENT_PLUCK: PluckNote(note, bus); break;
        case INSTRUMENT_LEAD: LeadNote(note, bus, false); break;
        case INSTRUMENT_SQUARE: LeadNote(note, bus, true); break;
        case INSTRUMENT_BELL: BellNote(note, bus); break;
        case INSTRUMENT_KICK: KickNote(note, bus, random); break;
        case INSTRUMENT_SNARE: SnareNote(note, bus, random); break;
        // The numbers are cutoff in Hz, decay constant in seconds, gain and length in seconds; the
        // note's own length has no effect here or on the other drums.
        case INSTRUMENT_HAT: NoiseNote(note, bus, random, 7000, 0.03, 0.24, 0.2); break;
        case INSTRUMENT_OPEN_HAT: NoiseNote(note, bus, random, 6500, 0.2, 0.17, 0.9); break;
        case INSTRUMENT_CRASH: NoiseNote(note, bus, random, 4200, 1.1, 0.2, 4.0); break;
    }
}

void PingPongDelay(SBus& bus, double seconds, float feedback, float wet) {
    // A delay of at least one frame means the lines are read only where they were already written.
    const size_t d = std::max<size_t>(1, size_t(seconds * kMusicRate)), n = bus.Frames();
    std::vector<float> lineL(n), lineR(n);
    float dampL = 0, dampR = 0;
    for (size_t i = 0; i < n; ++i) {
        float backL = i >= d ? lineL[i - d] : 0, backR = i >= d ? lineR[i - d] : 0;
        // Each pass through a line is smoothed again, so later echoes grow duller.
        dampL += (backL - dampL) * 0.45f;
        dampR += (backR - dampR) * 0.45f;
        // The input enters the left line only and the lines feed each other, so echoes fall left
        // after d frames, right after 2d, left after 3d. This must read the bus before the wet
        // signal is added below. Feedback has to stay under 1 for the echoes to die away.
        lineL[i] = 0.5f * (bus.left[i] + bus.right[i]) + feedback * dampR;
        lineR[i] = feedback * dampL;
        bus.left[i] += wet * dampL;
        bus.right[i] += wet * dampR;
    }
}

void Reverb(SBus& bus, float size, float damping) {
    // Eight damped combs in parallel and four all-passes in series per side,
    // the right side's lines a little longer so the room is wide.
    static const int COMBS[8] = {558, 594, 638, 678, 711, 745, 778, 808};
    static const int ALLPASSES[4] = {278, 220, 170, 112};
    // A size of 0..1 gives a feedback of 0.7..0.98; at 1 or more the combs would not decay.
    const float feedback = 0.7f + 0.28f * size;
    const size_t n = bus.Frames();
    // Both sides read both input channels, so the results are kept apart until the end; writing in
    // place would feed the left side's reverb into the right.
    std::vector<float> outL(n), outR(n);
    for (int side = 0; side < 2; ++side) {
        const std::vector<float>& in = side ? bus.right : bus.left;
        std::vector<float>& out = side ? outR : outL;
        const int spread = side ? 12 : 0;
        for (int c = 0; c < 8; ++c) {
            std::vector<float> line(size_t(COMBS[c] + spread));
            size_t pos = 0;
            float store = 0;
            for (size_t i = 0; i < n; ++i) {
                float y = line[pos];
                // The oldest sample is read before its slot is overwritten, so the delay equals
                // the line's length. Damping smooths what is fed back: 0 leaves it untouched,
                // while 1 would hold store at 0 and leave a single echo per comb.
                store = y * (1 - damping) + store * damping;
                line[pos] = (in[i] + (side ? bus.left[i] : bus.right[i])) * 0.5f * 0.015f + store * feedback;
                out[i] += y;
                if (++pos == line.size()) pos = 0;
            }
        }
        for (int a = 0; a < 4; ++a) {
            std::vector<float> line(size_t(ALLPASSES[a] + spread));
            size_t pos = 0;
            for (size_t i = 0; i < n; ++i) {
                float b = line[pos];
                // The line needs the stage's input, so it is stored before the next statement
                // overwrites out[i].
                line[pos] = out[i] + b * 0.5f;
                out[i] = b - out[i];
                if (++pos == line.size()) pos = 0;
            }
        }
    }
    // The bus now holds the reverb alone. To keep the dry sound, run this on a copy or a send and
    // add it back with SBus::Mix.
    bus.left.swap(outL);
    bus.right.swap(outR);
}

// Dips the bus after each kick. The kicks are frame numbers in rising order, since the scan stops
// at the first one still ahead.
void Pump(SBus& bus, const std::vector<size_t>& kicks, float depth, double release) {
    if (kicks.empty() || depth <= 0) return;
    size_t next = 0;
    // So long ago that the exponential is zero, which leaves the gain at 1 until the first kick.
    double since = 1e9;
    for (size_t i = 0; i < bus.Frames(); ++i) {
        while (next < kicks.size() && kicks[next] <= i) since = double(i - kicks[next++]) * kDt;
        // The dip eases in over 6 ms rather than at once. With depth 0.5 and release 0.2 the gain
        // is about 0.515 at its lowest and then climbs back toward 1.
        double g = 1.0 - depth * std::min(1.0, since / 0.006) * std::exp(-since / release);
        bus.left[i] *= float(g);
        bus.right[i] *= float(g);
        since += kDt;
    }
}

void Master(SBus& bus, float rms, float ceiling) {
    // The kick's and the bass's lopsided waves leave a little offset: a gentle
    // high-pass (about 10 Hz) takes it out.
    const float pole = 0.9972f;
    for (std::vector<float>* side : {&bus.left, &bus.right}) {
        float lastIn = 0, lastOut = 0;
        for (float& v : *side) {
            float out = v - lastIn + pole * lastOut;
            // v refers to the sample itself, so its input must be saved before the output replaces
            // it.
            lastIn = v, lastOut = out, v = out;
        }
    }
    double sum = 0;
    for (size_t i = 0; i < bus.Frames(); ++i) sum += double(bus.left[i]) * bus.left[i] + double(bus.right[i]) * bus.right[i];
    // Counts two samples per frame; the minimum of 1 keeps an empty bus from dividing by zero, and
    // silence then gets a gain of 1.
    double now = std::sqrt(sum / double(std::max<size_t>(1, bus.Frames() * 2)));
    const float gain = now > 0 ? float(rms / now) : 1.0f;
    const float knee = ceiling * 0.62f, room = ceiling - knee;
    auto limit = [&](float s) {
        s *= gain;
        float a = std::fabs(s);
        // The curve meets the straight part with the same slope, so there is no corner, and it
        // cannot pass the ceiling. With a ceiling of 0.9 the knee is 0.558, and a sample of 0.9
        // comes out at about 0.82. As this follows the gain, loud peaks pull the final level
        // somewhat under rms.
        if (a > knee) a = knee + room * std::tanh((a - knee) / room);
        return s < 0 ? -a : a;
    };
    for (size_t i = 0; i < bus.Frames(); ++i) bus.left[i] = limit(bus.left[i]), bus.right[i] = limit(bus.right[i]);
}

}  // namespace assetgen

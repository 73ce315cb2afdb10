#pragma once
// The synthesiser behind the music generator: instruments that render one note
// into a stereo bus, and the effects of the mix (ping-pong delay, reverb, the
// kick's pump, the master limiter). Plain arithmetic on fixed inputs, at the
// game's mixing rate, so a recipe gives the same samples on every machine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kMusicRate = 22050;

// Deterministic numbers (xorshift), for noise and the composer's choices.
class CSynthRandom {
public:
    explicit CSynthRandom(uint32_t seed) : m_State(seed * 2654435761u + 0x9E3779B9u) {
        if (!m_State) m_State = 1;
    }
    uint32_t Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    float Noise() { return float(Next()) / 2147483648.0f - 1.0f; }  // -1..1
    int Below(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }
    float Unit() { return float(Next() & 0xFFFFFF) / 16777216.0f; }  // 0..1

private:
    uint32_t m_State;
};

// A stereo buffer of float samples.
struct SBus {
    std::vector<float> left, right;
    explicit SBus(size_t frames = 0) : left(frames), right(frames) {}
    size_t Frames() const { return left.size(); }
    // Adds v at frame i, panned (-1 left .. 1 right, equal power); outside: nothing.
    void Add(size_t i, float v, float pan = 0);
    void AddStereo(size_t i, float l, float r) {
        if (i < left.size()) left[i] += l, right[i] += r;
    }
    void Mix(const SBus& other, float gain);
};

double MidiToHz(double midi);

// One note: where it starts and how long it is held (frames), its pitch
// (MIDI number, fractions allowed), loudness (0..1) and place in the field.
struct SNote {
    size_t start = 0;
    size_t length = 0;
    double midi = 60;
    float velocity = 1;
    float pan = 0;
};

// The instruments. Each adds the note's sound, release tail included, to the bus.
enum EInstrument {
    INSTRUMENT_PAD,    // detuned saws, slow swell, soft filter
    INSTRUMENT_BASS,   // saw and sub, a plucked filter
    INSTRUMENT_PLUCK,  // plucked string (arpeggios)
    INSTRUMENT_LEAD,   // saw and square with vibrato (melodies)
    INSTRUMENT_SQUARE, // hollow square lead, chip-like
    INSTRUMENT_BELL,   // two-operator bell
    INSTRUMENT_KICK,
    INSTRUMENT_SNARE,
    INSTRUMENT_HAT,
    INSTRUMENT_OPEN_HAT,
    INSTRUMENT_CRASH,
};
void RenderNote(EInstrument instrument, const SNote& note, SBus& bus, CSynthRandom& random);

// Effects on a whole bus (in place). The delay repeats every `seconds` with the
// feedback, alternating sides, and adds its echoes at `wet`. The reverb replaces
// the bus (a send) with the reflections of a room of `size` (0..1).
void PingPongDelay(SBus& bus, double seconds, float feedback, float wet);
void Reverb(SBus& bus, float size, float damping);
// Ducks the bus under the kicks (frames where a kick starts), by depth (0..1).
void Pump(SBus& bus, const std::vector<size_t>& kicks, float depth, double release);
// Scales the bus to the loudness (RMS) asked for, then rounds off the peaks so
// none passes `ceiling`.
void Master(SBus& bus, float rms, float ceiling);

}  // namespace assetgen

// Music generator "Song": a looping piece of electronic music, composed from
// the recipe (key, chords, drum and bass patterns, the form), synthesised
// (Synth.h) and encoded as MP3 through LAME at the game's mixing rate.
//
// The piece is a form of sections; each section plays the chord progression
// once and names the layers it plays:
//   pad     held chords          bass   the bass pattern on each chord's root
//   kick    snare   hat          the drum patterns (drums: all three)
//   arp     plucked chord tones  lead   the melody (LeadSound: lead, square, bell)
//   bell    chord tones at each chord change, rung
//   crash   a cymbal at the section's start   fill   a snare roll at its end
//
// Parameters: Tempo (beats a minute), Root (MIDI number of the key's tonic in
// the bass), Scale (minor, major, dorian, phrygian, lydian, mixolydian,
// harmonic), Chords (scale degrees 1..7, one each ChordBars bars), Sevenths
// (1: four-note chords), Form (section letters, "A A B C"), then one attribute
// per letter with its layers (A="pad bass"). Patterns have 16 steps a bar and
// may span several bars: Kick, Snare ('x' hit, 'a' accent), Hat ('x' closed,
// 'o' open), Bass ('x' root, 'o' octave, 'f' fifth, 't' third, '-' held on,
// '.' rest), Arp (chord tones 0..9, '.' rest; ArpSteps a bar, 16 or 8).
// Seed (the melody), Swing (0..0.4, the off sixteenths late), PadOctave,
// ArpOctave, LeadOctave (semitones over Root), Reverb, Delay (wet levels),
// PumpDepth (the mix ducking under the kick), Loudness (RMS of the mix).
//
// Loops: the piece is rendered twice over and the second pass kept, so the
// tails of its end (held notes, echoes, the room) already sound in its start
// and the track loops without a seam. The MP3 carries LAME's gapless tag, so a
// decoder gives back exactly the loop's frames.

#include <lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Synth.h"

namespace assetgen {
namespace {

std::vector<int> ScaleOf(const CRecipe& r) {
    const std::string s = r.Str("Scale", "minor");
    if (s == "minor") return {0, 2, 3, 5, 7, 8, 10};
    if (s == "major") return {0, 2, 4, 5, 7, 9, 11};
    if (s == "dorian") return {0, 2, 3, 5, 7, 9, 10};
    if (s == "phrygian") return {0, 1, 3, 5, 7, 8, 10};
    if (s == "lydian") return {0, 2, 4, 6, 7, 9, 11};
    if (s == "mixolydian") return {0, 2, 4, 5, 7, 9, 10};
    if (s == "harmonic") return {0, 2, 3, 5, 7, 8, 11};
    r.Error("unknown Scale \"" + s + "\"");
}

// The pitch of a scale degree (0 the tonic; below 0 and above 6 cross octaves).
int DegreePitch(const std::vector<int>& scale, int root, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int index = degree - octave * 7;
    return root + 12 * octave + scale[size_t(index)];
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

struct SChord {
    int degree;  // 0-based scale degree of the root
    std::vector<int> tones;  // scale degrees of its tones, ascending
};

// One melody note, in sixteenth steps from the progression's start.
struct SMelodyNote {
    int step, length, degree;
};

// A melody over the progression: a one-bar motif rhythm stated, varied and
// answered, its pitches moving by step between chord tones on the strong beats,
// each phrase of four bars ending on a chord tone (the last on the tonic).
std::vector<SMelodyNote> ComposeMelody(const std::vector<SChord>& chords, int chordBars, uint32_t seed) {
    static const std::vector<std::vector<int>> RHYTHMS = {
        {4, 4, 4, 4},    {2, 2, 4, 2, 2, 4}, {6, 2, 4, 4},       {3, 3, 2, 4, 4},    {4, 2, 2, 8},
        {2, 2, 2, 2, 4, 4}, {6, 6, 4},       {-2, 2, 2, 2, 4, 4}, {4, -2, 2, 4, 4},   {3, 3, 3, 3, 4},
    };
    static const std::vector<std::vector<int>> ENDINGS = {{8, 8}, {12, -4}, {4, 12}, {6, 10}, {2, 2, 12}};
    CSynthRandom random(seed);
    const int bars = int(chords.size()) * chordBars;
    const int phraseBars = std::min(4, bars);
    const std::vector<int>& motif = RHYTHMS[size_t(random.Below(int(RHYTHMS.size())))];
    const std::vector<int>& answer = RHYTHMS[size_t(random.Below(int(RHYTHMS.size())))];
    const std::vector<int>& ending = ENDINGS[size_t(random.Below(int(ENDINGS.size())))];
    auto chordAt = [&](int step) -> const SChord& {
        return chords[size_t(std::min(int(chords.size()) - 1, step / (16 * chordBars)))];
    };
    auto nearestTone = [&](const SChord& c, int near) {
        int best = near, dist = 1 << 20;
        for (int octave = -2; octave <= 2; ++octave)
            for (int t : c.tones) {
                int d = t + 7 * octave;
                if (std::abs(d - near) < dist) dist = std::abs(d - near), best = d;
            }
        return best;
    };
    std::vector<SMelodyNote> out;
    std::vector<int> opening;  // the first phrase's first two bars, which the second phrase states again
    int degree = nearestTone(chords[0], 9);  // around the third above the octave
    int phraseNote = 0;
    for (int bar = 0; bar < bars; ++bar) {
        const int inPhrase = bar % phraseBars, phrase = bar / phraseBars;
        const bool last = inPhrase == phraseBars - 1, finalPhrase = (phrase + 1) * phraseBars >= bars;
        if (inPhrase == 0) phraseNote = 0;
        const std::vector<int>& rhythm = last ? ending : (inPhrase == 2 ? answer : motif);
        int step = bar * 16;
        for (int len : rhythm) {
            if (len < 0) {
                step -= len;
                continue;
            }
            const SChord& chord = chordAt(step);
            const bool strong = step % 8 == 0;
            if (phrase % 2 == 1 && inPhrase < 2 && phraseNote < int(opening.size())) {
                degree = opening[size_t(phraseNote)];
                if (strong) degree = nearestTone(chord, degree);
            } else if (strong) {
                degree = nearestTone(chord, degree + random.Below(5) - 2);
            } else {
                int move = (random.Below(3) == 0 ? 2 : 1) * (random.Below(2) ? 1 : -1);
                // Lean back toward the middle of the range.
                if (degree > 11) move = -std::abs(move);
                if (degree < 4) move = std::abs(move);
                degree += move;
            }
            if (last && len >= 8) degree = nearestTone(chord, finalPhrase ? 7 : degree);
            degree = std::clamp(degree, 2, 13);
            if (phrase == 0 && inPhrase < 2) opening.push_back(degree);
            out.push_back({step, len, degree});
            step += len;
            ++phraseNote;
        }
    }
    return out;
}

struct SSong {
    const CRecipe* recipe;
    std::vector<int> scale;
    int root;
    std::vector<SChord> chords;
    int chordBars;
    std::vector<std::string> form;
    int progressionSteps;  // sixteenths in one pass over the chords
    int totalSteps;        // in the whole form
    size_t loopFrames;
    double swing;

    // The frame of a sixteenth step (steps may run past the loop: the second pass).
    size_t FrameOf(double step) const {
        double whole = std::floor(step), frac = step - whole;
        long s = long(whole);
        if (s % 2 == 1) frac += swing;
        return size_t(std::llround((double(s) + frac) * double(loopFrames) / double(totalSteps)));
    }
    size_t StepFrames(double steps) const { return size_t(steps * double(loopFrames) / double(totalSteps)); }
};

bool Has(const std::vector<std::string>& layers, const char* name) {
    return std::find(layers.begin(), layers.end(), name) != layers.end();
}

// The sections' events into the instruments' buses, for one pass starting at step `base`.
struct SMixBuses {
    SBus pad, bass, arp, lead, drums, bells;
    std::vector<size_t> kicks;
    explicit SMixBuses(size_t n) : pad(n), bass(n), arp(n), lead(n), drums(n), bells(n) {}
};

void RenderPass(const SSong& song, int base, const std::vector<SMelodyNote>& melody, SMixBuses& out,
                CSynthRandom& random) {
    const CRecipe& r = *song.recipe;
    const std::string kick = r.Str("Kick", "x...x...x...x..."), snare = r.Str("Snare", "....x.......x...");
    const std::string hat = r.Str("Hat", "..x...x...x...x."), bass = r.Str("Bass", "x.x.x.x.x.x.x.x.");
    const std::string arp = r.Str("Arp", "0123");
    const int arpSteps = r.Int("ArpSteps", 16);
    const int padOctave = r.Int("PadOctave", 12), arpOctave = r.Int("ArpOctave", 24), leadOctave = r.Int("LeadOctave", 12);
    const std::string leadSound = r.Str("LeadSound", "lead");
    const EInstrument leadInstrument = leadSound == "square" ? INSTRUMENT_SQUARE
                                       : leadSound == "bell" ? INSTRUMENT_BELL
                                                             : INSTRUMENT_LEAD;
    for (size_t section = 0; section < song.form.size(); ++section) {
        const std::vector<std::string> layers = Words(r.Str(song.form[section].c_str(), ""));
        const bool drums = Has(layers, "drums");
        const int start = base + int(section) * song.progressionSteps;
        for (size_t c = 0; c < song.chords.size(); ++c) {
            const SChord& chord = song.chords[c];
            const int chordStart = start + int(c) * 16 * song.chordBars, chordSteps = 16 * song.chordBars;
            if (Has(layers, "pad"))
                for (int t : chord.tones) {
                    SNote n{song.FrameOf(chordStart), song.StepFrames(chordSteps - 0.5), 0, 0.8f, 0};
                    n.midi = DegreePitch(song.scale, song.root + padOctave, t);
                    RenderNote(INSTRUMENT_PAD, n, out.pad, random);
                }
            if (Has(layers, "bell"))
                for (size_t k = 0; k < chord.tones.size(); ++k) {
                    SNote n{song.FrameOf(chordStart + double(k) * 2), song.StepFrames(chordSteps - double(k) * 2), 0,
                            0.7f, k % 2 ? 0.4f : -0.4f};
                    n.midi = DegreePitch(song.scale, song.root + 24, chord.tones[k]);
                    RenderNote(INSTRUMENT_BELL, n, out.bells, random);
                }
            if (Has(layers, "bass")) {
                for (int s = 0; s < chordSteps; ++s) {
                    char ch = bass[size_t((c * size_t(chordSteps) + size_t(s)) % bass.size())];
                    if (ch == '.' || ch == '-') continue;
                    int len = 1;
                    while (s + len < chordSteps && bass[size_t((c * size_t(chordSteps) + size_t(s + len)) % bass.size())] == '-')
                        ++len;
                    int offset = ch == 'o' ? 7 : ch == 'f' ? 4 : ch == 't' ? 2 : 0;
                    SNote n{song.FrameOf(chordStart + s), song.StepFrames(len - 0.15), 0, ch == 'o' ? 0.85f : 1.0f, 0};
                    n.midi = DegreePitch(song.scale, song.root, chord.degree + offset);
                    RenderNote(INSTRUMENT_BASS, n, out.bass, random);
                }
            }
            if (Has(layers, "arp")) {
                const int every = 16 / std::max(1, arpSteps);
                std::vector<int> tones;
                for (int octave = 0; octave < 3; ++octave)
                    for (int t : chord.tones) tones.push_back(t + 7 * octave);
                for (int s = 0, k = 0; s < chordSteps; s += every, ++k) {
                    char ch = arp[size_t(k) % arp.size()];
                    if (ch < '0' || ch > '9') continue;
                    SNote n{song.FrameOf(chordStart + s), song.StepFrames(every * 0.8), 0, 0.55f + 0.15f * float(k % 4 == 0),
                            (k % 2 ? 0.35f : -0.35f)};
                    n.midi = DegreePitch(song.scale, song.root + arpOctave - 12,
                                         tones[size_t(ch - '0') % tones.size()] - (chord.degree > 4 ? 7 : 0));
                    RenderNote(INSTRUMENT_PLUCK, n, out.arp, random);
                }
            }
        }
        if (Has(layers, "lead"))
            for (const SMelodyNote& m : melody) {
                SNote n{song.FrameOf(start + m.step), song.StepFrames(m.length - 0.3), 0, 0.9f, 0.05f};
                n.midi = DegreePitch(song.scale, song.root + leadOctave, m.degree);
                RenderNote(leadInstrument, n, out.lead, random);
            }
        for (int s = 0; s < song.progressionSteps; ++s) {
            const int step = start + s;
            auto at = [&](const std::string& p) { return p[size_t(s) % p.size()]; };
            if ((drums || Has(layers, "kick")) && at(kick) != '.') {
                SNote n{song.FrameOf(step), 1, 0, at(kick) == 'a' ? 1.0f : 0.9f, 0};
                RenderNote(INSTRUMENT_KICK, n, out.drums, random);
                out.kicks.push_back(n.start);
            }
            if ((drums || Has(layers, "snare")) && at(snare) != '.') {
                SNote n{song.FrameOf(step), 1, 0, at(snare) == 'a' ? 1.0f : 0.75f, 0.05f};
                RenderNote(INSTRUMENT_SNARE, n, out.drums, random);
            }
            if ((drums || Has(layers, "hat")) && at(hat) != '.') {
                SNote n{song.FrameOf(step), 1, 0, 0.6f + 0.3f * random.Unit(), 0.3f};
                RenderNote(at(hat) == 'o' ? INSTRUMENT_OPEN_HAT : INSTRUMENT_HAT, n, out.drums, random);
            }
        }
        if (Has(layers, "crash")) {
            SNote n{song.FrameOf(start), 1, 0, 0.9f, -0.2f};
            RenderNote(INSTRUMENT_CRASH, n, out.drums, random);
        }
        if (Has(layers, "fill"))
            for (int s = song.progressionSteps - 8; s < song.progressionSteps; ++s) {
                SNote n{song.FrameOf(start + s), 1, 0, 0.35f + 0.08f * float(s - song.progressionSteps + 8), 0.1f};
                RenderNote(INSTRUMENT_SNARE, n, out.drums, random);
            }
    }
}

std::vector<uint8_t> EncodeMp3(const CRecipe& r, const SBus& bus, size_t from, size_t frames) {
    lame_t lame = lame_init();
    if (!lame) r.Error("LAME does not start");
    lame_set_in_samplerate(lame, kMusicRate);
    lame_set_out_samplerate(lame, kMusicRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, r.Int("Bitrate", 112));
    lame_set_quality(lame, 3);
    lame_set_bWriteVbrTag(lame, 1);  // the gapless tag: the encoder's delay and padding
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        r.Error("LAME refuses the parameters");
    }
    std::vector<short> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = short(std::lround(std::clamp(bus.left[from + i], -1.0f, 1.0f) * 32767.0f));
        right[i] = short(std::lround(std::clamp(bus.right[from + i], -1.0f, 1.0f) * 32767.0f));
    }
    std::vector<uint8_t> out(frames * 5 / 4 + 7200 * 2);
    int n = lame_encode_buffer(lame, left.data(), right.data(), int(frames), out.data(), int(out.size()));
    int tail = n < 0 ? -1 : lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    if (n < 0 || tail < 0) {
        lame_close(lame);
        r.Error("LAME failed to encode");
    }
    out.resize(size_t(n + tail));
    // LAME leaves the first frame empty for the tag, which is known only now.
    std::vector<uint8_t> tag(4096);
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    lame_close(lame);
    if (tagSize == 0 || tagSize > out.size()) r.Error("LAME gave no gapless tag");
    std::memcpy(out.data(), tag.data(), tagSize);
    return out;
}

void Song(const CRecipe& r, COutput& out) {
    SSong song;
    song.recipe = &r;
    song.scale = ScaleOf(r);
    song.root = r.Int("Root", 45);
    song.chordBars = std::max(1, r.Int("ChordBars", 1));
    const bool sevenths = r.Int("Sevenths", 0) != 0;
    for (double d : r.Nums("Chords")) {
        int degree = int(d) - 1;
        if (degree < 0 || degree > 6) r.Error("Chords are scale degrees 1..7");
        SChord c{degree, {degree, degree + 2, degree + 4}};
        if (sevenths) c.tones.push_back(degree + 6);
        song.chords.push_back(c);
    }
    if (song.chords.empty()) r.Error("needs Chords");
    song.form = Words(r.Str("Form", "A"));
    song.progressionSteps = int(song.chords.size()) * 16 * song.chordBars;
    song.totalSteps = song.progressionSteps * int(song.form.size());
    const double tempo = r.Num("Tempo", 120);
    if (tempo < 40 || tempo > 240) r.Error("Tempo must be 40..240");
    song.loopFrames = size_t(std::llround(double(song.totalSteps) / 4.0 * 60.0 / tempo * kMusicRate));
    song.swing = std::clamp(r.Num("Swing", 0), 0.0, 0.4);

    const std::vector<SMelodyNote> melody =
        ComposeMelody(song.chords, song.chordBars, uint32_t(r.Int("Seed", 1)));
    CSynthRandom random(uint32_t(r.Int("Seed", 1)) * 7919u + 17u);
    SMixBuses buses(song.loopFrames * 2);
    RenderPass(song, 0, melody, buses, random);
    RenderPass(song, song.totalSteps, melody, buses, random);

    const double beat = 60.0 / tempo;
    PingPongDelay(buses.lead, beat * 0.75, 0.38f, float(r.Num("Delay", 0.3)));
    PingPongDelay(buses.arp, beat * 0.75, 0.3f, float(r.Num("Delay", 0.3)) * 0.8f);
    PingPongDelay(buses.bells, beat * 1.5, 0.35f, 0.25f);
    const float pump = float(r.Num("PumpDepth", 0.0));
    Pump(buses.pad, buses.kicks, pump, beat * 0.35);
    Pump(buses.bass, buses.kicks, pump * 0.6f, beat * 0.25);
    Pump(buses.arp, buses.kicks, pump * 0.5f, beat * 0.3);

    SBus mix(song.loopFrames * 2), room(song.loopFrames * 2);
    mix.Mix(buses.pad, 1.0f);
    mix.Mix(buses.bass, 1.0f);
    mix.Mix(buses.arp, 0.9f);
    mix.Mix(buses.lead, 1.0f);
    mix.Mix(buses.drums, 1.0f);
    mix.Mix(buses.bells, 1.0f);
    // The room: a send of the melodic parts and a little of the drums.
    room.Mix(buses.pad, 0.6f);
    room.Mix(buses.arp, 0.7f);
    room.Mix(buses.lead, 0.8f);
    room.Mix(buses.bells, 1.0f);
    room.Mix(buses.drums, 0.25f);
    Reverb(room, 0.82f, 0.35f);
    mix.Mix(room, float(r.Num("Reverb", 0.35)));
    Master(mix, float(r.Num("Loudness", 0.14)), 0.94f);

    out.Write(r.output, EncodeMp3(r, mix, song.loopFrames, song.loopFrames));
}

}  // namespace

ASSETGEN_CACHED_GENERATOR("Music", "Song", Song, "GenMusic.cpp Synth.cpp Synth.h");

}  // namespace assetgen

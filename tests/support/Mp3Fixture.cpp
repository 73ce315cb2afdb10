/*
 * Builds a 16-bit sine in memory, encodes it with LAME in one call plus a flush, and writes the
 * result to disk in one go.
 */
#include "support/Mp3Fixture.h"

#include <lame.h>

#include <cmath>
#include <fstream>
#include <vector>

bool WriteMp3Tone(const std::string& path, double seconds, double frequency, double peak) {
    constexpr int kRate = 22050;
    lame_t lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 96);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    const int frames = int(seconds * kRate);
    std::vector<short> left(static_cast<size_t>(frames)), right(left.size());
    for (int i = 0; i < frames; ++i) {
        left[size_t(i)] = right[size_t(i)] =
            short(std::lround(peak * 32767.0 * std::sin(2.0 * 3.14159265358979 * frequency * i / kRate)));
    }
    // LAME's stated worst case for one encode call is 1.25 * samples + 7200 bytes; the second 7200
    // is room for the flush. One second gives 34762 + 7200 = 41962 bytes.
    std::vector<unsigned char> out(size_t(1.25 * frames + 7200) + 7200);
    int n = lame_encode_buffer(lame, left.data(), right.data(), frames, out.data(), int(out.size()));
    // A negative n is an error code, so it must not serve as the offset where the flush continues.
    int tail = n < 0 ? -1 : lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    lame_close(lame);
    if (n < 0 || tail < 0) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), n + tail);
    return bool(file);
}

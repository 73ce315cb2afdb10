#pragma once
// Writes MP3 files for tests: a steady sine tone, encoded with LAME.

#include <string>

// A stereo sine of the given frequency and peak (0..1 of full scale) lasting
// seconds, at 22,050 Hz, written to path. False when encoding fails.
bool WriteMp3Tone(const std::string& path, double seconds, double frequency, double peak);

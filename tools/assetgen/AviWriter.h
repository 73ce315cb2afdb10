#pragma once
// A minimal AVI file writer for generated movies: one video stream of PNG frames
// (fourcc "MPNG"), a whole-number frame rate, an index of key frames. Every frame
// is a picture of the same size; the bytes depend only on the frames given.

#include <cstdint>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The AVI file of the frames (opaque) at fps frames a second.
std::vector<uint8_t> EncodeAvi(const std::vector<CCanvas>& frames, int fps);

}  // namespace assetgen

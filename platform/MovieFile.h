#pragma once
// Movie files: the first video stream of an AVI file, decoded frame by frame
// into 32-bit pixels (bytes blue, green, red, alpha), rows bottom first as an
// AVI stores its frames (the drawing side turns them upright). Movies are
// outside input (the server may push files): only the AVI container, read from
// a plain file, and the two codecs the game's movies use (MPEG-4 part 2, and
// PNG for lossless movies) are opened; anything else fails at the decoder step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMovieFile {
public:
    CMovieFile();
    ~CMovieFile();
    CMovieFile(const CMovieFile&) = delete;
    CMovieFile& operator=(const CMovieFile&) = delete;

    // The steps of opening, for the caller's report of which one failed.
    // STREAM_FAILED also for a video stream without a frame rate or a known,
    // non-zero length.
    enum EOpenResult { OPENED, FILE_FAILED, STREAM_FAILED, DECODER_FAILED };
    EOpenResult Open(const char* path);

    int Width() const;
    int Height() const;
    // Frames per second as rate / divisor (whole numbers), the same as a real
    // number (30000 / 1001 is 29.97), and the length in frames.
    uint32_t Rate() const;
    uint32_t Divisor() const;
    double FramesPerSecond() const;
    int32_t Length() const;

    // Decodes frame n (0-based) into width x height x 4 bytes. False (pixels
    // untouched) when the file has no such frame or it cannot be decoded.
    bool DecodeFrame(int32_t n, std::vector<uint8_t>* pixels);

private:
    struct SState;
    std::unique_ptr<SState> state_;
};

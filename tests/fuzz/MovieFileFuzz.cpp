// Opens arbitrary bytes as a movie file (the server may push files) and decodes
// its first frames and one past a seek, as the movie player does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MovieFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vortizen-movie-fuzz-" + std::to_string(getpid()) + ".avi";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CMovieFile movie;
    if (movie.Open(path.c_str()) == CMovieFile::OPENED) {
        std::vector<uint8_t> pixels;
        for (int32_t n : {0, 1, 2, movie.Length() - 1, 0})
            if (movie.DecodeFrame(n, &pixels) && pixels.size() != size_t(movie.Width()) * size_t(movie.Height()) * 4)
                __builtin_trap();
    }
    return 0;
}

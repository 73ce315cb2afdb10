#include "platform/MovieFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempHome.h"

namespace {

constexpr int kW = 8, kH = 6, kFrames = 20;

// Frame n: blue n x 10, green 255 - n x 10, red 128, with the top-left pixel white.
std::vector<uint8_t> FramePixels(int n) {
    std::vector<uint8_t> bgr(size_t(kW * kH * 3));
    for (size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = uint8_t(n * 10);
        bgr[i + 1] = uint8_t(255 - n * 10);
        bgr[i + 2] = 128;
    }
    bgr[0] = bgr[1] = bgr[2] = 255;
    return bgr;
}

// A 15 frames-per-second AVI of kFrames lossless (PNG) frames, written by ffmpeg.
bool WriteMovie(const std::string& path) {
    std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 8x6 -r 15 -i - "
                          "-c:v png -pix_fmt rgb24 '" + path + "'";
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe) return false;
    for (int n = 0; n < kFrames; ++n) {
        std::vector<uint8_t> bgr = FramePixels(n);
        std::fwrite(bgr.data(), 1, bgr.size(), pipe);
    }
    return pclose(pipe) == 0;
}

}  // namespace

TEST(MovieFileTest, FrameNDecodesToKnownPixels) {
    TempHome home;
    std::string path = home.Path("Clip.avi");
    ASSERT_TRUE(WriteMovie(path));
    CMovieFile movie;
    ASSERT_EQ(movie.Open(path.c_str()), CMovieFile::OPENED);
    EXPECT_EQ(movie.Width(), kW);
    EXPECT_EQ(movie.Height(), kH);
    EXPECT_EQ(movie.Rate() / movie.Divisor(), 15u);
    EXPECT_EQ(movie.Length(), kFrames);
    std::vector<uint8_t> pixels;
    // Forward, backward (a seek) and the last frame.
    for (int n : {0, 1, 7, 3, 19, 0, 12}) {
        ASSERT_TRUE(movie.DecodeFrame(n, &pixels)) << n;
        ASSERT_EQ(pixels.size(), size_t(kW * kH * 4));
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[3], 255);
        size_t last = pixels.size() - 4;
        EXPECT_EQ(pixels[last], n * 10) << n;
        EXPECT_EQ(pixels[last + 1], 255 - n * 10) << n;
        EXPECT_EQ(pixels[last + 2], 128) << n;
        EXPECT_EQ(pixels[last + 3], 255) << n;
    }
    std::vector<uint8_t> kept = pixels;
    EXPECT_FALSE(movie.DecodeFrame(kFrames, &pixels));
    EXPECT_FALSE(movie.DecodeFrame(-1, &pixels));
    EXPECT_EQ(pixels, kept);
}

TEST(MovieFileTest, OpeningReportsTheFailingStep) {
    TempHome home;
    CMovieFile missing;
    EXPECT_EQ(missing.Open(home.Path("None.avi").c_str()), CMovieFile::FILE_FAILED);
    std::ofstream(home.Path("Text.avi")) << "not a movie";
    CMovieFile text;
    EXPECT_EQ(text.Open(home.Path("Text.avi").c_str()), CMovieFile::FILE_FAILED);
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(text.DecodeFrame(0, &pixels));
    CMovieFile none;
    EXPECT_FALSE(none.DecodeFrame(0, &pixels));
}

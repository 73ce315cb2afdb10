/*
 * Writes small movies into a temporary home, opens them with CMovieFile and compares the decoded
 * frames with MoviePixel, the same function the expected colours come from. The remaining tests
 * check which step Open names as failed, that DecodeFrame refuses when nothing was opened, and
 * that the frame rate keeps its fraction.
 */
#include "platform/MovieFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/MovieFixture.h"
#include "support/TempHome.h"

namespace {
constexpr int kW = 8, kH = 6, kFrames = 20;
}  // namespace

TEST(MovieFileTest, FrameNDecodesToKnownPixels) {
    TempHome home;
    std::string path = home.Path("Clip.avi");
    ASSERT_TRUE(WriteMovie(path, kW, kH, kFrames, 15));
    CMovieFile movie;
    ASSERT_EQ(movie.Open(path.c_str()), CMovieFile::OPENED);
    EXPECT_EQ(movie.Width(), kW);
    EXPECT_EQ(movie.Height(), kH);
    // The rate is a fraction. Whole-number division is good enough here because 15 has no
    // remainder.
    EXPECT_EQ(movie.Rate() / movie.Divisor(), 15u);
    EXPECT_DOUBLE_EQ(movie.FramesPerSecond(), 15.0);
    EXPECT_EQ(movie.Length(), kFrames);
    std::vector<uint8_t> pixels;
    // Forward, backward (a seek) and the last frame; rows come bottom first.
    for (int n : {0, 1, 7, 3, 19, 0, 12}) {
        ASSERT_TRUE(movie.DecodeFrame(n, &pixels)) << n;
        // Four bytes a pixel and no padding between rows: 8 * 6 * 4 = 192.
        ASSERT_EQ(pixels.size(), size_t(kW * kH * 4));
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                uint8_t bgr[3];
                MoviePixel(n, x, y, bgr);
                // Row y of the picture is stored at row kH - 1 - y. Pixel (2, 0) of the 8 by 6
                // frame is therefore at (5 * 8 + 2) * 4 = byte 168. The fourth byte is an opaque
                // alpha of 255.
                const uint8_t* p = &pixels[size_t((kH - 1 - y) * kW + x) * 4];
                ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{bgr[0], bgr[1], bgr[2], 255}))
                    << "frame " << n << " at " << x << ", " << y;
            }
        }
    }
    // Frames are numbered 0 to 19, so 20 and -1 are both just outside. A refused decode must leave
    // the caller's buffer as it was.
    std::vector<uint8_t> kept = pixels;
    EXPECT_FALSE(movie.DecodeFrame(kFrames, &pixels));
    EXPECT_FALSE(movie.DecodeFrame(-1, &pixels));
    EXPECT_EQ(pixels, kept);
}

TEST(MovieFileTest, OpeningReportsTheFailingStep) {
    TempHome home;
    CMovieFile missing;
    EXPECT_EQ(missing.Open(home.Path("None.avi").c_str()), CMovieFile::FILE_FAILED);
    // This file exists, so it fails by its content, but the result is the same as for a missing
    // one.
    std::ofstream(home.Path("Text.avi")) << "not a movie";
    CMovieFile text;
    EXPECT_EQ(text.Open(home.Path("Text.avi").c_str()), CMovieFile::FILE_FAILED);
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(text.DecodeFrame(0, &pixels));
    // Never opened at all: decoding has to return false without an Open before it.
    CMovieFile none;
    EXPECT_FALSE(none.DecodeFrame(0, &pixels));
    // A video stream without a single frame has no length to play.
    ASSERT_TRUE(WriteMovie(home.Path("Empty.avi"), 8, 6, 0, 15));
    CMovieFile empty;
    EXPECT_EQ(empty.Open(home.Path("Empty.avi").c_str()), CMovieFile::STREAM_FAILED);
}

// Movies are outside input: another container under the AVI name is not read,
// and a codec the game's movies do not use is not opened.
TEST(MovieFileTest, OnlyTheAviContainerAndTheGamesCodecsAreOpened) {
    TempHome home;
    struct {
        const char* name;
        const char* output;
        CMovieFile::EOpenResult result;
    } cases[] = {
        {"Png.avi", "-c:v png -pix_fmt rgb24", CMovieFile::OPENED},
        {"Mpeg4.avi", "-c:v mpeg4 -q:v 2", CMovieFile::OPENED},
        {"Jpeg.avi", "-c:v mjpeg -q:v 2", CMovieFile::DECODER_FAILED},
        {"Raw.avi", "-c:v rawvideo -pix_fmt bgr24", CMovieFile::DECODER_FAILED},
        {"Matroska.avi", "-c:v png -pix_fmt rgb24 -f matroska", CMovieFile::FILE_FAILED},
    };
    // A wrong container fails at the file step and a wrong codec at the decoder step. The Matroska
    // case holds png video, which the first case accepts, so its container alone is the reason for
    // the refusal.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteMovie(home.Path(c.name), 16, 16, 3, "15", MoviePixel, c.output)) << c.name;
        CMovieFile movie;
        EXPECT_EQ(movie.Open(home.Path(c.name).c_str()), c.result) << c.name;
        std::vector<uint8_t> pixels;
        // Frame 1 of the three decodes exactly when the opening succeeded.
        EXPECT_EQ(movie.DecodeFrame(1, &pixels), c.result == CMovieFile::OPENED) << c.name;
    }
}

TEST(MovieFileTest, TheRateIsARealNumber) {
    TempHome home;
    ASSERT_TRUE(WriteMovie(home.Path("Ntsc.avi"), 8, 6, 3, "30000/1001"));
    CMovieFile movie;
    ASSERT_EQ(movie.Open(home.Path("Ntsc.avi").c_str()), CMovieFile::OPENED);
    // 30000 / 1001 is about 29.97003. Dividing as whole numbers would give 29 and miss the
    // tolerance.
    EXPECT_NEAR(movie.FramesPerSecond(), 29.97, 0.001);
}

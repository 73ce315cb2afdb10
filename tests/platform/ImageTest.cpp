/*
 * Checks decoding of picture files into RGBA bytes, refusal of damaged or oversized data, resizing
 * and mip counts. The fixture has ImageMagick write three source pictures once for the suite; its
 * tests derive variants with Make() and compare one pixel per quadrant. The refusal tests cut or
 * alter good files, or build a bare PNG header by hand, so size checks can be tried without pixel
 * data. The resize and mip tests work on memory alone.
 */
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Rgba {
    int r, g, b, a;
};

// Pictures written by ImageMagick in the formats and depths other programs
// produce: a 16 x 16 square of four 8 x 8 quadrants.
class ImageFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("vortizen-image-" + std::to_string(::getpid()));
        fs::create_directories(root);
        ASSERT_EQ(
            Run("-size 8x8 xc:#FF0000 xc:#00FF00 +append \\( -size 8x8 xc:#0000FF xc:#FFFFFF +append \\) "
                "-append " +
                Q("colour.png")),
            0)
            << "ImageMagick (convert) is needed";
        ASSERT_EQ(
            Run("-size 8x8 xc:#000000 xc:#555555 +append \\( -size 8x8 xc:#AAAAAA xc:#FFFFFF +append \\) "
                "-append -colorspace Gray " +
                Q("grey.png")),
            0);
        // The last two digits are alpha: 80, FF, 00 and 40 give the 128, 255, 0 and 64 expected
        // below.
        ASSERT_EQ(Run("-size 8x8 xc:#FF000080 xc:#00FF00FF +append \\( -size 8x8 xc:#0000FF00 xc:#FFFFFF40 "
                      "+append \\) -append " +
                      Q("alpha.png")),
                  0);
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static std::string Q(const std::string& name) { return "'" + (root / name).string() + "'"; }
    static int Run(const std::string& args) {
        return std::system(("convert " + args + " >/dev/null 2>&1").c_str());
    }
    // Converts a source picture with the options into the output name (with
    // ImageMagick's format prefix, e.g. "png8:x.png").
    static std::string Make(const char* source, const std::string& options, const std::string& output) {
        // Without a colon find() gives npos, and npos + 1 wraps to 0, so the whole output is the
        // name.
        std::string name = output.substr(output.find(':') + 1);
        // The prefix has to stay in front of the full path: png8:x.png becomes png8:, the folder,
        // then x.png. The path returned leaves it out.
        std::string target = output.find(':') != std::string::npos
                                 ? output.substr(0, output.find(':') + 1) + (root / name).string()
                                 : (root / name).string();
        EXPECT_EQ(Run(Q(source) + " " + options + " '" + target + "'"), 0) << output;
        return (root / name).string();
    }
    static Rgba At(const SImage& img, int x, int y) {
        // Rows are packed top-down without padding at 4 bytes a pixel: (12, 4) in a 16 wide
        // picture starts at byte (4 x 16 + 12) x 4 = 304.
        const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static void ExpectQuadrants(const SImage& img, const Rgba (&want)[4], int tolerance,
                                const std::string& what) {
        // The size has to be right before At() indexes the pixels, as it checks no bounds.
        ASSERT_EQ(img.width, 16) << what;
        ASSERT_EQ(img.height, 16) << what;
        ASSERT_EQ(img.rgba.size(), 16u * 16u * 4u) << what;
        // Points well inside the quadrants, away from the edges where JPEG smears neighbouring
        // colours.
        const int xy[4][2] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
        for (int q = 0; q < 4; ++q) {
            Rgba got = At(img, xy[q][0], xy[q][1]);
            EXPECT_NEAR(got.r, want[q].r, tolerance) << what << " quadrant " << q;
            EXPECT_NEAR(got.g, want[q].g, tolerance) << what << " quadrant " << q;
            EXPECT_NEAR(got.b, want[q].b, tolerance) << what << " quadrant " << q;
            EXPECT_NEAR(got.a, want[q].a, tolerance) << what << " quadrant " << q;
        }
    }
    static fs::path root;
};
fs::path ImageFiles::root;

TEST_F(ImageFiles, EveryFormatAndDepthDecodesToRgba) {
    const Rgba colour[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // 55 and AA in hexadecimal are 85 and 170, levels that 2 bits can hold exactly.
    const Rgba grey[4] = {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}};
    const Rgba alpha[4] = {{255, 0, 0, 128}, {0, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 64}};
    struct Case {
        const char* source;
        const char* options;
        const char* output;
        // A pointer to the whole array keeps its length of 4, which ExpectQuadrants() requires in
        // its reference parameter.
        const Rgba (*want)[4];
        // Largest difference allowed per channel: 0 or 1 for the lossless formats, more for JPEG.
        int tolerance;
    } cases[] = {
        {"colour.png", "", "png24:c24.png", &colour, 0},
        {"colour.png", "-depth 16", "png48:c48.png", &colour, 0},
        {"colour.png", "-type Palette", "png8:cpal.png", &colour, 0},
        {"grey.png", "-type Grayscale -depth 8", "g8.png", &grey, 1},
        {"grey.png", "-type Grayscale -depth 16", "g16.png", &grey, 1},
        {"grey.png", "-type Grayscale -depth 2", "g2.png", &grey, 1},
        {"alpha.png", "", "png32:a32.png", &alpha, 0},
        {"alpha.png", "-depth 16", "png64:a64.png", &alpha, 1},
        {"colour.png", "-quality 95", "c.jpg", &colour, 16},
        {"grey.png", "-type Grayscale -quality 95", "g.jpg", &grey, 8},
        {"colour.png", "-interlace JPEG -quality 95", "progressive.jpg", &colour, 16},
        {"colour.png", "", "bmp3:c24.bmp", &colour, 0},
        {"colour.png", "-type Palette", "bmp3:cpal.bmp", &colour, 0},
        {"alpha.png", "-type TrueColorAlpha", "bmp:a32.bmp", &alpha, 0},
        // TGA rows run top-down or bottom-up as the header's origin bit says. (Left
        // to itself, ImageMagick marks a PNG's rows bottom-up without reordering
        // them, so the origin is given.)
        {"colour.png", "-orient TopLeft -compress None", "c24.tga", &colour, 0},
        {"colour.png", "-flip -orient BottomLeft -compress None", "c24up.tga", &colour, 0},
        {"colour.png", "-orient TopLeft -compress RLE", "crle.tga", &colour, 0},
        {"alpha.png", "-flip -orient BottomLeft -compress None", "a32.tga", &alpha, 0},
        {"grey.png", "-type Grayscale -orient TopLeft -compress None", "g8.tga", &grey, 1},
    };
    for (const Case& c : cases) {
        std::string path = Make(c.source, c.options, c.output);
        int w = 0, h = 0;
        EXPECT_TRUE(GetImageInfoFromFile(path.c_str(), &w, &h)) << c.output;
        EXPECT_EQ(w, 16) << c.output;
        SImage img;
        std::string error;
        ASSERT_TRUE(LoadImageFile(path.c_str(), &img, &error)) << c.output << ": " << error;
        ExpectQuadrants(img, *c.want, c.tolerance, c.output);
    }
}

TEST_F(ImageFiles, BrokenDataIsRefusedWithAReason) {
    std::string path = Make("colour.png", "", "png24:whole.png");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 60u);

    SImage img;
    // A stale width, to show that a failed decode resets the image.
    img.width = 3;
    std::string error;
    // The signature and the IHDR chunk take 33 bytes, so the cut falls after a complete header.
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 50);
    EXPECT_FALSE(DecodeImage(truncated.data(), truncated.size(), &img, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.rgba.empty());

    // A JPEG Huffman table claiming more than 256 symbols is refused before decoding.
    std::string jpeg = Make("colour.png", "-quality 90", "huff.jpg");
    std::ifstream jin(jpeg, std::ios::binary);
    std::vector<uint8_t> j((std::istreambuf_iterator<char>(jin)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    ASSERT_TRUE(GetImageInfo(j.data(), j.size(), &w, &h));
    size_t dht = 0;
    // 0 can stand for not found because a JPEG starts with its FF D8 marker.
    for (size_t i = 0; i + 1 < j.size() && !dht; ++i)
        if (j[i] == 0xFF && j[i + 1] == 0xC4) dht = i;
    ASSERT_GT(dht, 0u);
    std::vector<uint8_t> original = j;
    // The 16 code counts follow the marker, the length and the table id, 5 bytes in. Setting each
    // to 32 claims 512 symbols.
    for (size_t i = 0; i < 16; ++i) j[dht + 5 + i] = 0x20;
    EXPECT_FALSE(GetImageInfo(j.data(), j.size(), &w, &h));
    EXPECT_FALSE(DecodeImage(j.data(), j.size(), &img, &error));
    // So is a scan that names a Huffman table no segment defined.
    j = original;
    size_t sos = 0;
    for (size_t i = 0; i + 1 < j.size() && !sos; ++i)
        if (j[i] == 0xFF && j[i + 1] == 0xDA) sos = i;
    ASSERT_GT(sos, 0u);
    // From the start of the segment: 2 bytes of marker, 2 of length, the component count, the
    // component id, then this byte, with DC in the high half and AC in the low.
    j[sos + 6] = 0x33;  // the first component's tables: DC 3, AC 3
    EXPECT_FALSE(DecodeImage(j.data(), j.size(), &img, &error));
    // The unaltered bytes still decode, so the refusals above come from the edits.
    EXPECT_TRUE(DecodeImage(original.data(), original.size(), &img, &error));

    // A PNG data chunk announcing more bytes than the file holds is refused
    // before the decoder sizes a buffer for it.
    std::vector<uint8_t> huge = bytes;
    // Starts at 4 because the chunk's length sits in the 4 bytes before its type.
    for (size_t i = 4; i + 4 <= huge.size(); ++i)
        if (std::memcmp(&huge[i], "IDAT", 4) == 0) {
            // Big-endian 7FFFFFFF, which is 2147483647 bytes.
            huge[i - 4] = 0x7F, huge[i - 3] = huge[i - 2] = huge[i - 1] = 0xFF;
            break;
        }
    EXPECT_FALSE(GetImageInfo(huge.data(), huge.size(), &w, &h));
    EXPECT_FALSE(DecodeImage(huge.data(), huge.size(), &img, &error));

    const uint8_t text[] = "not a picture at all";
    EXPECT_FALSE(DecodeImage(text, sizeof text, &img, nullptr));
    EXPECT_FALSE(DecodeImage(nullptr, 0, &img, nullptr));
    EXPECT_FALSE(LoadImageFile((root / "missing.png").string().c_str(), &img, &error));
    EXPECT_FALSE(GetImageInfoFromFile((root / "missing.png").string().c_str(), nullptr, nullptr));
}

// A PNG header announcing 10000 x 10000 pixels is refused before decoding.
TEST(Image, HugeHeaderIsRefused) {
    // 27 10 in hexadecimal is 10000. Each side is within 16384, but 100,000,000 pixels exceed the
    // 67,108,864 of 8192 x 8192.
    std::vector<uint8_t> png = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0,
                                13,   'I',  'H', 'D', 'R',  0,    0,    0x27, 0x10, 0, 0,
                                0x27, 0x10, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    int w = 0, h = 0;
    EXPECT_FALSE(GetImageInfo(png.data(), png.size(), &w, &h));
    SImage img;
    std::string error;
    EXPECT_FALSE(DecodeImage(png.data(), png.size(), &img, &error));
    EXPECT_FALSE(error.empty());
}

// The size limits at their exact edges: 16384 on a side, 8192 x 8192 pixels in all.
TEST(Image, SizeLimitsHoldAtTheirEdges) {
    auto header = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        // PNG stores sizes high byte first, so 16384 goes in as 00 00 40 00.
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(v >> shift));
        // Bit depth 8, colour type 6 (RGBA), three zero method bytes, then zeros in place of the
        // CRC, which the accepted cases show GetImageInfo() doesn't insist on.
        for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) png.push_back(b);
        return png;
    };
    // 16384 x 4096 equals 8192 x 8192 exactly; one more row or column goes over. A zero side is
    // refused as well.
    struct Case {
        uint32_t w, h;
        bool accepted;
    } cases[] = {
        {16384, 4096, true},  {4096, 16384, true},  {8192, 8192, true},  {16384, 1, true},
        {16385, 1, false},    {1, 16385, false},    {16384, 4097, false}, {8193, 8192, false},
        {0, 16, false},       {16, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> png = header(c.w, c.h);
        int w = 0, h = 0;
        EXPECT_EQ(GetImageInfo(png.data(), png.size(), &w, &h), c.accepted) << c.w << " x " << c.h;
        if (c.accepted) {
            EXPECT_EQ(w, int(c.w));
            EXPECT_EQ(h, int(c.h));
        }
    }
}

TEST(Image, ResizeFiltersAndKeepsSize) {
    SImage src;
    src.width = 4;
    src.height = 2;
    // Left half black, right half white, opaque.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t v = x < 2 ? 0 : 255;
            src.rgba.insert(src.rgba.end(), {v, v, v, 255});
        }
    // Each result pixel covers one 2 x 2 half. The bounds are loose so a filter may draw in some
    // of the other half.
    SImage half = ResizeImage(src, 2, 1);
    ASSERT_EQ(half.rgba.size(), 8u);
    EXPECT_LT(half.rgba[0], 64);
    EXPECT_GT(half.rgba[4], 191);
    EXPECT_EQ(half.rgba[3], 255);

    SImage one = ResizeImage(src, 0, -5);  // sides below 1 become 1
    ASSERT_EQ(one.width, 1);
    ASSERT_EQ(one.height, 1);
    // Half the pixels are 0 and half 255, so the mean is 127.5.
    EXPECT_NEAR(one.rgba[0], 128, 1);

    // At an unchanged size no filter may blur the pixels.
    SImage same = ResizeImage(src, 4, 2);
    EXPECT_EQ(same.rgba, src.rgba);
}

// One level per halving down to 1 x 1, ruled by the longer side: 300, 150, 75, 37, 18, 9, 4, 2, 1
// makes 9.
TEST(Image, MipLevelCount) {
    struct Case {
        int w, h, levels;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {256, 64, 9}, {300, 5, 9}, {1, 1024, 11}};
    for (auto& c : cases) EXPECT_EQ(MipLevelCount(c.w, c.h), c.levels) << c.w << "x" << c.h;
}

}  // namespace

// The board's data files: the tile picture the board's geometry rests on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file unchanged in binary mode. A file that cannot be opened gives an empty
// vector, which the size check in the test catches.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Highest byte first, as PNG stores its numbers. The caller must make sure that at + 3 is inside
// the buffer.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

}  // namespace

TEST(BoardData, EmptyTilePictureIsARegularFlatToppedHexagon) {
    std::vector<uint8_t> png = ReadFile(std::string(VORTIZEN_DATA_DIR) + "/Sprites/EmptyHexNode.png");
    ASSERT_GE(png.size(), 24u) << "build/data/Sprites/EmptyHexNode.png missing";
    ASSERT_EQ(png[1], 'P');
    // The PNG header holds width at byte 16 and height at 20, hence the 24-byte minimum. A
    // flat-topped regular hexagon with side s is 2s wide and sqrt(3)s high, a ratio of about
    // 1.1547.
    float w = float(BigEndian32(png, 16)), h = float(BigEndian32(png, 20));
    EXPECT_NEAR(w / h, 2.0f / std::sqrt(3.0f), 2e-4f);
    std::vector<uint8_t> spr = ReadFile(std::string(VORTIZEN_DATA_DIR) + "/Sprites/EmptyHexNode.spr");
    std::string text(spr.begin(), spr.end());
    EXPECT_NE(text.find("Columns=\"1\""), std::string::npos);
    EXPECT_NE(text.find("Rows=\"1\""), std::string::npos);
    EXPECT_NE(text.find("TextureFilename=\"EmptyHexNode.png\""), std::string::npos);
}

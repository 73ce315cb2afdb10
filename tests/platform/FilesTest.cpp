/*
 * Checks that paths written with backslashes and in the wrong case find the real files, and that
 * unsafe relative paths are refused. The fixture builds a small mixed-case tree under the temp
 * folder for each test and deletes it afterwards; the path table touches no files.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vortizen-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(root / "Textures" / "GUI");
        std::ofstream(root / "Textures" / "GUI" / "Button.png") << "png";
    }
    void TearDown() override { fs::remove_all(root); }
    // Joined as plain text so that the slashes in rel reach the code under test unchanged.
    std::string P(const char* rel) { return root.string() + "/" + rel; }
    fs::path root;
};

TEST_F(FilesTest, BackslashesAndCaseAreResolved) {
    EXPECT_EQ(NativePath(P("textures\\gui\\BUTTON.PNG").c_str()), P("Textures/GUI/Button.png"));
    EXPECT_TRUE(PathExists(P("TEXTURES\\Gui\\button.png").c_str()));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(P("textures\\gui\\button.png").c_str(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "png");
}

TEST_F(FilesTest, MissingComponentsStayAsWritten) {
    EXPECT_EQ(NativePath(P("textures\\Nope\\x.png").c_str()), P("Textures/Nope/x.png"));
    EXPECT_FALSE(PathExists(P("Textures\\Nope\\x.png").c_str()));
    // The leftover byte shows that a failed read empties the vector.
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(ReadWholeFile(P("nope.bin").c_str(), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FilesTest, CreateFolderMakesParents) {
    EXPECT_TRUE(CreateFolder(P("Logs\\Deep\\Er").c_str()));
    EXPECT_TRUE(IsFolder(P("Logs/Deep/Er").c_str()));
    // A folder that already exists counts as success.
    EXPECT_TRUE(CreateFolder(P("Logs").c_str()));
}

// Dots are refused only as a whole component: ..a passes, while a/../b fails although it would
// stay inside.
TEST(SafeRelativePath, Table) {
    struct Case { const char* path; bool safe; } cases[] = {
        {"News.txt", true}, {"Textures\\a.png", true}, {"a/b/c", true}, {"..a", true},
        {"", false}, {"/etc/passwd", false}, {"\\x", false}, {"C:\\x", false}, {"a:b", false},
        {"..", false}, {"a\\..\\..\\b", false}, {"a/../b", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
    EXPECT_FALSE(IsSafeRelativePath(nullptr));
}

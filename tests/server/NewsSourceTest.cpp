/*
 * Tests the way of a news text from its file to the client. FormatNews turns each line end into
 * two characters, a backslash and an n, and NewsTooLong judges that formatted text. CNewsSource
 * refuses a text that does not fit: Load fails, while Poll keeps the last good text. When the file
 * is gone, Poll goes back to the default news.
 */
#include "server/NewsSource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/online/Protocol.h"

TEST(News, LinesEndWithTheClientsLineEnd) {
    struct Case {
        const char* raw;
        const char* formatted;
    };
    // A backslash in the text becomes a slash, so it cannot be taken for part of a line end. A
    // missing last line end is added, and white space alone gives an empty text.
    const Case cases[] = {
        {"First\nSecond\n", "First\\nSecond\\n"},
        {"First\nSecond", "First\\nSecond\\n"},
        {"Windows\r\nlines\r\n", "Windows\\nlines\\n"},
        {"a\\b\tc", "a/b c\\n"},
        {"\n\nText", "\\n\\nText\\n"},
        {"", ""},
        {"  \n\t\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNews(c.raw), c.formatted) << c.raw;
}

TEST(News, OnlyWhatTheClientShowsFits) {
    // Formatting adds 2 characters to each line, so the result has n * (width + 2) characters: 4
    // lines of 62 make 256.
    auto lines = [](int n, size_t width) {
        std::string raw;
        for (int i = 0; i < n; ++i) raw += std::string(width, 'a' + static_cast<char>(i)) + "\n";
        return FormatNews(raw);
    };
    struct Case {
        std::string formatted;
        bool fits;
    };
    const Case cases[] = {
        {lines(8, 10), true},
        {lines(9, 1), false},
        {lines(1, MAX_NEWS_TEXT - 2), true},  // one line filling the frame
        {lines(1, MAX_NEWS_TEXT - 1), false},
        {lines(4, 61), true},  // 4 * 63 = 252
        {lines(4, 62), false},
        {DefaultNews(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsTooLong(c.formatted).empty(), c.fits) << c.formatted;
        if (c.fits) {
            EXPECT_TRUE(SPacketNews(c.formatted).Fits()) << c.formatted;
        }
    }
    EXPECT_NE(NewsTooLong(lines(9, 1)).find("9 lines"), std::string::npos);
}

TEST(News, AFileTooLongIsRefusedAtStartAndKeepsTheOldNewsWhenItChanges) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vortizen-news-test-" + std::to_string(getpid()) + ".txt");
    auto write = [&](const std::string& text) {
        // The temporary stream is closed at the end of this statement, so no late write replaces
        // the time stamp set next.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        // The change is seen by its time stamp and size: make it distinct.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
    };
    const std::string nine = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
    write(nine);
    CNewsSource tooLong(path.string());
    std::string error;
    EXPECT_FALSE(tooLong.Load(error));
    EXPECT_NE(error.find("9 lines"), std::string::npos) << error;

    write("Old news\n");
    CNewsSource news(path.string());
    ASSERT_TRUE(news.Load(error)) << error;
    EXPECT_EQ(news.Get(), "Old news\\n");
    EXPECT_FALSE(news.Poll());
    write(nine);
    // A refused text gives false as well, so the caller hears of a change only when Get() has a
    // new text.
    EXPECT_FALSE(news.Poll());
    EXPECT_EQ(news.Get(), "Old news\\n");
    write("Fresh news\n");
    EXPECT_TRUE(news.Poll());
    EXPECT_EQ(news.Get(), "Fresh news\\n");
    std::filesystem::remove(path);
    EXPECT_TRUE(news.Poll());
    EXPECT_EQ(news.Get(), DefaultNews());
}

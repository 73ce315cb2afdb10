#include "server/NewsSource.h"

#include <gtest/gtest.h>

#include "game/online/Protocol.h"

TEST(News, LinesEndWithTheClientsLineEnd) {
    struct Case {
        const char* raw;
        const char* formatted;
    };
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

TEST(News, KeepsWholeLinesThatFitOneFrame) {
    std::string raw;
    for (int i = 0; i < 40; ++i) raw += "Line number " + std::to_string(i) + "\n";
    std::string news = FormatNews(raw);
    EXPECT_TRUE(SPacketNews(news).Fits());
    EXPECT_GT(news.size(), 200u);
    EXPECT_EQ(news.substr(news.size() - 2), "\\n");
    EXPECT_EQ(news.find("Line number 0\\nLine number 1\\n"), 0u);

    std::string longLine = FormatNews(std::string(400, 'x'));
    EXPECT_TRUE(SPacketNews(longLine).Fits());
    EXPECT_EQ(longLine.substr(longLine.size() - 2), "\\n");
    EXPECT_FALSE(DefaultNews().empty());
    EXPECT_EQ(DefaultNews().substr(DefaultNews().size() - 2), "\\n");
}

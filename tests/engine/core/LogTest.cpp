/*
 * Checks the in-memory log, the XML file written from it, and the message boxes that report errors
 * or are held back in full screen. LogMessage() adds entries, GetLogEntries() reads them back, and
 * WriteLog() turns them into the file and, if there are errors, one box. ShowMessageBox() depends
 * on Windowed and on whether a device exists, and may itself add a log entry. Status text and the
 * profile report are covered at the end.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "support/TempHome.h"

namespace {

// The log, the box record, Windowed and the box policy are global and outlast a test, so they are
// set to a known state before each test and the overrides are undone after it.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLog();
        ClearBoxRecord();
        Windowed = 1;
        OverrideDeviceExistsForBoxes(0);
        SetBoxPolicy([](const SBoxRecord& b) { return DefaultBoxAnswer(b.type); });
    }
    void TearDown() override {
        SetBoxPolicy({});
        Windowed = 1;
        OverrideDeviceExistsForBoxes(-1);
        ClearLog();
    }
};

// Six calls leave five entries: only the exact repeat of an error is dropped. The comparison is
// case-sensitive, generic entries may repeat, and null text is stored as an empty string.
TEST_F(LogTest, ErrorsAreLoggedOnce) {
    LogMessage("Disk on fire", LOG_ERROR);
    LogMessage("Disk on fire", LOG_ERROR);
    LogMessage("disk on fire", LOG_ERROR);
    LogMessage("Disk on fire", LOG_GENERIC);
    LogMessage("Disk on fire", LOG_GENERIC);
    LogMessage(nullptr, LOG_TEXTURE);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].category, LOG_ERROR);
    EXPECT_EQ(log[1].text, "disk on fire");
    EXPECT_EQ(log[2].category, LOG_GENERIC);
    EXPECT_EQ(log[3].category, LOG_GENERIC);
    EXPECT_EQ(log[4].text, "");
}

// The 200th entry triggers the removal of the oldest 100. With 399 appends this happens at the
// 200th and the 300th, leaving 200 to 299 plus 99 more, which makes 199 entries starting at 200.
TEST_F(LogTest, TrimsTheOldestHundredAtTwoHundred) {
    struct Case {
        int appends;
        size_t kept;
        int first;
    } cases[] = {{199, 199, 0}, {200, 100, 100}, {250, 150, 100}, {399, 199, 200}};
    for (const Case& c : cases) {
        ClearLog();
        for (int i = 0; i < c.appends; ++i) LogMessage(std::to_string(i).c_str(), LOG_GENERIC);
        auto log = GetLogEntries();
        ASSERT_EQ(log.size(), c.kept) << c.appends;
        EXPECT_EQ(log.front().text, std::to_string(c.first)) << c.appends;
        EXPECT_EQ(log.back().text, std::to_string(c.appends - 1));
    }
}

TEST_F(LogTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 40; ++i)
                LogMessage(("t" + std::to_string(t) + "-" + std::to_string(i)).c_str(), LOG_GENERIC);
        });
    for (auto& th : threads) th.join();
    // Four threads of 40 entries stay below the trimming limit of 200, so a lower count could only
    // mean a lost entry.
    EXPECT_EQ(GetLogEntries().size(), 160u);
}

TEST_F(LogTest, WritesTheLogFileGroupedByCategory) {
    TempHome home;
    LogMessage("first error", LOG_ERROR);
    LogMessage("hello", LOG_GENERIC);
    LogMessage("second <error> & more", LOG_ERROR);
    LogMessage("Textures\\Missing.png", LOG_TEXTURE);
    WriteLog();
    // The file groups entries by category, so the generic one comes before the errors although it
    // was logged later. Within a category the logging order stays. Markup characters are escaped
    // here but appear as typed in the box.
    EXPECT_EQ(home.Read("work/Logs/Log.log"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<LogEntries>\r\n"
              "  <Generic>hello</Generic>\r\n"
              "  <Error>first error</Error>\r\n"
              "  <Error>second &lt;error&gt; &amp; more</Error>\r\n"
              "  <Texture>Textures\\Missing.png</Texture>\r\n"
              "</LogEntries>");
    auto boxes = GetBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error(s) Logged.");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING);
    EXPECT_EQ(boxes[0].text,
              "Hey You! Stop!\nFix these errors so Dorrin doesn't have to.\nThey are also saved in "
              "Logs\\Log.Log.\n\n"
              "first error\nsecond <error> & more\n");
}

TEST_F(LogTest, NoErrorsNoBoxAndAnOldLogIsReplaced) {
    TempHome home;
    home.Write("work/Logs/Log.log", "old old old old old old old old old old old old old old old");
    LogMessage("only notes", LOG_NETWORKING);
    WriteLog();
    // Comparing the whole content shows that the old text is replaced and not appended to.
    EXPECT_EQ(home.Read("work/Logs/Log.log"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<LogEntries>\r\n"
              "  <Networking>only notes</Networking>\r\n</LogEntries>");
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(LogTest, FullScreenShowsNoBoxes) {
    TempHome home;
    // A box in full screen is not shown or recorded, and the caller gets IDIGNORE. Once a device
    // exists, the suppression is also logged as an error.
    Windowed = 0;
    // Before the device exists nothing is logged either.
    EXPECT_EQ(ShowMessageBox(MB_YESNO, "Question?", nullptr, "Caption"), IDIGNORE);
    EXPECT_TRUE(GetLogEntries().empty());

    OverrideDeviceExistsForBoxes(1);
    EXPECT_EQ(ShowMessageBox(MB_OK, "Text", nullptr, nullptr), IDIGNORE);
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "A GDI dialog was suppressed because of fullscreen mode (MessageBox). Text ");
    EXPECT_EQ(log[0].category, LOG_ERROR);

    // At exit the file is written; the errors box, suppressed, logs from inside
    // WriteLog on the thread that holds the log.
    WriteLog();
    EXPECT_NE(home.Read("work/Logs/Log.log").find("<Error>A GDI dialog"), std::string::npos);
    EXPECT_TRUE(GetBoxRecord().empty());
    // The second entry is the suppressed errors box. Its text differs from the first suppression,
    // so it is not dropped as a repeated error.
    EXPECT_EQ(GetLogEntries().size(), 2u);

    Windowed = 1;
    // In a window the policy picks the default button, which MB_DEFBUTTON2 makes "No".
    EXPECT_EQ(ShowMessageBox(MB_YESNO | MB_DEFBUTTON2, "Question?", nullptr, "Caption"), IDNO);
    EXPECT_EQ(GetBoxRecord().size(), 1u);
}

TEST_F(LogTest, StatusTextAndProfileReport) {
    SetStatusText("Connected");
    EXPECT_EQ(GetStatusText(), "Connected");
    SetStatusText(nullptr);
    EXPECT_EQ(GetStatusText(), "");

    // With 1000 ticks a second, 3000 ticks are 3.00 seconds, and 3000 of 4000 ticks in total are
    // 75 percent. An empty record list writes nothing, so no share of a zero total is computed.
    CounterFrequency = 1000;
    WriteProfileReport();
    EXPECT_TRUE(GetLogEntries().empty());
    ProfileRecords = {{"Render", 10, 3000}, {"Move", 4, 1000}};
    WriteProfileReport();
    // The records and the frequency are globals, so they are put back for the tests that follow.
    ProfileRecords.clear();
    CounterFrequency = 0;
    auto log = GetLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "Render Visits:10  Time:3.00 Seconds  PctOfTime:75.00");
    EXPECT_EQ(log[1].text, "Move Visits:4  Time:1.00 Seconds  PctOfTime:25.00");
    EXPECT_EQ(log[1].category, LOG_PROFILE);
}

}  // namespace

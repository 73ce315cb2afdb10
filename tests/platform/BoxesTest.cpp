/*
 * Checks which button answers a message box when nobody is there to click, and what is recorded
 * about it. The answer comes from a policy callback, an environment variable or the box's default
 * button. The record and the policy outlast a single test, so tests clear the record first and
 * remove their policy afterwards. A box raised on a worker is handed to the thread that called
 * SetBoxMainThread(), which must keep calling ServeBoxRequests().
 */
#include "platform/Boxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/TempHome.h"

namespace {

TEST(Boxes, DefaultButtonAnswersWithoutADisplay) {
    struct Case {
        uint32_t type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONWARNING, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first answers
    };
    ClearBoxRecord();
    for (const Case& c : cases) EXPECT_EQ(PlatformMessageBox(c.type, "text", "caption"), c.answer) << c.type;
    auto record = GetBoxRecord();
    ASSERT_EQ(record.size(), std::size(cases));
    EXPECT_EQ(record[2].answer, IDCANCEL);
    EXPECT_EQ(record[2].type, MB_OKCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(record[2].caption, "caption");
}

TEST(Boxes, PolicyAndEnvironmentChooseTheAnswer) {
    ClearBoxRecord();
    SetBoxPolicy([](const SBoxRecord& b) { return b.caption == "Q" ? IDNO : IDOK; });
    EXPECT_EQ(PlatformMessageBox(MB_YESNO, "?", "Q"), IDNO);
    // Without a policy the environment decides the boxes below.
    SetBoxPolicy({});

    TempHome home;
    std::string recordFile = home.Path("boxes.txt");
    setenv("VORTIZEN_BOX_RECORD", recordFile.c_str(), 1);
    setenv("VORTIZEN_BOX_ANSWER", "no", 1);
    EXPECT_EQ(PlatformMessageBox(MB_YESNO, "line one\nline\ttwo \\", "Cap"), IDNO);
    // An answer the box has no button for gives way to its default.
    EXPECT_EQ(PlatformMessageBox(MB_OKCANCEL, "x", nullptr), IDOK);
    setenv("VORTIZEN_BOX_ANSWER", "2", 1);
    EXPECT_EQ(PlatformMessageBox(MB_OKCANCEL, "x", "y"), IDCANCEL);
    unsetenv("VORTIZEN_BOX_ANSWER");
    unsetenv("VORTIZEN_BOX_RECORD");

    // Each line holds answer, type, caption and text between tabs, with newline, tab and backslash
    // escaped in the text; the null caption is an empty field.
    EXPECT_EQ(home.Read("boxes.txt"), "7\t4\tCap\tline one\\nline\\ttwo \\\\\n1\t1\t\tx\n2\t1\ty\tx\n");
    auto record = GetBoxRecord();
    // The first box came before the record file was named, so memory holds four records and the
    // file three.
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0].answer, IDNO);
    EXPECT_EQ(record[1].text, "line one\nline\ttwo \\");
}

// A worker's box is shown by the main thread while the worker waits for its answer.
TEST(Boxes, WorkerBoxIsShownOnTheMainThread) {
    ClearBoxRecord();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id shownOn;
    SetBoxPolicy([&](const SBoxRecord&) {
        shownOn = std::this_thread::get_id();
        return IDNO;
    });
    SetBoxMainThread();
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = PlatformMessageBox(MB_YESNO, "from the worker", "W"); });
    // 0 means no answer yet, as IDNO isn't 0. Joining here without serving would deadlock, since
    // the worker waits for this thread.
    while (answer == 0) {
        ServeBoxRequests();
        std::this_thread::yield();
    }
    worker.join();
    SetBoxMainThread(false);
    // The policy refers to locals of this test, so it must go before they do.
    SetBoxPolicy({});
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shownOn, main);
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].text, "from the worker");
    ServeBoxRequests();  // nothing waiting: returns
}

}  // namespace

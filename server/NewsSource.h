#pragma once
// The news text the server sends after a version check and on request.

#include <cstdint>
#include <mutex>
#include <string>

// What the client shows of the news: this many lines, and one frame carries at
// most MAX_NEWS_TEXT bytes of it (below the 256 characters the client would draw).
constexpr size_t MAX_NEWS_LINES = 8;
constexpr size_t MAX_NEWS_TEXT = 252;

// The news as the client reads it: each line of `raw` (LF or CR LF) followed by
// a backslash and 'n'. A backslash inside a line would end it early on the
// client, so it becomes '/'; other control characters become spaces. Text
// without any printable character gives "".
std::string FormatNews(const std::string& raw);

// Empty when the formatted news fits what the client shows; otherwise why not
// ("9 lines; at most 8 are shown").
std::string NewsTooLong(const std::string& formatted);

// The news shown when no file is configured or the file is missing or empty.
const std::string& DefaultNews();

// The operator's news file. Load and Poll read the file (the server's watcher
// thread); Get only copies the text, so the network threads never touch the disk.
class CNewsSource {
public:
    explicit CNewsSource(std::string path);
    // Reads the file once. False with `error` set when its news does not fit.
    bool Load(std::string& error);
    // Reads the file again when it changed; true when the news text changed. A
    // changed file whose news does not fit keeps the old news (logged).
    bool Poll();
    // The formatted news; the default news while the file is missing or empty. Any thread.
    std::string Get();

private:
    // The news of the file as it is now: "" with `error` set when it does not fit.
    std::string Read(std::string& error);

    std::string m_Path;
    int64_t m_Stamp = -1;  // Load and Poll only
    bool m_Warned = false;
    std::mutex m_Mutex;
    std::string m_Text;
};

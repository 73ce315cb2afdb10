#pragma once
// The news text the server sends after a version check and on request.

#include <cstdint>
#include <mutex>
#include <string>

// The news as the client reads it: each line of `raw` (LF or CR LF) followed by
// a backslash and 'n'. A backslash inside a line would end it early on the
// client, so it becomes '/'; other control characters become spaces. Whole lines
// are kept while they fit one frame; a first line too long for it is cut. Text
// without any printable character gives "".
std::string FormatNews(const std::string& raw);

// The news shown when no file is configured or the file cannot be read.
const std::string& DefaultNews();

// The operator's news file, read again when it changes. Any thread.
class CNewsSource {
public:
    explicit CNewsSource(std::string path);
    // The formatted news; the default news while the file is missing or empty.
    std::string Get();
    // True (once per change) when the file changed since the last call; the first call only records.
    bool Changed();

private:
    void Refresh();

    std::string m_Path;
    std::mutex m_Mutex;
    int64_t m_Stamp = -1;
    int64_t m_SeenStamp = -2;
    std::string m_Text;
    bool m_Warned = false;
};

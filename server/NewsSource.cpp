/*
 * Turns the operator's text file into the one-line form the client reads and keeps the current
 * version in memory. Load and Poll take the file through Read, which formats it, measures it and
 * falls back to the default news. They hold the mutex just to compare and swap m_Text, so Get
 * never waits for the disk.
 */
#include "server/NewsSource.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "game/online/Protocol.h"
#include "server/ServerLog.h"

namespace {

static_assert(MAX_NEWS_TEXT == MAX_FRAME_LENGTH - FRAME_HEADER_SIZE - 1, "the news fills one frame at most");

// Write time and size go into one number, so a rewrite with an unchanged time can still show. A
// file that cannot be examined gives -1.
int64_t FileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + st.st_size * 7;
}

}  // namespace

std::string FormatNews(const std::string& raw) {
    std::string out;
    bool anyText = false;
    std::istringstream lines(raw);
    std::string line;
    // A last line without a line feed counts too, and blank lines stay: "a", CR LF, "b" becomes
    // a\nb\n, six characters.
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            unsigned char u = static_cast<unsigned char>(c);
            if (c == '\\')
                c = '/';
            else if (u < 0x20 || u == 0x7F)
                c = ' ';
            if (c != ' ') anyText = true;
        }
        out += line + "\\n";
    }
    return anyText ? out : std::string();
}

std::string NewsTooLong(const std::string& formatted) {
    size_t lines = 0;
    for (size_t at = formatted.find("\\n"); at != std::string::npos; at = formatted.find("\\n", at + 2)) ++lines;
    if (lines > MAX_NEWS_LINES)
        return std::to_string(lines) + " lines; the game shows at most " + std::to_string(MAX_NEWS_LINES);
    if (formatted.size() > MAX_NEWS_TEXT)
        return std::to_string(formatted.size()) + " characters with the line ends (two each); at most " +
               std::to_string(MAX_NEWS_TEXT) + " fit";
    return {};
}

const std::string& DefaultNews() {
    static const std::string news = FormatNews(
        "Welcome to Vortizen!\n"
        "Log in or create an account to keep\n"
        "your high scores and awards.\n");
    return news;
}

CNewsSource::CNewsSource(std::string path) : m_Path(std::move(path)), m_Text(DefaultNews()) {}

std::string CNewsSource::Read(std::string& error) {
    std::ifstream in(m_Path, std::ios::binary);
    std::ostringstream raw;
    if (in) raw << in.rdbuf();
    std::string text = FormatNews(raw.str());
    if (text.empty()) {
        if (!m_Warned)
            LogWarning("news file \"" + m_Path + "\" is missing or empty; sending the default news");
        m_Warned = true;
        return DefaultNews();
    }
    m_Warned = false;
    std::string why = NewsTooLong(text);
    if (!why.empty()) {
        error = "news file \"" + m_Path + "\" is too long for the game's news panel: " + why;
        return {};
    }
    return text;
}

bool CNewsSource::Load(std::string& error) {
    if (m_Path.empty()) return true;
    // Stamped before the read, so a change made during the read is found by the next Poll.
    m_Stamp = FileStamp(m_Path);
    std::string text = Read(error);
    if (text.empty()) return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Text = std::move(text);
    return true;
}

bool CNewsSource::Poll() {
    if (m_Path.empty()) return false;
    int64_t stamp = FileStamp(m_Path);
    if (stamp == m_Stamp) return false;
    // Stored even when the new text is then refused, so that one bad edit is logged once and not
    // at each poll.
    m_Stamp = stamp;
    std::string error;
    std::string text = Read(error);
    // A missing file yields the default news, so empty text here means too long.
    if (text.empty()) {
        LogError(error + "; the news stays as it was");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A file saved again with the same text is no change.
    if (text == m_Text) return false;
    m_Text = std::move(text);
    return true;
}

std::string CNewsSource::Get() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Text;
}

#include "server/NewsSource.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "game/online/Protocol.h"
#include "server/ServerLog.h"

namespace {

// The longest text one frame carries: 255 - 2 header bytes - the NUL.
constexpr size_t MAX_NEWS_TEXT = MAX_FRAME_LENGTH - FRAME_HEADER_SIZE - 1;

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
        if (out.size() + line.size() + 2 > MAX_NEWS_TEXT) {
            if (out.empty()) out = line.substr(0, MAX_NEWS_TEXT - 2) + "\\n";
            break;
        }
        out += line + "\\n";
    }
    return anyText ? out : std::string();
}

const std::string& DefaultNews() {
    static const std::string news = FormatNews(
        "Welcome to Vortizen!\n"
        "Log in or create an account to keep\n"
        "your high scores and awards.\n");
    return news;
}

CNewsSource::CNewsSource(std::string path) : m_Path(std::move(path)) {}

void CNewsSource::Refresh() {
    if (m_Path.empty()) {
        m_Text = DefaultNews();
        return;
    }
    int64_t stamp = FileStamp(m_Path);
    if (stamp == m_Stamp && !m_Text.empty()) return;
    m_Stamp = stamp;
    std::ifstream in(m_Path, std::ios::binary);
    std::ostringstream raw;
    if (in) raw << in.rdbuf();
    m_Text = FormatNews(raw.str());
    if (m_Text.empty()) {
        if (!m_Warned)
            LogWarning("news file \"" + m_Path + "\" is missing or empty; sending the default news");
        m_Warned = true;
        m_Text = DefaultNews();
    } else {
        m_Warned = false;
    }
}

std::string CNewsSource::Get() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    Refresh();
    return m_Text;
}

bool CNewsSource::Changed() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Path.empty()) return false;
    int64_t stamp = FileStamp(m_Path);
    bool first = m_SeenStamp == -2;
    bool changed = !first && stamp != m_SeenStamp;
    m_SeenStamp = stamp;
    return changed;
}

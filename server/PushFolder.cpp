/*
 * Mirrors one folder in memory as a sorted list of names and contents for the clients. Scan has
 * ReadFolder walk the disk, where IsPushableName filters the names and m_Cache spares unchanged
 * files a second read. The finished list is compared with the current one and replaces it under
 * the mutex. A list already handed out by Files is not altered by this: its holder keeps it alive
 * through the shared pointer.
 */
#include "server/PushFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "server/ServerLog.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// Splits the name at its backslashes and checks each part. A leading, trailing or doubled
// backslash leaves an empty part and is refused, and ".." falls to the test for a leading dot.
bool IsPushableName(const std::string& name) {
    if (name.empty() || name.size() > MAX_PUSH_NAME_LENGTH) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == ':' || c == '/') return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = name.find('\\', start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& part : parts)
        if (part.empty() || part[0] == '.' || part.back() == ' ' || part.back() == '.') return false;
    // The program, its tools and its effects are never written by the server.
    const std::string first = Lower(parts.front());
    // Compared in lower case, so "FXC" is refused like "fxc", in whatever folder it lies.
    const std::string last = Lower(parts.back());
    for (const char* program : {"vortizen", "vortizen-server", "fxc", "assetgen"})
        if (last == program) return false;
    if (first == "shaderfx" || first == "compiledshaders") return false;
    // The extension is also refused in the middle of a name: "glow.fx.bak" contains ".fx." and
    // fails, while "glow.fxy" passes.
    for (const char* ext : {".fx", ".fxo", ".so", ".sh", ".exe", ".dll"})
        if (EndsWith(last, ext) || last.find(std::string(ext) + ".") != std::string::npos) return false;
    return true;
}

CPushFolder::CPushFolder(std::string folder)
    : m_Folder(std::move(folder)), m_Files(std::make_shared<std::vector<SPushFile>>()) {}

PushFileList CPushFolder::Files() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Files;
}

bool CPushFolder::Scan() {
    if (m_Folder.empty()) return false;
    // Read before the lock is taken, so Files does not wait for the disk.
    std::vector<SPushFile> files = ReadFolder();
    std::lock_guard<std::mutex> lock(m_Mutex);
    bool changed = files.size() != m_Files->size();
    // Both lists are sorted, so equal indexes can be compared. Data is compared by pointer: an
    // unchanged file keeps its cached pointer, and a file read again counts as changed.
    for (size_t i = 0; !changed && i < files.size(); ++i)
        changed = files[i].Name != (*m_Files)[i].Name || files[i].Data != (*m_Files)[i].Data;
    if (changed) m_Files = std::make_shared<const std::vector<SPushFile>>(std::move(files));
    return changed;
}

std::vector<SPushFile> CPushFolder::ReadFolder() {
    std::vector<SPushFile> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(m_Folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) {
        // The empty name stands for the folder itself. A successful scan erases it, so a later
        // failure is logged anew.
        if (!m_Refused.count(""))
            LogWarning("push folder \"" + m_Folder + "\" cannot be read: " + ec.message());
        m_Refused[""] = true;
        return files;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // Depth 0 is the folder's own content, so a file may lie at most eight folders down.
        if (it.depth() > 8) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        std::string name;
        // fs::relative resolves links, so a link that leads out of the folder gives a name
        // starting with "..", which IsPushableName refuses.
        for (const fs::path& part : fs::relative(it->path(), m_Folder, ec)) {
            if (!name.empty()) name += '\\';
            name += part.string();
        }
        uint64_t size = it->file_size(ec);
        if (ec || !IsPushableName(name) || size > MAX_PUSH_FILE_SIZE) {
            if (!m_Refused.count(name))
                LogWarning("push folder: \"" + Printable(name) + "\" is left out (" +
                           (size > MAX_PUSH_FILE_SIZE ? "too big" : "not a name the client may write") + ")");
            m_Refused[name] = true;
            ec.clear();
            continue;
        }
        auto time = it->last_write_time(ec).time_since_epoch().count();
        int64_t stamp = static_cast<int64_t>(time) ^ (static_cast<int64_t>(size) << 40);
        SCached& cached = m_Cache[name];
        if (!cached.Data || cached.Stamp != stamp) {
            std::ifstream in(it->path(), std::ios::binary);
            auto data = std::make_shared<std::vector<uint8_t>>(size);
            // Exactly `size` bytes must arrive; a file that shrank in the meantime fails here and
            // is left out of this scan.
            if (!in || !in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(size))) {
                LogWarning("push folder: \"" + Printable(name) + "\" cannot be read");
                // Removes the entry, so the next scan tries the file again. `cached` must not be
                // used after this.
                m_Cache.erase(name);
                continue;
            }
            cached.Stamp = stamp;
            cached.Data = std::move(data);
        }
        files.push_back({name, cached.Data});
    }
    m_Refused.erase("");
    // Files that are gone leave the cache too.
    std::unordered_set<std::string> listed;
    for (const SPushFile& f : files) listed.insert(f.Name);
    for (auto cached = m_Cache.begin(); cached != m_Cache.end();)
        cached = listed.count(cached->first) ? std::next(cached) : m_Cache.erase(cached);
    // Directory order is unspecified, and Scan compares the lists index by index.
    std::sort(files.begin(), files.end(),
              [](const SPushFile& a, const SPushFile& b) { return a.Name < b.Name; });
    return files;
}

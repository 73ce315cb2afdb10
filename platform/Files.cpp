/*
 * Turns paths written with backslashes and inexact case into native ones and does the file work on
 * the result. NativePath is the shared first step: the functions that open, test, create or
 * replace something pass their path through it before any system call. IsSafeRelativePath instead
 * judges the text as written and never touches the disk.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// The entry of folder dir whose name matches name without regard to case.
bool FindNoCase(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        // When several entries match, such as Data and DATA, the first one the folder lists wins.
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

std::string NativePath(const char* path) {
    if (!path) return {};
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    // A path that exists as written is taken at once, so an exact match wins over one differing in
    // case.
    if (p.empty() || Exists(p)) return p;

    // Walk the components, fixing the case of each one that exists otherwise.
    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    // Once one component is missing nothing below it can exist, so the rest is copied without
    // searching folders.
    bool missing = false;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty()) {
            std::string candidate = out + comp;
            if (!missing && !Exists(candidate) && comp != "." && comp != "..") {
                std::string found;
                if (FindNoCase(out.empty() ? "." : out, comp, found))
                    candidate = out + found;
                else
                    missing = true;
            }
            out = candidate;
            if (j < p.size()) out += '/';
        } else if (j < p.size() && !out.empty() && out.back() != '/') {
            out += '/';
        }
        i = j + 1;
    }
    return out;
}

FILE* OpenFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(NativePath(path).c_str(), mode);
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

bool WriteWholeFile(const char* path, const void* data, size_t size, bool privateFile) {
    if (!path || !*path || (!data && size)) return false;
    // Resolving first makes the rename replace a file whose name differs only in case, rather than
    // add a second one.
    std::string target = NativePath(path);
    // Per process and per call, so two writers never share a temporary file.
    static std::atomic<unsigned> serial{0};
    std::string temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
        } else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Synced before the rename, so the new name does not reach the disk ahead of its contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    // close can report a late write error, so its result also decides whether the rename happens.
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool PathExists(const char* path) {
    return path && Exists(NativePath(path));
}

bool IsFolder(const char* path) {
    struct stat st;
    return path && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HasExecuteBit(const char* path) {
    struct stat st;
    return path && ::stat(NativePath(path).c_str(), &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool CreateFolder(const char* path) {
    if (!path || !*path) return false;
    std::string p = NativePath(path);
    // Makes each prefix in turn: a/b/c gives a, then a/b, then a/b/c. Starting at 1 keeps the
    // leading slash of an absolute path from giving an empty prefix.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    // EEXIST also comes from a plain file of that name, so this last test makes sure a folder is
    // there.
    return IsFolder(p.c_str());
}

int64_t FileModifiedTime(const char* path) {
    struct stat st;
    if (!path || ::stat(NativePath(path).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

bool IsSafeRelativePath(const char* path) {
    if (!path || !*path) return false;
    std::string_view p(path);
    if (p[0] == '/' || p[0] == '\\') return false;
    if (p.find(':') != std::string_view::npos) return false;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = p.size();
        // Whole components are compared: a\..\b is refused, while a..b passes.
        if (p.substr(i, j - i) == "..") return false;
        i = j + 1;
    }
    return true;
}

#pragma once
// A working folder for a test that needs the data set with a file or two of its
// own: a temporary folder whose entries link to build/data's, except the ones the
// test writes itself. It becomes the working folder while the object lives.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class CLinkedDataFolder {
public:
    CLinkedDataFolder() {
        m_Old = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() /
                 ("vortizen-data-" + std::to_string(getpid()) + "-" + std::to_string(s_Serial++));
        std::filesystem::create_directories(m_Root);
        for (const auto& e : std::filesystem::directory_iterator(VORTIZEN_DATA_DIR))
            std::filesystem::create_symlink(e.path(), m_Root / e.path().filename());
        std::filesystem::current_path(m_Root);
    }
    ~CLinkedDataFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_Old, ec);
        std::filesystem::remove_all(m_Root, ec);
    }
    CLinkedDataFolder(const CLinkedDataFolder&) = delete;
    CLinkedDataFolder& operator=(const CLinkedDataFolder&) = delete;

    // Replaces the linked entry (or makes a new file) with these bytes.
    void Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::remove(m_Root / name);
        std::FILE* f = std::fopen((m_Root / name).c_str(), "wb");
        if (!f) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void Remove(const std::string& name) const { std::filesystem::remove(m_Root / name); }

private:
    static inline int s_Serial = 0;
    std::filesystem::path m_Old, m_Root;
};

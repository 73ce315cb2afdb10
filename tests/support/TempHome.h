#pragma once
// A fresh temporary folder for one test: the working folder and XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR and XDG_DATA_HOME point into it while the object lives, so
// tests that touch files, settings or the instance lock can run in parallel.

#include <filesystem>
#include <string>

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
    // The file's bytes, or "" when it cannot be read.
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_oldCwd;
    std::string m_oldEnv[3];
    bool m_hadEnv[3] = {};
};

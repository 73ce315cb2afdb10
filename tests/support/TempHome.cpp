/*
 * Gives a test a fresh folder tree, points the XDG variables and working folder into it, and
 * undoes this at the end. Both settings are process-wide, so nested instances must end in reverse
 * order.
 */
#include "TempHome.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
// Paired by index with kFolders.
const char* const kVars[3] = {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"};
const char* const kFolders[3] = {"config", "runtime", "data"};
}  // namespace

TempHome::TempHome() {
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "vortizen-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_oldCwd = fs::current_path();
    for (int i = 0; i < 3; ++i) {
        const char* old = std::getenv(kVars[i]);
        // Kept apart from the value because unset and empty differ.
        m_hadEnv[i] = old != nullptr;
        if (old) m_oldEnv[i] = old;
        fs::path p = m_root / kFolders[i];
        fs::create_directories(p);
        fs::permissions(p, fs::perms::owner_all);
        setenv(kVars[i], p.c_str(), 1);
    }
    fs::create_directories(m_root / "work");
    fs::current_path(m_root / "work");
}

TempHome::~TempHome() {
    std::error_code ec;
    // Leaves the tree before deleting it; the error code keeps the destructor from throwing.
    fs::current_path(m_oldCwd, ec);
    for (int i = 0; i < 3; ++i) {
        if (m_hadEnv[i])
            setenv(kVars[i], m_oldEnv[i].c_str(), 1);
        else
            unsetenv(kVars[i]);
    }
    fs::remove_all(m_root, ec);
}

std::string TempHome::Read(const std::string& relative) const {
    std::ifstream f(m_root / relative, std::ios::binary);
    std::stringstream s;
    // A missing file reads as an empty string.
    s << f.rdbuf();
    return s.str();
}

void TempHome::Write(const std::string& relative, const std::string& bytes) const {
    fs::path p = m_root / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

#pragma once
// The files the server pushes to every player at login: the regular files of one
// folder the operator names, under relative names in the client's form
// (backslashes between folders).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The largest file pushed; bigger ones are left out (logged).
constexpr uint64_t MAX_PUSH_FILE_SIZE = 16u * 1024 * 1024;
// The longest name pushed, so that a chunk still carries a useful amount of data.
constexpr size_t MAX_PUSH_NAME_LENGTH = 160;

// True for a name the client writes inside its working folder and that names no
// part of the program: relative, printable ASCII, no "..", no ':', no empty or
// hidden component, not the executables, not the effect sources or compiled effects.
bool IsPushableName(const std::string& name);

struct SPushFile {
    std::string Name;  // as the client gets it ("Textures\\Logo.png")
    std::shared_ptr<const std::vector<uint8_t>> Data;
};

using PushFileList = std::shared_ptr<const std::vector<SPushFile>>;

// The folder is read by Scan (at start and then by the server's watcher thread);
// Files only hands out what the last scan found, so no network thread reads the disk.
class CPushFolder {
public:
    explicit CPushFolder(std::string folder);
    // Reads the folder again: new and changed files are read whole, the others
    // kept. True when the list or a file's content changed.
    bool Scan();
    // Every pushable file of the last scan, in name order; empty when no folder is
    // configured. Any thread.
    PushFileList Files();

private:
    std::vector<SPushFile> ReadFolder();

    struct SCached {
        int64_t Stamp;
        std::shared_ptr<const std::vector<uint8_t>> Data;
    };
    std::string m_Folder;
    // Scan's own (one thread at a time).
    std::unordered_map<std::string, SCached> m_Cache;
    std::unordered_map<std::string, bool> m_Refused;  // names already logged as left out
    std::mutex m_Mutex;
    PushFileList m_Files;
};

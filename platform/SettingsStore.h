#pragma once
// The per-user settings store that stands in for the registry: one text file,
// $XDG_CONFIG_HOME/Quillfern/Vortizen/Settings.ini (~/.config when the variable is
// unset), holding typed values (DWORD or string) by section:
//
//   [Global Settings]
//   "Windowed"=dword:00000001
//   "StartLevel"="Vortizen.lvl"
//
// Names, sections and strings are UTF-8 with \\, \", \n, \r, \t, \] and \xHH
// escapes. A read never creates anything. A write replaces the file atomically
// (temporary file, fsync, rename) with mode 0600 in a 0700 folder.
//
// A damaged or unreadable file reads as empty (so every value takes its default)
// and reports its problem once through TakeSettingsError; it is kept as it is
// until the next write, which first moves it aside to Settings.ini.damaged and
// then writes a good file.
// Any thread (one lock for the store).

#include <cstdint>
#include <string>

enum SettingType : int { SETTING_NONE = 0, SETTING_DWORD = 4, SETTING_STRING = 1 };

struct SSettingValue {
    SettingType type = SETTING_NONE;
    uint32_t dword = 0;
    std::string text;
};

// The folder and the file of the store.
std::string SettingsFolder();
std::string SettingsFilePath();

// False when the file, the section or the value does not exist (or the file is
// damaged); out is then left as SETTING_NONE.
bool ReadSetting(const char* section, const char* name, SSettingValue& out);
// Stores a value, creating the folder, the file and the section as needed.
bool WriteSetting(const char* section, const char* name, const SSettingValue& value);

// Groups writes (the shut-down writes some thirty values): between Begin and End
// writes change a copy in memory, which reads see, and End writes the file once.
// Nests; the outermost End writes. End returns false when that write failed.
void BeginSettingsBatch();
bool EndSettingsBatch();

// The problem met with the file since the last call ("" for none), for the log.
std::string TakeSettingsError();

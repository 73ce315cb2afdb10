/*
 * Keeps typed settings in one escaped text file, which is parsed into sections and values for a
 * lookup and written back whole after a change. Outside a batch, a read or write loads the file
 * afresh; inside one, the first access loads it into a shared copy that later calls use and the
 * outermost end saves. The public read, write, batch and error calls hold one mutex, and the
 * internal helpers rely on it being held. The mutex is not recursive, so a helper must not call
 * those functions.
 */
#include "platform/SettingsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Files.h"

namespace {

std::mutex g_storeMutex;
// Holds only the latest problem: a new one replaces an older one that was not taken.
std::string g_error;

struct Value {
    std::string name;
    SSettingValue value;
};
struct Section {
    std::string name;
    std::vector<Value> values;
};
// Sections and their values keep file order, so a rewrite does not shuffle them.
struct Store {
    std::vector<Section> sections;
};

// Section and value names compare without regard to (ASCII) case, as the
// registry's do; the case first written is kept.
bool SameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        // Folding by hand keeps the result independent of the locale; the bytes of non-ASCII UTF-8
        // characters must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Appends to out. Line breaks must be escaped because Parse cuts the text into lines before it
// looks at quotes. One set of escapes serves section names and quoted text, so both closing
// characters are covered.
void Escape(std::string& out, const std::string& s) {
    for (unsigned char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case ']':
                out += "\\]";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The loop variable is unsigned, so UTF-8 bytes from 0x80 up fail this test and
                // are copied unchanged. Byte 0x1F becomes \x1F: four characters and the
                // terminator, which fill the buffer.
                if (c < 0x20 || c == 0x7F) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads escaped text from s[i] up to the closing character; i ends after it.
bool Unescape(const std::string& s, size_t& i, char close, std::string& out) {
    out.clear();
    while (i < s.size()) {
        char c = s[i++];
        if (c == close) return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is malformed.
        if (i >= s.size()) return false;
        char e = s[i++];
        switch (e) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case ']':
                out += ']';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Exactly two hex digits are required: \x1F gives 1 * 16 + 15 = 31.
                if (i + 2 > s.size()) return false;
                int h = HexDigit(s[i]), l = HexDigit(s[i + 1]);
                if (h < 0 || l < 0) return false;
                out += static_cast<char>(h * 16 + l);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    // The text ended before the closing character.
    return false;
}

// Parses the file's text; false with the line number of the first bad line.
bool Parse(const std::string& text, Store& store, int& badLine) {
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(pos, end - pos);
        // With no final line break this passes the end of the text, which ends the loop.
        pos = end + 1;
        ++line;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Blank and comment lines are not stored, so the next write drops them.
        if (l.empty() || l[0] == ';' || l[0] == '#') continue;
        // Set before the checks, so each failing return below already reports this line.
        badLine = line;
        // Unescape starts after the opening bracket or quote.
        size_t i = 1;
        if (l[0] == '[') {
            Section s;
            // Nothing may follow the closing bracket.
            if (!Unescape(l, i, ']', s.name) || i != l.size()) return false;
            store.sections.push_back(std::move(s));
            continue;
        }
        // A value needs a section header somewhere above it.
        if (l[0] != '"' || store.sections.empty()) return false;
        Value v;
        if (!Unescape(l, i, '"', v.name) || i >= l.size() || l[i] != '=') return false;
        ++i;
        if (l.compare(i, 6, "dword:") == 0) {
            std::string digits = l.substr(i + 6);
            // Eight hex digits are the most that fit in 32 bits, so the sum below cannot overflow.
            // Shorter numbers are accepted: 1F gives 31.
            if (digits.empty() || digits.size() > 8) return false;
            uint32_t d = 0;
            for (char c : digits) {
                int h = HexDigit(c);
                if (h < 0) return false;
                d = d * 16 + static_cast<uint32_t>(h);
            }
            v.value.type = SETTING_DWORD;
            v.value.dword = d;
        } else if (i < l.size() && l[i] == '"') {
            ++i;
            if (!Unescape(l, i, '"', v.value.text) || i != l.size()) return false;
            v.value.type = SETTING_STRING;
        } else {
            return false;
        }
        std::vector<Value>& values = store.sections.back().values;
        bool replaced = false;
        // When a name repeats within a section, the last value wins but keeps the place and
        // spelling of the first.
        for (Value& old : values)
            if (SameName(old.name, v.name.c_str())) {
                old.value = v.value;
                replaced = true;
            }
        if (!replaced) values.push_back(std::move(v));
    }
    return true;
}

// Writes what Parse reads back, with a blank line between sections. A value that is not a DWORD is
// written as a string, so other types must be kept out earlier, as WriteSetting does.
std::string Serialise(const Store& store) {
    std::string out;
    for (const Section& s : store.sections) {
        if (!out.empty()) out += '\n';
        out += '[';
        Escape(out, s.name);
        out += "]\n";
        for (const Value& v : s.values) {
            out += '"';
            Escape(out, v.name);
            out += "\"=";
            if (v.value.type == SETTING_DWORD) {
                char hex[16];
                // Padded to eight digits: 31 becomes dword:0000001F, 14 characters that fit the
                // buffer with their terminator.
                std::snprintf(hex, sizeof hex, "dword:%08X", v.value.dword);
                out += hex;
            } else {
                out += '"';
                Escape(out, v.value.text);
                out += '"';
            }
            out += '\n';
        }
    }
    return out;
}

// Missing and Damaged both leave an empty store, but only Damaged makes the next write move the
// old file aside.
enum class LoadResult { Missing, Good, Damaged };

// Reads the store from the file. A problem is kept for TakeSettingsError.
LoadResult Load(Store& store) {
    std::string path = SettingsFilePath();
    struct stat st;
    // Only a file that does not exist counts as missing; another stat failure goes on to the read.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return LoadResult::Missing;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path.c_str(), bytes)) {
        g_error = "The settings file " + path + " cannot be read (" + std::strerror(errno) +
                  "); the default settings are used.";
        return LoadResult::Damaged;
    }
    int badLine = 0;
    if (!Parse(std::string(bytes.begin(), bytes.end()), store, badLine)) {
        // Drops the sections parsed before the bad line, so a damaged file never yields half of
        // its settings.
        store = Store{};
        g_error = "The settings file " + path + " is damaged at line " + std::to_string(badLine) +
                  "; the default settings are used.";
        return LoadResult::Damaged;
    }
    return LoadResult::Good;
}

// Returns a pointer into the store's vector; adding a section can invalidate it.
Section* FindSection(Store& store, const char* name) {
    for (Section& s : store.sections)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

// The open batch: its depth, the store it changes and whether the file it came
// from was damaged (then moved aside when the batch is written).
int g_batchDepth = 0;
// Opening a batch does not touch the file; the first read or write in it does, and sets this.
bool g_batchLoaded = false;
bool g_batchDamaged = false;
// Set by a write in the batch; without it the end leaves the file alone.
bool g_batchDirty = false;
Store g_batch;

// The file's store, or the batch's copy while a batch is open.
LoadResult Current(Store& store) {
    if (g_batchDepth == 0) return Load(store);
    if (!g_batchLoaded) {
        // Damage is remembered here because callers in a batch are told Good from now on. They
        // then find nothing in the empty copy, and the flag reaches Persist when the batch ends.
        g_batchDamaged = Load(g_batch) == LoadResult::Damaged;
        g_batchLoaded = true;
    }
    // The caller gets a copy, so a change takes effect only when WriteSetting moves it back into
    // the batch.
    store = g_batch;
    return LoadResult::Good;
}

bool Persist(const Store& store, bool damaged) {
    std::string path = SettingsFilePath();
    if (damaged) {
        // Keep what was there for the user to look at; a good file replaces it.
        std::string aside = path + ".damaged";
        // If the damaged file cannot be moved, stop before writing, or its content would be
        // overwritten. A file that has vanished meanwhile is no obstacle.
        if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) return false;
    }
    std::string folder = SettingsFolder();
    if (!CreateFolder(folder.c_str())) return false;
    ::chmod(folder.c_str(), 0700);
    std::string text = Serialise(store);
    return WriteWholeFile(path.c_str(), text.data(), text.size(), true);
}

}  // namespace

std::string SettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path is accepted; an empty or relative one falls back to the home folder,
    // and without HOME to .config under the current directory.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/Quillfern/Vortizen";
}

std::string SettingsFilePath() {
    return SettingsFolder() + "/Settings.ini";
}

bool ReadSetting(const char* section, const char* name, SSettingValue& out) {
    // Cleared before the first check, so every false return leaves SETTING_NONE.
    out = SSettingValue{};
    if (!section || !name) return false;
    std::lock_guard lock(g_storeMutex);
    Store store;
    if (Current(store) != LoadResult::Good) return false;
    Section* s = FindSection(store, section);
    if (!s) return false;
    for (const Value& v : s->values)
        if (SameName(v.name, name)) {
            out = v.value;
            return true;
        }
    return false;
}

// Loads, changes and saves under one lock, so writes from two threads cannot lose each other's
// values. An existing value keeps the spelling of its name, and a missing section or value is
// appended.
bool WriteSetting(const char* section, const char* name, const SSettingValue& value) {
    // Serialise can represent only these two types.
    if (!section || !name || (value.type != SETTING_DWORD && value.type != SETTING_STRING)) return false;
    std::lock_guard lock(g_storeMutex);
    Store store;
    // After damage the store is empty, so the new file holds just this value.
    bool damaged = Current(store) == LoadResult::Damaged;

    Section* s = FindSection(store, section);
    if (!s) {
        store.sections.push_back({section, {}});
        // Taken after the push, which may have moved the sections.
        s = &store.sections.back();
    }
    bool found = false;
    for (Value& v : s->values)
        if (SameName(v.name, name)) {
            v.value = value;
            found = true;
        }
    if (!found) s->values.push_back({name, value});
    if (g_batchDepth > 0) {
        g_batch = std::move(store);
        g_batchDirty = true;
        // True here means only that the copy changed; a failure to write the file shows up in
        // EndSettingsBatch.
        return true;
    }
    return Persist(store, damaged);
}

void BeginSettingsBatch() {
    std::lock_guard lock(g_storeMutex);
    // The depth is shared by all threads, so writes from another thread also join the open batch.
    ++g_batchDepth;
}

bool EndSettingsBatch() {
    std::lock_guard lock(g_storeMutex);
    // An End without a Begin does nothing and succeeds; the first test keeps the depth from going
    // below zero.
    if (g_batchDepth == 0 || --g_batchDepth > 0) return true;
    bool ok = true;
    // Nothing written in the batch: the file stays as it is.
    if (g_batchDirty) ok = Persist(g_batch, g_batchDamaged);
    // The copy is dropped whether or not the write succeeded, so the next access loads the file
    // again.
    g_batch = Store{};
    g_batchLoaded = g_batchDamaged = g_batchDirty = false;
    return ok;
}

std::string TakeSettingsError() {
    std::lock_guard lock(g_storeMutex);
    std::string e;
    // The swap hands over the message and leaves the stored one empty.
    e.swap(g_error);
    return e;
}

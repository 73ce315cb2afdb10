/*
 * Keeps a bounded list of categorised text lines in memory and writes it out, grouped by category,
 * as an XML document. Message boxes pass through one wrapper that shows them in windowed mode and
 * otherwise suppresses them, turning the text into an Error line while a device exists. The
 * profiler report becomes log lines too, so it has to run before WriteLog to reach the file. The
 * log and the status text each have their own lock; the profiler records have none. The crash
 * functions share one text builder for their box.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/XMLDocument.h"
#include "platform/Crash.h"
#include "platform/Files.h"

namespace {

// Recursive: WriteLog holds the lock while its box is open, and a box shown in
// full-screen mode logs through LogMessage on the same thread.
std::recursive_mutex g_logMutex;
// Oldest first, guarded by g_logMutex. Between calls it holds at most 199 lines.
std::vector<SLogEntry> g_log;

std::mutex g_statusMutex;
std::string g_statusText = "Unknown Error";

// -1: ask the device; 0 or 1: a test decides.
std::atomic<int> g_deviceOverride{-1};

// Indexed by LogCategory, so the order must match the enum; a category added there without a name
// here would leave a null pointer. WriteLog uses these as XML element names, so they must stay
// valid ones.
constexpr const char* kCategoryNames[LOG_CATEGORY_COUNT] = {"Generic",
                                                            "Error",
                                                            "CompileShader",
                                                            "Texture",
                                                            "BigTexture",
                                                            "TextureThread",
                                                            "ObjMesh",
                                                            "SpriteProperties",
                                                            "ParticleProperties",
                                                            "EMFXActor",
                                                            "EMFXSkeletalMotion",
                                                            "NoReducedTexture",
                                                            "Profile",
                                                            "Networking"};

}  // namespace

std::vector<SProfileRecord> ProfileRecords;

const char* LogCategoryName(uint32_t category) {
    return category < LOG_CATEGORY_COUNT ? kCategoryNames[category] : "";
}

void LogMessage(const char* text, LogCategory category) {
    std::lock_guard lock(g_logMutex);
    std::string t = text ? text : "";
    // Only lines still held are compared, so an error dropped by the trim below can be logged
    // again. Other categories may repeat.
    if (category == LOG_ERROR)
        for (const SLogEntry& e : g_log)
            if (e.category == LOG_ERROR && e.text == t) return;
    g_log.push_back({std::move(t), category});
    if (g_log.size() >= 200) g_log.erase(g_log.begin(), g_log.begin() + 100);
}

std::vector<SLogEntry> GetLogEntries() {
    std::lock_guard lock(g_logMutex);
    return g_log;
}

void ClearLog() {
    std::lock_guard lock(g_logMutex);
    g_log.clear();
}

// The lock is held until the box is closed, so other threads that log meanwhile wait for the user.
void WriteLog() {
    std::lock_guard lock(g_logMutex);
    std::string errors =
        "Hey You! Stop!\nFix these errors so Dorrin doesn't have to.\nThey are also saved in "
        "Logs\\Log.Log.\n\n";
    bool anyErrors = false;

    CXMLDocument doc;
    XMLNode root = CXMLDocument::AddElement(doc.GetDocument(), "LogEntries", nullptr);
    // One pass over the log per category does the grouping and keeps the lines of a category in
    // the order they were logged.
    for (uint32_t c = 0; c < LOG_CATEGORY_COUNT; ++c) {
        for (const SLogEntry& e : g_log) {
            if (e.category != c) continue;
            CXMLDocument::AddElement(root, kCategoryNames[c], e.text.c_str());
            if (c == LOG_ERROR) {
                errors += e.text;
                errors += '\n';
                anyErrors = true;
            }
        }
    }
    CreateFolder("Logs\\");
    char path[XML_TEXT_BUFFER];
    std::snprintf(path, sizeof path, "%sLog.log", "Logs\\");
    doc.Save(path);

    // Comes after the save and the loops: in full-screen mode this call may append to g_log, which
    // would break a running iteration, and that line is no longer in the file.
    if (anyErrors) ShowMessageBox(MB_ICONWARNING, errors.c_str(), nullptr, "Error(s) Logged.");
}

void OverrideDeviceExistsForBoxes(int exists) {
    g_deviceOverride = exists;
}

int ShowMessageBox(uint32_t type, const char* text, void* /*owner*/, const char* caption) {
    if (Windowed) return PlatformMessageBox(type, text, caption);
    // Read once, so the sign test and the value test see the same setting even if another thread
    // changes it.
    int override = g_deviceOverride;
    if (override < 0 ? DeviceExists() : override != 0) {
        std::string line = "A GDI dialog was suppressed because of fullscreen mode (MessageBox). ";
        line += text ? text : "";
        line += ' ';
        line += caption ? caption : "";
        LogMessage(line.c_str(), LOG_ERROR);
    }
    return IDIGNORE;
}

void SetStatusText(const char* text) {
    std::lock_guard lock(g_statusMutex);
    g_statusText = text ? text : "";
}

// Returns a copy made under the lock, so a later SetStatusText cannot change the text the caller
// holds.
std::string GetStatusText() {
    std::lock_guard lock(g_statusMutex);
    return g_statusText;
}

void WriteProfileReport() {
    if (ProfileRecords.empty() || CounterFrequency <= 0) return;
    double freq = static_cast<double>(CounterFrequency);
    double total = 0;
    // The total is needed before the first percentage. With a frequency of 1000, ticks of 1500 and
    // 500 total 2 seconds and give 75.00 and 25.00 percent.
    for (const SProfileRecord& r : ProfileRecords) total += static_cast<double>(r.ticks) / freq;
    for (const SProfileRecord& r : ProfileRecords) {
        double seconds = static_cast<double>(r.ticks) / freq;
        // Records whose ticks are all zero would otherwise divide zero by zero.
        double pct = total > 0 ? seconds / total * 100.0 : 0.0;
        char line[XML_TEXT_BUFFER + 100];
        std::snprintf(line, sizeof line, "%s Visits:%d  Time:%.2f Seconds  PctOfTime:%.2f", r.name.c_str(),
                      r.visits, seconds, pct);
        LogMessage(line, LOG_PROFILE);
    }
}

namespace {

std::string CrashBoxText(const char* dumpName) {
    std::string text =
        "We are sorry an unexpected error has occured.\n\nTo help us debug this, please send an email to: ";
    text += VORTIZEN_SUPPORT_EMAIL;
    text += "\n\nPlease attach the file: ";
    text += dumpName ? dumpName : "";
    text +=
        "\n\nfrom the working (assets) directory, and briefly explain what you were doing when the crash "
        "occurred.\n\nThanks!\n\n-Orvanta Game Engine Team";
    return text;
}

}  // namespace

void ShowCrashBox(const char* dumpName) {
    ShowMessageBox(MB_OK | MB_ICONERROR, CrashBoxText(dumpName).c_str(), nullptr, "Orvanta Game Engine");
}

int RunCrashBoxProcess(const char* dumpName) {
    // The crashed game is gone with its window, so nothing hides the box: no
    // full-screen check here (the crashed game asked for a box only when windowed).
    PlatformMessageBox(MB_OK | MB_ICONERROR, CrashBoxText(dumpName).c_str(), "Orvanta Game Engine");
    return 1;
}

// The dump is written first because the box text names its file.
void WriteCrashDump(const char* reason) {
    std::string name = WriteCrashDumpFile(reason);
    ShowCrashBox(name.c_str());
}

void InstallCrashHandler() {
    // PORT: the box comes from a fresh process (platform/Crash.h); the Windows build
    // showed it from the crashed one. Not in full-screen mode, as ShowMessageBox.
    InstallCrashHandlers(Windowed ? CRASH_BOX_SWITCH : nullptr);
}
void RemoveCrashHandler() {
    RemoveCrashHandlers();
}

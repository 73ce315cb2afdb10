#pragma once
// The in-memory log, written as Logs\Log.log at a normal exit; the message-box
// wrapper every engine and game box goes through; the global status text; the
// profiler report.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Boxes.h"

enum LogCategory : uint32_t {
    LOG_GENERIC = 0,
    LOG_ERROR = 1,
    LOG_COMPILE_SHADER = 2,
    LOG_TEXTURE = 3,
    LOG_BIG_TEXTURE = 4,
    LOG_TEXTURE_THREAD = 5,
    LOG_OBJ_MESH = 6,
    LOG_SPRITE_PROPERTIES = 7,
    LOG_PARTICLE_PROPERTIES = 8,
    LOG_EMFX_ACTOR = 9,
    LOG_EMFX_SKELETAL_MOTION = 10,
    LOG_NO_REDUCED_TEXTURE = 11,
    LOG_PROFILE = 12,
    LOG_NETWORKING = 13,
    LOG_CATEGORY_COUNT = 14,
};

// The element name of a category in the log file ("Generic", "Error", ...);
// "" for a number outside the table.
const char* LogCategoryName(uint32_t category);

// Appends a line (null counts as ""). An Error text already in the log is not
// added again; when the log reaches 200 lines its oldest 100 are dropped. Any
// thread; may be called while the same thread is inside WriteLog.
void LogMessage(const char* text, LogCategory category);

// Writes Logs\Log.log (root "LogEntries", the lines grouped by category, each an
// element named after its category) and, when errors were logged, shows them in
// the "Error(s) Logged." box. Called once, last in the shut-down.
void WriteLog();

struct SLogEntry {
    std::string text;
    LogCategory category = LOG_GENERIC;
};
// A copy of the log, oldest first; and emptying it (tests).
std::vector<SLogEntry> GetLogEntries();
void ClearLog();

// Shows a box through the platform. In full-screen mode (Windowed 0) no box is
// shown and IDIGNORE is answered; while a device exists the suppressed box is
// logged as an error. Returns the button identifier chosen. Main thread.
int ShowMessageBox(uint32_t type, const char* text, void* owner, const char* caption);

// Whether a device exists comes from the device (DeviceExists). Tests may decide
// it instead: 1 or 0, or -1 to ask the device again.
void OverrideDeviceExistsForBoxes(int exists);

// The global status text, "Unknown Error" at start. Any thread.
void SetStatusText(const char* text);
std::string GetStatusText();

// A crash caught by the main loop's guard: writes the crash dump (platform/Crash.h)
// and shows the crash box (captioned "Orvanta Game Engine"; not in full-screen
// mode). The caller then ends the program with exit code 1, saving nothing.
void WriteCrashDump(const char* reason);
// The crash box for a dump file name.
void ShowCrashBox(const char* dumpName);
// The private switch of the box process, and its whole run: the crash box for the
// dump's name; returns the process's exit code, 1.
inline constexpr const char* CRASH_BOX_SWITCH = "--crash-box";
int RunCrashBoxProcess(const char* dumpName);
// The signal handlers for the main loop: a crash writes its dump and ends the
// process with exit code 1; the program started again with CRASH_BOX_SWITCH and
// the dump's name shows the crash box. Call again when Windowed changes (no box
// in full-screen mode). Remove restores the default handling.
void InstallCrashHandler();
void RemoveCrashHandler();

// Profiler records; nothing in the program adds any, so the report is empty.
struct SProfileRecord {
    std::string name;
    int32_t visits = 0;
    int64_t ticks = 0;  // high-resolution counter ticks
};
extern std::vector<SProfileRecord> ProfileRecords;
// Logs one Profile line per record: "%s Visits:%d  Time:%.2f Seconds  PctOfTime:%.2f".
// Times are the ticks over the counter frequency. Called just before WriteLog.
void WriteProfileReport();

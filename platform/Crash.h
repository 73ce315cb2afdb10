#pragma once
// Crash dumps. The main loop's guard (language exceptions) and the signal
// handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, run on an alternate stack)
// write "CrashDump MM-DD-YYYY HH-MM-SS.dmp" (UTC) into the working folder: the
// signal or the reason, the registers, a backtrace and the memory map. Never heap
// memory, so no password can reach a dump.
//
// After a signal's dump the crash callback runs (the engine shows its crash box)
// and the process ends at once with exit code 1: nothing is saved, no exit
// handler runs. A crash inside the callback, or a callback that does not return
// within a bound (a lock the crashed code held), also ends it with 1.

#include <cstdint>
#include <string>

// The dump's file name for a moment given as seconds since the epoch (UTC).
std::string CrashDumpName(int64_t unixSeconds);

// Writes a dump for a language exception (or anything else caught by a guard),
// with the given reason; the registers and backtrace are those of the caller.
// Returns the file name written ("" when the file could not be created).
std::string WriteCrashDumpFile(const char* reason);

// Called after a signal's dump with its file name; runs on the crashing thread
// inside the signal handler. Null: none.
using CrashCallback = void (*)(const char* dumpName);

// Installs the signal handlers (again: replaces the callback). Idempotent.
void InstallCrashHandlers(CrashCallback callback);
// Restores the default handling of those signals.
void RemoveCrashHandlers();

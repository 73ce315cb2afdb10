#pragma once
// Crash dumps. The main loop's guard (language exceptions) and the signal
// handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, run on an alternate stack)
// write "CrashDump MM-DD-YYYY HH-MM-SS.dmp" (UTC) into the working folder: the
// signal or the reason, the registers, a backtrace and the memory map. Never heap
// memory, so no password can reach a dump.
//
// After a signal's dump the process ends at once with exit code 1: nothing is
// saved, no exit handler runs. Nothing but the dump runs inside the handler, since
// the crashed code may hold any lock (the heap's, the display's); the crash box
// comes from a fresh process: the program started again as
// "<executable> <box switch> <dump name>", which shows the box and ends.

#include <cstdint>
#include <string>

// The dump's file name for a moment given as seconds since the epoch (UTC).
std::string CrashDumpName(int64_t unixSeconds);

// Writes a dump for a language exception (or anything else caught by a guard),
// with the given reason; the registers and backtrace are those of the caller.
// Returns the file name written ("" when the file could not be created).
std::string WriteCrashDumpFile(const char* reason);

// Installs the signal handlers; boxSwitch is the private switch that makes the
// program show the crash box (copied; null or "": no box). Called again, it only
// replaces the switch.
void InstallCrashHandlers(const char* boxSwitch);
// Restores the default handling of those signals.
void RemoveCrashHandlers();

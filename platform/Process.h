#pragma once
// Starting helper programs (the effect compiler, the desktop's web opener) and
// finding the program's folder.

#include <string>
#include <vector>

// The folder of the running executable, with a trailing '/'; "" when unknown.
std::string ExecutableFolder();

// Runs program with the arguments (no shell), waits for it and returns its exit
// code; -1 when it could not be started or did not end normally. Its standard
// output and error are collected into output when given. With timeoutMs > 0 a
// program still running after that long is killed and PROCESS_TIMED_OUT returned.
enum : int { PROCESS_TIMED_OUT = -2 };
int RunProcess(const std::string& program, const std::vector<std::string>& args, std::string* output,
               int timeoutMs = 0);

// Starts program (looked up on PATH when it has no slash) with the arguments,
// never through a shell, and does not wait for it; the child is reaped when it
// ends. False when it could not be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& args);

// The desktop's choice of web browser as a command line: the first entry of the
// BROWSER variable (entries separated by ':'); "" when none is set.
std::string DesktopBrowserCommand();

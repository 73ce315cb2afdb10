#pragma once
// Starting helper programs (the effect compiler) and finding the program's folder.

#include <string>
#include <vector>

// The folder of the running executable, with a trailing '/'; "" when unknown.
std::string ExecutableFolder();

// Runs program with the arguments (no shell), waits for it and returns its exit
// code; -1 when it could not be started or did not end normally. Its standard
// output and error are collected into output when given.
int RunProcess(const std::string& program, const std::vector<std::string>& args, std::string* output);

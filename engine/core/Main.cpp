// The program's entry: hands the command line to WinMain as one text, argv[1..]
// joined by single spaces; or, started with the crash box switch, shows that box.
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // A crashed game starts itself again to show its crash box (platform/Crash.h).
    if (argc == 3 && std::strcmp(argv[1], CRASH_BOX_SWITCH) == 0) return RunCrashBoxProcess(argv[2]);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}

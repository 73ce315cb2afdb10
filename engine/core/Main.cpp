// The program's entry: hands the command line to WinMain as one text, argv[1..]
// joined by single spaces.
#include <string>

#include "engine/core/Engine.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}

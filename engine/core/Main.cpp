// The program's entry: hands the command line to WinMain as one text.
#include <string>

int WinMain(const char* commandLine);

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(commandLine.c_str());
}

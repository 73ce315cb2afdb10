/*
 * Checks a table of names against IsPushableName, which takes relative paths with backslashes
 * between their parts and refuses paths that leave the folder and names of programs, shaders and
 * libraries.
 */
#include "server/PushFolder.h"

#include <gtest/gtest.h>

TEST(PushFolder, OnlyNamesTheClientWritesAndNoPartOfTheProgram) {
    struct Case {
        std::string name;
        bool pushable;
    };
    // Case does not matter for the refusals: FXC, compiledshaders and .FX are turned down in these
    // spellings. The last name is one character over the limit.
    const Case cases[] = {
        {"Readme.txt", true},
        {"Textures\\Logo.png", true},
        {"Levels\\Story\\Level01.xml", true},
        {"Settings.cfg", true},
        {"", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"Textures/Logo.png", false},
        {"..\\Vortizen", false},
        {"Textures\\..\\..\\x", false},
        {"C:\\x", false},
        {"file.txt:stream", false},
        {".hidden", false},
        {"Textures\\\\x.png", false},
        {"Vortizen", false},
        {"vortizen-server", false},
        {"FXC", false},
        {"ShaderFx\\Default.fx", false},
        {"compiledshaders\\Release\\Default.fxo", false},
        {"Effects\\Glow.FX", false},
        {"lib.so", false},
        {"run.sh", false},
        {"bad\x01name", false},
        {"caf\xc3\xa9.txt", false},
        {std::string(MAX_PUSH_NAME_LENGTH + 1, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPushableName(c.name), c.pushable) << c.name;
}

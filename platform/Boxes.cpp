#include "platform/Boxes.h"

#include <cstdio>

// Stand-in until the display-backed boxes land: the default button answers.
int PlatformMessageBox(uint32_t type, const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    int buttons[][3] = {{IDOK, IDOK, IDOK},         {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
                        {IDYES, IDNO, IDCANCEL},    {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL}};
    unsigned set = type & 0xF;
    unsigned def = (type >> 8) & 0xF;
    if (set > 5) set = 0;
    if (def > 2) def = 0;
    return buttons[set][def];
}

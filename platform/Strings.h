#pragma once
// The C runtime's case-blind comparison (_stricmp on Windows), for ASCII names
// of files, XML elements and keys. Any thread.

// Below 0, 0 or above 0 as a sorts before, equals or after b, ASCII letters
// compared without regard to case. Null counts as "".
int CompareNoCase(const char* a, const char* b);

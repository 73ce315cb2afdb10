#pragma once
// Files and folders. Code and data files name paths with backslashes, as on
// Windows; these functions turn them into native paths and, where a component
// does not exist with its exact case, use the one entry that matches it without
// regard to case. Text is UTF-8. Relative paths are taken from the working folder.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The native form of a path: separators turned to '/', each existing component
// matched without regard to case. Components that do not exist stay as written.
std::string NativePath(const char* path);

// Opens a file like fopen, on the native form of the path. Null on failure.
FILE* OpenFile(const char* path, const char* mode);

// Reads a whole file. False (and out emptied) when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out);

bool PathExists(const char* path);
bool IsFolder(const char* path);

// Creates a folder and any missing parents; an existing folder is fine.
bool CreateFolder(const char* path);

// Seconds since the epoch of the last change, or -1 when the path does not exist.
int64_t FileModifiedTime(const char* path);

// True when a path from outside (a data file, the server) stays inside the folder
// it is taken from: relative, no "..", no drive letter or colon, not empty.
bool IsSafeRelativePath(const char* path);

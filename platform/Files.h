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

// Replaces a file with the bytes atomically: written to a temporary file beside
// it, flushed to disk, then renamed over it, so a reader sees the old file or the
// new one, never a part. A private file is readable by its owner only (0600).
// False (old file untouched) on any failure.
bool WriteWholeFile(const char* path, const void* data, size_t size, bool privateFile = false);

bool PathExists(const char* path);
bool IsFolder(const char* path);
// True when the path names an existing file or folder with any execute bit set.
bool HasExecuteBit(const char* path);

// Creates a folder and any missing parents; an existing folder is fine.
bool CreateFolder(const char* path);

// Seconds since the epoch of the last change, or -1 when the path does not exist.
int64_t FileModifiedTime(const char* path);

// True when a path from outside (a data file, the server) stays inside the folder
// it is taken from: relative, no "..", no drive letter or colon, not empty.
bool IsSafeRelativePath(const char* path);

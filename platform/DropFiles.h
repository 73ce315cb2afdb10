#pragma once
// The files of one drop onto a window, the handle WM_DROPFILES carries in its
// first parameter. On this system no window accepts drops, so nothing posts the
// message; tests and tools make a handle with CreateDropHandle. The receiver of
// the message releases the handle with DragFinish. Main thread.

#include <cstdint>
#include <string>
#include <vector>

struct SDropFiles;
typedef SDropFiles* HDROP;

// A handle holding these paths, in order (native or with backslashes).
HDROP CreateDropHandle(const std::vector<std::string>& paths);
// The number of files (0 for null).
uint32_t DragQueryFileCount(HDROP drop);
// Copies the index-th path into buffer (size bytes, always terminated, cut to
// fit); answers the path's full length, 0 for a null handle or an index out of range.
uint32_t DragQueryFile(HDROP drop, uint32_t index, char* buffer, uint32_t size);
// Frees the handle (null: nothing).
void DragFinish(HDROP drop);

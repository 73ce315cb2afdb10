/*
 * Wraps a copied list of paths in a heap object whose pointer is the handle, valid until
 * DragFinish deletes it.
 */
#include "platform/DropFiles.h"

#include <algorithm>
#include <cstring>

struct SDropFiles {
    std::vector<std::string> paths;
};

HDROP CreateDropHandle(const std::vector<std::string>& paths) {
    return new SDropFiles{paths};
}

uint32_t DragQueryFileCount(HDROP drop) {
    return drop ? uint32_t(drop->paths.size()) : 0;
}

uint32_t DragQueryFile(HDROP drop, uint32_t index, char* buffer, uint32_t size) {
    if (!drop || index >= drop->paths.size()) {
        if (buffer && size) buffer[0] = 0;
        return 0;
    }
    const std::string& path = drop->paths[index];
    if (buffer && size) {
        // One byte is kept for the terminator: a 10-byte path in a 4-byte buffer stores 3 and
        // still returns 10.
        const size_t n = std::min<size_t>(path.size(), size - 1);
        std::memcpy(buffer, path.data(), n);
        buffer[n] = 0;
    }
    return uint32_t(path.size());
}

void DragFinish(HDROP drop) {
    delete drop;
}

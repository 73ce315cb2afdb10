// Pushed files from arbitrary server bytes: the chunk reader (the dispatcher's
// decoding of SPacketFileStart and SPacketFileChunk) and the transfers behind it.
// Nothing may be read outside the frame, no transfer may hold more than its size,
// the caps hold, and no transfer runs under a name the rules refuse.

#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "game/online/Connection.h"
#include "game/online/FileTransfer.h"
#include "game/online/Network.h"
#include "tests/fuzz/FuzzClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzClient();
    CloseServerSocket();  // a fresh connection's reassembly
    ReceiveServerBytes(data, size);
    if (CFileTransfer::BytesInFlight() > MAX_PUSHED_BYTES_IN_FLIGHT) __builtin_trap();
    for (CFileTransfer* t = CFileTransfer::s_First; t; t = t->m_NextTransfer)
        if (t->Received() > t->Size() || t->Size() > MAX_PUSHED_FILE_SIZE || PushedNameRefusal(t->Name()))
            __builtin_trap();
    EndFuzzInput();
    ClearBoxRecord();
    ClearLog();
    return 0;
}

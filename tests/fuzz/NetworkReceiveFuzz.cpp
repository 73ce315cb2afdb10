// Arbitrary byte streams from the game server into the client's receive path, cut
// into reads of varying sizes: reassembly, dispatch, the unknown-type box, the
// lost-connection path on a bad length and every reaction. Nothing may read
// outside the bytes given, and the ping list stays bounded.

#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "platform/Boxes.h"
#include "tests/fuzz/FuzzClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzClient();
    CloseServerSocket();  // a fresh connection's reassembly
    // The first byte picks how the stream is cut into reads.
    size_t step = size > 0 ? (data[0] % 32) + 1 : 1;
    for (size_t at = 0; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        ReceiveServerBytes(data + at, n);
    }
    if (PingSamples.size() >= 100) __builtin_trap();
    EndFuzzInput();
    ClearBoxRecord();
    ClearLog();
    return 0;
}

// Arbitrary byte streams into the frame reassembler and both decoders: nothing
// may read outside the input, and a client message that decodes must encode
// back to a frame that decodes to the same bytes again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "game/online/Protocol.h"

namespace {

void CheckClientFrame(const uint8_t* frame, size_t size) {
    SClientPacket packet;
    std::string error;
    if (!DecodeClientPacket(frame, size, packet, error)) {
        if (error.empty()) __builtin_trap();
        return;
    }
    std::vector<uint8_t> again = std::visit([](const auto& p) { return p.Encode(); }, packet);
    if (again.size() != size || again[0] != frame[0]) __builtin_trap();
    SClientPacket second;
    if (!DecodeClientPacket(again.data(), again.size(), second, error)) __builtin_trap();
    if (std::visit([](const auto& p) { return p.Encode(); }, second) != again) __builtin_trap();
}

void CheckServerFrame(const uint8_t* frame, size_t size) {
    SServerPacket packet;
    std::string error;
    if (!DecodeServerPacket(frame, size, packet, error) && error.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks how the stream is cut into reads.
    size_t step = size > 0 ? (data[0] % 16) + 1 : 1;
    CFrameAssembler server(MIN_CLIENT_FRAME_LENGTH);
    CFrameAssembler client;
    for (size_t at = 0; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        server.Push(data + at, n);
        client.Push(data + at, n);
        const uint8_t* frame;
        size_t length;
        while (server.Next(frame, length)) CheckClientFrame(frame, length);
        while (client.Next(frame, length)) CheckServerFrame(frame, length);
    }
    // Every whole input as one frame, too.
    CheckClientFrame(data, size);
    CheckServerFrame(data, size);
    return 0;
}

#pragma once
// Files pushed by the game server. SPacketFileStart announces a file by name and
// size, SPacketFileChunk messages carry its bytes in order; each file collects in
// memory in one CFileTransfer and is written, under the server's name, into the
// working folder (the data folder) once the announced size has arrived. Several
// transfers may run at once, told apart by name. Nothing reacts to a written file
// but the owner's OnFileReceived: the file is there for the next time it is read.
//
// The server is trusted with data, not with code: a name must stay inside the
// working folder and must not name an effect or a program (PushedNameRefusal), a
// file is at most MAX_PUSHED_FILE_SIZE bytes and all running transfers together at
// most MAX_PUSHED_BYTES_IN_FLIGHT, and a file is written under a temporary name
// and renamed when whole, so a broken transfer leaves nothing and a half-written
// file never replaces a good one. Refusals are logged as errors. Main thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

constexpr uint32_t MAX_PUSHED_FILE_SIZE = 64u * 1024 * 1024;
constexpr uint64_t MAX_PUSHED_BYTES_IN_FLIGHT = 256ull * 1024 * 1024;

// Why the server may not write a file of this name: null when it may. Refused are
// names that lead outside the working folder (empty, absolute, with a colon or a
// ".." component), effect sources and compiled effects (".fx", ".fxo", anything
// under a "ShaderFx" or "CompiledShaders" folder, any case), and an existing file
// with an execute bit.
const char* PushedNameRefusal(const std::string& name);

class CFileTransfer final : public CGameObject {
public:
    // Starts a transfer unless the name is refused, a transfer of exactly this
    // name runs (it goes on), the size is over the caps, or the buffer cannot be
    // had ("Cannot allocate memory" box). Null when nothing started. The owner
    // (null: none) becomes the parent: the transfer dies with it.
    static CFileTransfer* Begin(CGameObject* owner, const std::string& name, uint32_t size);
    // The first transfer of exactly this name, or null.
    static CFileTransfer* Find(const std::string& name);
    // The announced sizes of every running transfer added up.
    static uint64_t BytesInFlight();

    ~CFileTransfer() override;  // unlinks from the list; a partial file is never written
    // A transfer never survives the connection: without a server socket it asks
    // for its deletion.
    void FrameMove() override;
    uint32_t GetObjectType() override { return FILE_TRANSFER; }
    // Dies with its owner (the main menu): the file is abandoned.
    void OnParentDeleted(CGameObject*) override { delete this; }

    // Copies at most the bytes still missing; bytes past the announced size are
    // dropped. When the file is whole, WriteFileToDisk.
    void AppendChunk(const uint8_t* data, size_t length);

    const std::string& Name() const { return m_Name; }
    uint32_t Size() const { return m_Size; }
    uint32_t Received() const { return m_Received; }

    static CFileTransfer* s_First;
    static CFileTransfer* s_Last;
    CFileTransfer* m_PrevTransfer = nullptr;
    CFileTransfer* m_NextTransfer = nullptr;

private:
    CFileTransfer(CGameObject* owner, const std::string& name, uint32_t size,
                  std::unique_ptr<uint8_t[]> buffer);
    friend void WriteFileToDisk(CFileTransfer* transfer);

    std::string m_Name;  // exactly as the server sent it
    uint32_t m_Size = 0;
    uint32_t m_Received = 0;
    // Exactly m_Size bytes, left uninitialised: an announced size costs memory only
    // as its bytes arrive.
    std::unique_ptr<uint8_t[]> m_Buffer;
};

// Writes the whole file (temporary file, then renamed over the name): a failure
// shows "Can't open the file" / "WriteFileToDisk() Error". Then the owner hears
// OnFileReceived and the transfer asks for its deletion.
void WriteFileToDisk(CFileTransfer* transfer);

// The server's file pushes: a transfer's start (its parent is the main menu) and
// its chunks.
void BeginFileTransfer(const std::string& name, uint32_t size);
void ReceiveFileChunk(const std::string& name, const uint8_t* data, size_t size);

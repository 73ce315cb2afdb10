#include "game/online/FileTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/gui/GUIBase.h"
#include "engine/gui/GUIRoot.h"
#include "game/online/Network.h"
#include "platform/Files.h"
#include "platform/Strings.h"

CFileTransfer* CFileTransfer::s_First = nullptr;
CFileTransfer* CFileTransfer::s_Last = nullptr;

namespace {

// The name with its unprintable bytes escaped, for the log.
std::string Printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void Refuse(const std::string& name, const std::string& why) {
    LogMessage(("Pushed file \"" + Printable(name) + "\" refused: " + why + ".").c_str(), LOG_ERROR);
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && CompareNoCase(s.c_str() + s.size() - n, tail) == 0;
}

// The main menu, which owns the transfers while it exists.
CGameObject* MainMenuObject() {
    if (!GUIRoot) return nullptr;
    for (CGameObject* child = GUIRoot->m_FirstChild; child; child = child->m_NextSibling)
        if (child->GetObjectType() == GUI_MAIN_MENU) return child;
    return nullptr;
}

}  // namespace

const char* PushedNameRefusal(const std::string& name) {
    // A NUL would cut the name short where the file is opened.
    if (name.find('\0') != std::string::npos || !IsSafeRelativePath(name.c_str()))
        return "the name leads outside the data folder";
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (CompareNoCase(part.c_str(), "ShaderFx") == 0 ||
            CompareNoCase(part.c_str(), "CompiledShaders") == 0)
            return "effects are never taken from the server";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (EndsWithNoCase(name, ".fx") || EndsWithNoCase(name, ".fxo"))
        return "effects are never taken from the server";
    if (HasExecuteBit(name.c_str())) return "it would replace a program";
    return nullptr;
}

CFileTransfer* CFileTransfer::Find(const std::string& name) {
    for (CFileTransfer* t = s_First; t; t = t->m_NextTransfer)
        if (t->m_Name == name) return t;
    return nullptr;
}

uint64_t CFileTransfer::BytesInFlight() {
    uint64_t total = 0;
    for (CFileTransfer* t = s_First; t; t = t->m_NextTransfer) total += t->m_Size;
    return total;
}

CFileTransfer* CFileTransfer::Begin(CGameObject* owner, const std::string& name, uint32_t size) {
    if (const char* why = PushedNameRefusal(name)) {
        Refuse(name, why);
        return nullptr;
    }
    if (Find(name)) return nullptr;  // the running transfer goes on
    if (size > MAX_PUSHED_FILE_SIZE) {
        Refuse(name, std::to_string(size) + " bytes is more than a pushed file may hold");
        return nullptr;
    }
    if (BytesInFlight() + size > MAX_PUSHED_BYTES_IN_FLIGHT) {
        Refuse(name, "too many bytes are already in transfer");
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!buffer) {
        ShowMessageBox(MB_OK, "Cannot allocate memory", nullptr, "CFileTransfer::CFileTransfer");
        return nullptr;
    }
    return new CFileTransfer(owner, name, size, std::move(buffer));
}

CFileTransfer::CFileTransfer(CGameObject* owner, const std::string& name, uint32_t size,
                             std::unique_ptr<uint8_t[]> buffer)
    : CGameObject(OBJECT_FRAME_MOVE), m_Name(name), m_Size(size), m_Buffer(std::move(buffer)) {
    if (owner) AddToChildChain(this, owner);
    m_PrevTransfer = s_Last;
    (s_Last ? s_Last->m_NextTransfer : s_First) = this;
    s_Last = this;
}

CFileTransfer::~CFileTransfer() {
    (m_PrevTransfer ? m_PrevTransfer->m_NextTransfer : s_First) = m_NextTransfer;
    (m_NextTransfer ? m_NextTransfer->m_PrevTransfer : s_Last) = m_PrevTransfer;
}

void CFileTransfer::FrameMove() {
    if (ServerSocket == NO_SOCKET && !m_DeletePending) Delete();
}

void CFileTransfer::AppendChunk(const uint8_t* data, size_t length) {
    // A transfer already written waits only for its deferred delete.
    if (m_DeletePending) return;
    const size_t n = std::min<size_t>(length, m_Size - m_Received);
    if (n) std::memcpy(m_Buffer.get() + m_Received, data, n);
    m_Received += uint32_t(n);
    if (m_Received == m_Size) WriteFileToDisk(this);
}

void WriteFileToDisk(CFileTransfer* transfer) {
    const std::string& name = transfer->m_Name;
    const uint8_t* bytes = transfer->m_Buffer.get();
    const uint32_t size = transfer->m_Size;
    // Checked again at the end: a program may have been put there meanwhile.
    const char* why = PushedNameRefusal(name);
    if (!why && size >= 4 &&
        std::memcmp(bytes,
                    "\x7F"
                    "ELF",
                    4) == 0)
        why = "its bytes are a program or a library";
    if (why) {
        Refuse(name, why);
    } else if (!WriteWholeFile(name.c_str(), bytes, size)) {
        ShowMessageBox(MB_OK, "Can't open the file", nullptr, "WriteFileToDisk() Error");
    }
    if (transfer->m_Parent) transfer->m_Parent->OnFileReceived(name.c_str());
    transfer->Delete();
}

void BeginFileTransfer(const std::string& name, uint32_t size) {
    CFileTransfer::Begin(MainMenuObject(), name, size);
}

void ReceiveFileChunk(const std::string& name, const uint8_t* data, size_t size) {
    if (CFileTransfer* transfer = CFileTransfer::Find(name)) transfer->AppendChunk(data, size);
}

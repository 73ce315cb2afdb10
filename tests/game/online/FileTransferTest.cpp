// Files pushed by the server, through the real dispatcher: frames as the client
// takes them off the wire, into a temporary working folder.
#include "game/online/FileTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/online/Connection.h"
#include "game/online/Network.h"
#include "game/online/OnlineScreens.h"
#include "game/online/Protocol.h"
#include "platform/Boxes.h"
#include "support/LoopbackPeer.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the two-byte header before a payload: the type, then a length that counts the header as
// well. For RawChunk(6, "a.bin", 4, "wxyz") the payload is 1 + 5 + 1 + 1 + 4 = 12 bytes, so the
// length byte is 14. One byte holds the true length only for payloads of up to 253 bytes.
Bytes Frame(uint8_t type, const Bytes& payload) {
    Bytes f(payload.size() + 2);
    f[0] = type;
    f[1] = uint8_t(payload.size() + 2);
    std::copy(payload.begin(), payload.end(), f.begin() + 2);
    return f;
}
Bytes Start(const std::string& name, uint32_t size) {
    return SPacketFileStart(size, name).Encode();
}
Bytes Chunk(const std::string& name, const std::string& data) {
    return SPacketFileChunk(name, Bytes(data.begin(), data.end())).Encode();
}
// A chunk frame whose length bytes are given outright: name length k, the name and
// its NUL, data length m, then the data bytes as they are.
Bytes RawChunk(uint8_t k, const std::string& name, uint8_t m, const std::string& data) {
    // The name length counts the closing NUL, so 6 is right for "a.bin". Neither k nor m is
    // compared with the strings here, which lets a case announce lengths that its bytes do not
    // bear out.
    Bytes p{k};
    p.insert(p.end(), name.begin(), name.end());
    p.push_back(0);
    p.push_back(m);
    p.insert(p.end(), data.begin(), data.end());
    return Frame(PACKET_FILE_CHUNK, p);
}

// Finds a part of a line among the log entries held now, so a test calls ClearLog first when an
// older entry could match.
bool Logged(const std::string& part) {
    for (const SLogEntry& e : GetLogEntries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

// An owner that notes the files it hears of.
class CRecordingOwner final : public CGameObject {
public:
    CRecordingOwner() : CGameObject(0) {}
    // The name is copied into a string, so the record does not depend on how long the caller's
    // pointer lives.
    void OnFileReceived(const char* name) override { received.push_back(name); }
    std::vector<std::string> received;
};

// Runs transfers in an object world with a live loopback connection. The connection has to be up
// even though most frames skip the socket, because a running transfer is abandoned at the next
// frame once the connection is gone.
class FileTransferTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // The base class's window gives way to one whose procedure also passes socket messages to
        // the client. Both the member and MainWindow must name the new one, and before the
        // connection is made.
        DestroyMessageWindow(window);
        MainWindow = window = CreateMessageWindow(&FileTransferTest::SocketProc);
        ClearLog();
        ClearBoxRecord();
        // Boxes answer themselves with their default button and are recorded, so a failure box
        // cannot halt the run and a test can read its text.
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        OverrideDeviceExistsForBoxes(0);
        OnlineScreens = GameOnlineScreens;
        ServerHostName = "localhost";
        ServerPort = peer.Port();
        ASSERT_TRUE(InitNetworking());
        ASSERT_TRUE(ConnectToAddress("127.0.0.1"));
        ASSERT_TRUE(peer.Accept());
    }
    void TearDown() override {
        StopNetworking();
        ObjectWorld::TearDown();
        // Checked after the base class has taken its world down: a transfer that a test left
        // running must have unlinked itself from the static list by then, or the next test would
        // start with it.
        EXPECT_EQ(CFileTransfer::s_First, nullptr);
        SetBoxPolicy({});
        OverrideDeviceExistsForBoxes(-1);
    }
    // Static, because a window procedure is a plain function pointer. WM_SOCKET goes to the client
    // first, and then every message, that one included, goes on to the base procedure.
    static LRESULT SocketProc(HWND w, uint32_t message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SOCKET) OnSocketMessage(lParam);
        return ObjectWorld::Proc(w, message, wParam, lParam);
    }
    // Hands one frame straight to the dispatcher, without the socket or the splitting of a byte
    // stream. The size passed is that of the vector, whatever the length byte in the frame says.
    static void Serve(const Bytes& frame) { DispatchServerFrame(frame.data(), frame.size()); }
    // One game frame: 0.02 s of time, a move of all objects, then the waiting messages. Inside the
    // class this name hides the free function that builds frames.
    void Frame() {
        Advance(0.02);
        FrameMoveAllObjects();
        Pump();
    }
    fs::path Work() const { return home.Root() / "work"; }
    std::string Read(const std::string& name) const { return home.Read("work/" + name); }
    void Write(const std::string& name, const std::string& bytes) const { home.Write("work/" + name, bytes); }
    // The names in the working folder, temporary files included.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(Work()))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), Work()).generic_string());
        // A directory is walked in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts by walking the linked list, so a transfer that was deleted but not unlinked would
    // upset it.
    static int TransferCount() {
        int n = 0;
        for (CFileTransfer* t = CFileTransfer::s_First; t; t = t->m_NextTransfer) ++n;
        return n;
    }

    TempHome home;
    CLoopbackPeer peer;
};

// One row of the chunk table: the frames are served in order, and the folder must then hold
// exactly the listed files.
struct SChunkCase {
    const char* what;
    std::vector<Bytes> frames;
    std::vector<std::pair<std::string, std::string>> files;  // what the folder then holds
    const char* logged;                                      // part of a log line, or null
};

TEST_F(FileTransferTest, ChunksAreTakenOnlyWhenTheyLieInsideTheirFrame) {
    // A malformed chunk costs only itself: after the one that announces 5 data bytes but carries
    // 4, the same transfer still takes "good". Bytes beyond the announced size are cut off, so
    // "ab" and "cdef" into a size of 3 give "abc". A second start of a running name changes
    // nothing: the size stays 4, and "12" and "34" give "1234".
    const SChunkCase cases[] = {
        {"data up to the frame's end",
         {Start("a.bin", 4), RawChunk(6, "a.bin", 4, "wxyz")},
         {{"a.bin", "wxyz"}},
         nullptr},
        {"data one past the frame's end",
         {Start("a.bin", 4), RawChunk(6, "a.bin", 5, "wxyz"), RawChunk(6, "a.bin", 4, "good")},
         {{"a.bin", "good"}},
         "data length 5 past the frame"},
        {"name length past the frame",
         {Start("a.bin", 2), RawChunk(60, "a.bin", 2, "ab")},
         {},
         "name length 60"},
        {"name length that disagrees with the name",
         {Start("a.bin", 2), RawChunk(4, "a.bin", 2, "ab"), Chunk("a.bin", "ok")},
         {{"a.bin", "ok"}},
         "Malformed SPacketFileChunk"},
        {"a chunk longer than the rest",
         {Start("b.txt", 3), Chunk("b.txt", "ab"), Chunk("b.txt", "cdef")},
         {{"b.txt", "abc"}},
         nullptr},
        {"an empty file on its first chunk",
         {Start("empty.txt", 0), Chunk("empty.txt", "")},
         {{"empty.txt", ""}},
         nullptr},
        {"a second start of a running name",
         {Start("d.txt", 4), Chunk("d.txt", "12"), Start("d.txt", 2), Chunk("d.txt", "34")},
         {{"d.txt", "1234"}},
         nullptr},
        {"two names interleaved",
         {Start("x.txt", 2), Start("y.txt", 2), Chunk("y.txt", "Y"), Chunk("x.txt", "X"), Chunk("x.txt", "x"),
          Chunk("y.txt", "y")},
         {{"x.txt", "Xx"}, {"y.txt", "Yy"}},
         nullptr},
        {"a chunk of no transfer", {Chunk("none.txt", "abc")}, {}, nullptr},
        {"a chunk after its file was written",
         {Start("e.txt", 1), Chunk("e.txt", "1"), Chunk("e.txt", "2")},
         {{"e.txt", "1"}},
         nullptr},
        {"a file into a sub-folder",
         {Start("Sub\\f.txt", 1), Chunk("Sub\\f.txt", "f")},
         {{"Sub/f.txt", "f"}},
         nullptr},
    };
    for (const SChunkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Work() / "Sub");
        for (const auto& e : fs::directory_iterator(Work())) fs::remove_all(e.path());
        // The sub-folder has to exist beforehand, since a push into a missing folder fails when
        // the file is opened.
        fs::create_directory(Work() / "Sub");
        ClearLog();
        for (const Bytes& f : c.frames) Serve(f);
        Pump();
        std::vector<std::string> expected;
        for (const auto& [name, bytes] : c.files) {
            expected.push_back(name);
            EXPECT_EQ(Read(name), bytes) << name;
        }
        std::sort(expected.begin(), expected.end());
        // Compares the whole folder, not just the expected names, so a leftover temporary file or
        // a file from a refused chunk fails the case too.
        EXPECT_EQ(Files(), expected);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        // What is still running is abandoned before the next case.
        while (CFileTransfer::s_First) delete CFileTransfer::s_First;
    }
}

TEST_F(FileTransferTest, NamesOutsideTheDataFolderOrOfCodeAreRefused) {
    // An existing file with the execute bit: its harmless name would pass, but a push must not
    // replace a program. The last row of the table asks for it.
    Write("tool", "#!/bin/sh\n");
    fs::permissions(Work() / "tool", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(Work() / "Scenes");
    // Both kinds of slash separate folders, letter case does not matter for the code names, and
    // two dots are refused only as a whole path part, so "my..file.txt" is taken.
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"Readme.txt", true},
        {"Scenes\\New.xml", true},
        {"Scenes/New.xml", true},
        {"my..file.txt", true},
        {"", false},
        {"\\etc\\passwd", false},
        {"/tmp/x", false},
        {"C:x.txt", false},
        {"a:stream", false},
        {"..\\up.txt", false},
        {"Scenes\\..\\..\\up.txt", false},
        {"Scenes/../../up.txt", false},
        {"..", false},
        {"ShaderFx\\Hud.txt", false},
        {"shaderfx\\Hud.fx", false},
        {"CompiledShaders\\Release\\Hud.fxo", false},
        {"Scenes\\CompiledShaders\\a.txt", false},
        {"Glow.fx", false},
        {"Glow.FXO", false},
        {"tool", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // The name check and the dispatcher are asked separately and must agree. The start
        // announces one byte and no chunk follows, so an accepted transfer is still in the list
        // for Find.
        EXPECT_EQ(PushedNameRefusal(c.name) == nullptr, c.taken);
        Serve(Start(c.name, 1));
        EXPECT_EQ(CFileTransfer::Find(c.name) != nullptr, c.taken);
        if (!c.taken) {
            EXPECT_TRUE(Logged("refused")) << c.name;
        }
        while (CFileTransfer::s_First) delete CFileTransfer::s_First;
    }
    // A NUL inside the name would cut it short where the file is opened.
    EXPECT_NE(PushedNameRefusal(std::string("ok\0.fx", 6)), nullptr);
    // A refused start takes none of its chunks, and nothing lands above the folder.
    Serve(Start("..\\up.txt", 2));
    Serve(Chunk("..\\up.txt", "up"));
    // One level above the working folder is where the name would lead if its backslash were turned
    // into a slash. The next check covers a name stripped of its folder part.
    EXPECT_FALSE(fs::exists(Work().parent_path() / "up.txt"));
    EXPECT_FALSE(fs::exists(Work() / "up.txt"));
    EXPECT_EQ(Read("tool"), "#!/bin/sh\n");
}

TEST_F(FileTransferTest, AnnouncedSizesAreCapped) {
    ClearLog();
    Serve(Start("huge.bin", MAX_PUSHED_FILE_SIZE + 1));
    EXPECT_EQ(TransferCount(), 0);
    EXPECT_TRUE(Logged("more than a pushed file may hold"));
    // Four files of the largest size fill what may be in flight; a fifth byte does not fit.
    for (int i = 0; i < 4; ++i) Serve(Start("big" + std::to_string(i) + ".bin", MAX_PUSHED_FILE_SIZE));
    EXPECT_EQ(TransferCount(), 4);
    // The announced sizes count, not the bytes received: no chunk has been served, yet four starts
    // use up the whole allowance.
    EXPECT_EQ(CFileTransfer::BytesInFlight(), MAX_PUSHED_BYTES_IN_FLIGHT);
    Serve(Start("one.bin", 1));
    EXPECT_EQ(CFileTransfer::Find("one.bin"), nullptr);
    EXPECT_TRUE(Logged("already in transfer"));
    // Deleting a transfer gives its share back at once, so the start refused a moment ago now
    // succeeds.
    delete CFileTransfer::s_First;
    Serve(Start("one.bin", 1));
    EXPECT_NE(CFileTransfer::Find("one.bin"), nullptr);
    while (CFileTransfer::s_First) delete CFileTransfer::s_First;
    // A start alone puts nothing on the disk, not even a temporary file.
    EXPECT_TRUE(Files().empty());
}

TEST_F(FileTransferTest, ABrokenTransferLeavesTheGoodFileAndNoTemporaryOne) {
    Write("Tips.txt", "old tips");
    Serve(Start("Tips.txt", 9));
    // Five of the nine announced bytes, so the transfer is under way but cannot finish. A frame
    // with the connection up must leave it running.
    Serve(Chunk("Tips.txt", "new t"));
    Frame();
    EXPECT_EQ(TransferCount(), 1);
    // The connection goes: the transfer is abandoned at the next frame.
    CloseServerSocket();
    Frame();
    EXPECT_EQ(TransferCount(), 0);
    EXPECT_EQ(Read("Tips.txt"), "old tips");
    EXPECT_EQ(Files(), std::vector<std::string>{"Tips.txt"});
}

TEST_F(FileTransferTest, AWholeFileReplacesTheOldOneAndTheOwnerHearsOfIt) {
    Write("Tips.txt", "old tips");
    CRecordingOwner* owner = new CRecordingOwner();
    // Begun directly, not by a start frame, so that the test can name the owner. The eight
    // announced bytes are exactly "new tips", which makes the single chunk complete the file.
    CFileTransfer::Begin(owner, "Tips.txt", 8);
    Serve(Chunk("Tips.txt", "new tips"));
    EXPECT_EQ(Read("Tips.txt"), "new tips");
    // The owner is told during the dispatch of the last chunk, before any message is pumped.
    EXPECT_EQ(owner->received, std::vector<std::string>{"Tips.txt"});
    EXPECT_EQ(fs::status(Work() / "Tips.txt").permissions() &
                  (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none);
    Pump();
    EXPECT_EQ(TransferCount(), 0);
    EXPECT_EQ(Files(), std::vector<std::string>{"Tips.txt"});

    // A transfer dies with its owner; its file is abandoned.
    CFileTransfer::Begin(owner, "Later.txt", 3);
    delete owner;
    EXPECT_EQ(TransferCount(), 0);
    // With the transfer gone the chunk belongs to none and is dropped, though it would have filled
    // the three bytes.
    Serve(Chunk("Later.txt", "abc"));
    EXPECT_FALSE(fs::exists(Work() / "Later.txt"));
}

TEST_F(FileTransferTest, WriteFailuresAndProgramsAreReported) {
    // The start is accepted although the folder is missing; the failure appears only when the
    // complete file is written.
    Serve(Start("NoFolder\\a.txt", 1));
    Serve(Chunk("NoFolder\\a.txt", "a"));
    ASSERT_EQ(GetBoxRecord().size(), 1u);
    EXPECT_EQ(GetBoxRecord()[0].text, "Can't open the file");
    EXPECT_EQ(GetBoxRecord()[0].caption, "WriteFileToDisk() Error");
    Pump();
    EXPECT_EQ(TransferCount(), 0);

    Serve(Start("helper.so", 8));
    // The eight bytes begin with the mark of an ELF file. The literal is split after \x7F because
    // the E would be read as another hex digit, and the length is given because the last byte is a
    // NUL.
    Serve(Chunk("helper.so", std::string("\x7F"
                                         "ELF\x02\x01\x01\x00",
                                         8)));
    EXPECT_TRUE(Logged("a program or a library"));
    Pump();
    EXPECT_TRUE(Files().empty());
}

}  // namespace

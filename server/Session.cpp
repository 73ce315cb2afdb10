/*
 * Runs one client connection from its start to its close. Bytes are read, assembled into frames,
 * decoded and queued, then handled one at a time. A frame that needs an answer from the database
 * or the hash threads sets m_Busy; the completion posts back to the session's executor, sends the
 * answer and calls Resume to go on with the queue. Output gathers in m_Out and leaves by one write
 * at a time, with pushed files topping it up. Socket and timer handlers hold a shared_ptr to the
 * session, so it outlives them, and they test m_Closed first.
 */
#include "server/Session.h"

#include <cmath>

#include "server/GameServer.h"
#include "server/PasswordHash.h"
#include "server/ServerLog.h"

namespace {

// Frames decoded but waiting behind a database or hash answer; past this many
// the session stops reading until they are handled.
constexpr size_t MAX_INBOX = 32;
// Bytes waiting to be sent; past this the session stops reading, and pushed
// files are framed only while less than PUSH_BACKLOG waits.
constexpr size_t MAX_BACKLOG = 256 * 1024;
// An eighth of MAX_BACKLOG, so a long push leaves room for ordinary answers before the backlog
// stops reading.
constexpr size_t PUSH_BACKLOG = 32 * 1024;
// Table rows sent at most, whatever the client asks for.
constexpr size_t MAX_ROWS = 50;

// Every text fits one frame; the client shows it in a small box or pop-up.
const char* const TEXT_WRONG_LOGIN = "Wrong user name or password.";
const char* const TEXT_OLD_VERSION = "This version of the game cannot log in. Please update it.";
const char* const TEXT_SERVER_TROUBLE = "The server could not do that just now. Please try again.";
const char* const TEXT_BUSY = "The server is busy. Please try again in a moment.";
const char* const TEXT_BAD_NAME = "User names are 1 to 16 letters, digits or other printable characters.";
const char* const TEXT_BAD_PASSWORD = "Passwords are 1 to 16 letters, digits or other printable characters.";
const char* const TEXT_BAD_EMAIL = "Please give a valid e-mail address.";
const char* const TEXT_NAME_TAKEN = "That user name is already taken.";
const char* const TEXT_LOG_IN_FOR_SCORES = "Log in to keep your scores.";
const char* const TEXT_SCORE_LOST = "Your score could not be saved.";
const char* const TEXT_SCORE_REFUSED = "This score lies outside the game's limits and was not saved.";
const char* const TEXT_NEWER_VERSION = "A newer version of Vortizen is available.";
const char* const TEXT_SHUTTING_DOWN = "The server is shutting down.";
const char* const TEXT_LOGGED_IN_ELSEWHERE = "Your account was logged in from another game.";

// User names and passwords: 1 to 16 bytes of printable ASCII.
bool IsLoginText(const std::string& s) {
    // Where char is signed, bytes from 0x80 up are negative and fail the lower bound; where it is
    // unsigned they fail the upper one. Spaces are accepted here, unlike in IsEMail.
    if (s.empty() || s.size() > MAX_LOGIN_TEXT_LENGTH) return false;
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool IsEMail(const std::string& s) {
    if (s.size() < 3 || s.size() > 128) return false;
    size_t at = s.find('@');
    // Exactly one '@' with at least one byte on each side: "a@b" passes, while "@ab", "ab@" and
    // "a@b@c" fail. What stands around the '@' is checked only for printable bytes without spaces.
    if (at == 0 || at == std::string::npos || at + 1 >= s.size() || s.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : s)
        if (c <= 0x20 || c > 0x7E) return false;
    return true;
}

// Positions are 32-bit in the database but 16-bit in the messages. Position 70000 is sent as 65535
// instead of wrapping round to 4464, which would look like a far better rank.
uint16_t Clamp16(uint32_t v) {
    return v > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(v);
}

// Why a submitted score cannot come from a game; nullptr when it can.
const char* ScoreOutOfRange(const SPacketScoreFromClient& p) {
    // Both limits are inclusive: level 100 with score 999999 passes. The mode is tested first, so
    // a frame wrong in several ways is logged with the mode as its reason.
    if (p.GameMode >= GAME_MODE_COUNT) return "unknown game mode";
    if (p.Level < MIN_GAME_LEVEL || p.Level > MAX_GAME_LEVEL) return "level out of range";
    if (p.Score > MAX_GAME_SCORE) return "score above the game's maximum";
    return nullptr;
}

}  // namespace

// No handler is started here, because shared_from_this works only once a shared_ptr owns the
// session. That is why reading and the timer wait for Start.
CSession::CSession(CGameServer& server, asio::ip::tcp::socket socket, uint64_t id, std::string address)
    : m_Server(server),
      m_Socket(std::move(socket)),
      m_Timer(m_Socket.get_executor()),
      m_LoginDelay(m_Socket.get_executor()),
      m_Id(id),
      m_Address(std::move(address)) {
    std::error_code ec;
    auto remote = m_Socket.remote_endpoint(ec);
    // The peer text is stored now because a closed socket can no longer tell its remote endpoint,
    // and Close still names it in the log. A client that has already gone gives "?".
    m_Peer = ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
    // Frames are small and answers are waited for, so they should not be held back to be merged.
    // Keep-alive lets the system notice a dead peer, which matters after login, when the idle
    // timer no longer runs. A failure of either option is ignored.
    m_Socket.set_option(asio::ip::tcp::no_delay(true), ec);
    m_Socket.set_option(asio::socket_base::keep_alive(true), ec);
}

std::string CSession::Who() const {
    std::string who = "connection " + std::to_string(m_Id) + " (" + m_Peer;
    // Account id 0 means not logged in. The name appears only after a successful login.
    if (m_AccountId) who += ", " + Printable(m_UserName);
    return who + ")";
}

void CSession::Start() {
    LogInfo(Who() + " opened");
    m_Opened = m_LastHeard = Clock::now();
    ArmTimer();
    Read();
}

// ---------------------------------------------------------------------------
// Time-outs. The timer is not moved at every frame: it fires at the earliest
// deadline and then looks at what happened since.

void CSession::ArmTimer() {
    // Logged-in sessions have no idle deadline, so the timer is not armed again for them.
    if (m_Closed || m_AccountId) return;
    const SServerConfig& config = m_Server.Config();
    // Suppose the limits are 10 s for the handshake and 60 s for silence. A new session wakes at
    // 10 s; if its version check came at 2 s and nothing since, OnTimer finds no limit passed and
    // arms the timer again for 62 s.
    Clock::time_point deadline = m_LastHeard + std::chrono::seconds(config.IdleSeconds);
    if (!m_Handshaken) deadline = std::min(deadline, m_Opened + std::chrono::seconds(config.HandshakeSeconds));
    m_Timer.expires_at(deadline);
    auto self = shared_from_this();
    m_Timer.async_wait([self](std::error_code ec) {
        if (!ec) self->OnTimer();
    });
}

void CSession::OnTimer() {
    // Cancelling a timer does not recall a handler that is already queued, so a login or a close
    // that happened just before must be tested again here.
    if (m_Closed || m_AccountId) return;
    const SServerConfig& config = m_Server.Config();
    Clock::time_point now = Clock::now();
    if (!m_Handshaken && now >= m_Opened + std::chrono::seconds(config.HandshakeSeconds)) {
        Close("no version check within " + std::to_string(config.HandshakeSeconds) + " s");
        return;
    }
    if (now >= m_LastHeard + std::chrono::seconds(config.IdleSeconds)) {
        Close("silent for " + std::to_string(config.IdleSeconds) + " s without logging in");
        return;
    }
    ArmTimer();
}

// ---------------------------------------------------------------------------
// Input

void CSession::Read() {
    // One read at a time, since m_ReadBuffer is shared by all of them. m_StopReading prevents new
    // reads but leaves one already under way to finish.
    if (m_Closed || m_Reading || m_StopReading) return;
    m_Reading = true;
    auto self = shared_from_this();
    m_Socket.async_read_some(asio::buffer(m_ReadBuffer), [self](std::error_code ec, size_t n) {
        self->m_Reading = false;
        if (self->m_Closed) return;
        if (ec) {
            self->Close(ec == asio::error::eof ? "closed by the client" : "read failed: " + ec.message());
            return;
        }
        // Bytes read after the shut-down began are still handled: they were received.
        self->m_LastHeard = Clock::now();
        // A read may end in the middle of a frame or hold several; the assembler keeps the rest
        // for the next read, and the loop below takes out whatever is complete.
        self->m_Assembler.Push(self->m_ReadBuffer.data(), n);
        const uint8_t* frame;
        size_t size;
        while (self->m_Assembler.Next(frame, size)) {
            SClientPacket packet;
            std::string error;
            if (!DecodeClientPacket(frame, size, packet, error)) {
                // Close empties the inbox, so frames queued from this same read but not yet
                // handled are dropped along with the bad one.
                self->Close("protocol error: " + error);
                return;
            }
            // Pings, keep-alives and news requests need no state: answered at once.
            if (std::holds_alternative<SPacketPingRequest>(packet) ||
                std::holds_alternative<SPacketKeepAlive>(packet) ||
                std::holds_alternative<SPacketNewsRequest>(packet))
                self->Handle(packet);
            else
                self->m_Inbox.push_back(std::move(packet));
        }
        if (self->m_Assembler.Failed()) {
            self->Close("protocol error: " + self->m_Assembler.Error());
            return;
        }
        self->ProcessInbox();
        self->MaybeRead();
    });
}

// The limits are tested between reads, not between frames: with 31 frames waiting another read
// starts, and it may bring several more. Whoever shortens the inbox or the output must call this
// again, or reading stays paused.
void CSession::MaybeRead() {
    if (m_Inbox.size() < MAX_INBOX && m_Out.size() < MAX_BACKLOG) Read();
}

// Handles queued frames until one of them sets m_Busy; the rest stay in order until Resume. This
// keeps a score from being judged before the login ahead of it has been answered.
void CSession::ProcessInbox() {
    while (!m_Closed && !m_Busy && !m_Inbox.empty()) {
        // The packet is moved out before it is handled, because Handle can end in Close, which
        // clears the inbox and would destroy a packet still being used there.
        SClientPacket packet = std::move(m_Inbox.front());
        m_Inbox.pop_front();
        Handle(packet);
    }
    CheckDrained();
}

void CSession::CheckDrained() {
    // The server counts each session once; calls after that (or before the shut-down) change nothing.
    if (m_StopReading && (m_Closed || (!m_Busy && m_Inbox.empty()))) m_Server.Drained(m_Id);
}

// Each path that set m_Busy must come back here once its answer is sent, or the session would
// handle no further queued frame. The flag is cleared first, since ProcessInbox does nothing while
// it is set.
void CSession::Resume() {
    m_Busy = false;
    ProcessInbox();
    MaybeRead();
}

void CSession::Handle(const SClientPacket& packet) {
    std::visit(
        [this](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, SPacketPingRequest>) {
                Send(SPacketPingReply());
            } else if constexpr (std::is_same_v<T, SPacketKeepAlive>) {
                // Nothing to answer.
            } else if constexpr (std::is_same_v<T, SPacketNewsRequest>) {
                Send(SPacketNews(m_Server.News().Get()));
            } else if constexpr (std::is_same_v<T, SPacketVersionCheck>) {
                OnVersionCheck(p);
            } else if constexpr (std::is_same_v<T, SPacketLoginFromClient>) {
                OnLogin(p.UserName, p.Password, false);
            } else if constexpr (std::is_same_v<T, SPacketReconnect>) {
                OnLogin(p.UserName, p.Password, true);
            } else if constexpr (std::is_same_v<T, SPacketCreateAccount>) {
                OnCreateAccount(p);
            } else if constexpr (std::is_same_v<T, SPacketScoreFromClient>) {
                OnScore(p);
            } else if constexpr (std::is_same_v<T, SPacketRequestBests>) {
                OnRequestBests(p);
            } else if constexpr (std::is_same_v<T, SPacketNewAchievement>) {
                OnAchievement(p);
            }
        },
        packet);
}

// ---------------------------------------------------------------------------
// Output

void CSession::Send(const SPacketBase& packet) {
    if (m_Closed) return;
    // A packet that does not fit a frame is logged and skipped; the connection stays open.
    if (!packet.AppendTo(m_Out)) {
        LogError(Who() + ": " + PacketTypeName(packet.Type()) + " too long for a frame, not sent");
        return;
    }
    Flush();
}

void CSession::Flush() {
    if (m_Closed || m_Writing) return;
    if (m_Out.empty()) {
        // Reached only when nothing is being written and nothing waits, so the last notice has
        // been handed to the system before the socket closes. An empty reason means that no close
        // is planned.
        if (!m_CloseAfterFlush.empty()) Close(m_CloseAfterFlush);
        return;
    }
    m_Writing = true;
    // The write refers to m_Sending without copying it, so that buffer must not change until the
    // handler runs. Packets sent meanwhile gather in m_Out and go out together in the next write.
    m_Sending.swap(m_Out);
    m_Out.clear();
    auto self = shared_from_this();
    asio::async_write(m_Socket, asio::buffer(m_Sending), [self](std::error_code ec, size_t) {
        self->m_Writing = false;
        self->m_Sending.clear();
        if (self->m_Closed) return;
        if (ec) {
            self->Close("write failed: " + ec.message());
            return;
        }
        // The finished write made room, so pushed files are topped up first and then the next
        // write starts. While a job runs reading is left alone here, as Resume takes it up again.
        self->PumpPush();
        self->Flush();
        if (!self->m_Busy) self->MaybeRead();
    });
}

// Unfinished pushes are dropped so that the close need not wait for a big file. Chunks already in
// m_Out still go out. The reason must not be empty, since Flush takes an empty one for no request.
void CSession::CloseAfterFlush(const std::string& reason) {
    m_StopReading = true;
    m_Pushes.clear();
    m_CloseAfterFlush = reason;
    Flush();
}

void CSession::Close(const std::string& reason) {
    if (m_Closed) return;
    // Set before anything else, so that a second Close returns at once and the handlers cancelled
    // below find the session closed.
    m_Closed = true;
    if (reason.rfind("protocol error", 0) == 0)
        LogWarning(Who() + " closed: " + reason);
    else
        LogInfo(Who() + " closed: " + reason);
    std::error_code ec;
    m_Socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    m_Socket.close(ec);
    m_Timer.cancel();
    m_LoginDelay.cancel();
    m_Inbox.clear();
    m_Pushes.clear();
    // The account id is still set here, which lets the server remove the session from both its
    // connection and its account. An id of 0 tells it that nobody was logged in.
    m_Server.Unregister(m_Id, m_Address, m_AccountId);
    // A session that closes during the shut-down has nothing left to finish and is reported as
    // drained, even if a job of it is still running.
    CheckDrained();
}

void CSession::StopReading() {
    m_StopReading = true;
    // A login waiting out its delay is refused rather than held up the shut-down.
    if (m_Delayed) m_LoginDelay.cancel();
    CheckDrained();
}

// Frames already received are handled before the notice is queued, so their immediate answers
// precede it. If a job is running, the frames behind it stay in the inbox.
void CSession::Shutdown() {
    if (m_Closed) return;
    m_StopReading = true;
    ProcessInbox();
    Send(SPacketNotification(TEXT_SHUTTING_DOWN));
    CloseAfterFlush("server shut down");
}

// Closes at once, giving up whatever is still in m_Out or being written.
void CSession::Abort() {
    Close("server shut down before the client took its data");
}

void CSession::NotifyNewsAvailable() {
    // A player who logged in is in the menus or in a game: news would pop up over them.
    if (m_VersionAccepted && !m_AccountId) Send(SPacketNewsAvailable());
}

void CSession::Evict() {
    // A session already on its way out keeps its first reason and gets no second notice.
    if (m_Closed || !m_CloseAfterFlush.empty()) return;
    Send(SPacketNotification(TEXT_LOGGED_IN_ELSEWHERE));
    CloseAfterFlush("its account logged in on a newer connection");
}

// ---------------------------------------------------------------------------
// Pushed files, framed a little at a time so that a big file never fills memory.

void CSession::PumpPush() {
    // The limit is tested before each frame, so m_Out can exceed it by one frame at most. The
    // write handler calls this again after each write, which keeps the push going without a timer.
    while (!m_Closed && !m_Pushes.empty() && m_Out.size() < PUSH_BACKLOG) {
        SPush& push = m_Pushes.front();
        const std::vector<uint8_t>& data = *push.File.Data;
        if (!push.Started) {
            push.Started = true;
            SPacketFileStart(static_cast<uint32_t>(data.size()), push.File.Name).AppendTo(m_Out);
            // An empty file gets its start frame and one empty chunk in the same pass and is then
            // removed, as its offset 0 already equals its size.
            if (data.empty()) SPacketFileChunk(push.File.Name, {}).AppendTo(m_Out);
        } else {
            // The chunk size depends on the name, which travels in every chunk. If 1000 bytes
            // fitted, a file of 2500 would go out as 1000, 1000 and 500.
            size_t n = std::min(SPacketFileChunk::MaxDataFor(push.File.Name), data.size() - push.Offset);
            std::vector<uint8_t> part(data.begin() + static_cast<std::ptrdiff_t>(push.Offset),
                                      data.begin() + static_cast<std::ptrdiff_t>(push.Offset + n));
            SPacketFileChunk(push.File.Name, std::move(part)).AppendTo(m_Out);
            push.Offset += n;
        }
        // After this the reference push is no longer valid; the loop takes the front anew on each
        // pass.
        if (push.Offset >= data.size()) m_Pushes.pop_front();
    }
    Flush();
}

// ---------------------------------------------------------------------------
// Messages

bool CSession::PostJob(std::function<std::function<void(bool)>(CServerDatabase*)> job) {
    // m_Busy is set only when the job was accepted. After a refusal no completion would come to
    // clear it, so the caller answers at once, if at all, and the queue moves on.
    if (m_Server.Database().Post(std::move(job))) {
        m_Busy = true;
        return true;
    }
    return false;
}

void CSession::OnVersionCheck(const SPacketVersionCheck& p) {
    m_Handshaken = true;
    if (p.Major == CLIENT_VERSION_MAJOR && p.Minor == CLIENT_VERSION_MINOR) {
        m_VersionAccepted = true;
        m_VersionRefused = false;
        Send(SPacketServerStatus(m_Server.PlayersOnline(), m_Server.Games()));
        Send(SPacketNews(m_Server.News().Get()));
    } else {
        // The connection stays open after a refusal, so the client can read the notice; OnLogin
        // then denies its logins until an accepted version arrives.
        m_VersionRefused = true;
        LogInfo(Who() + ": client version " + std::to_string(p.Major) + "." + std::to_string(p.Minor) +
                " refused");
        Send(SPacketNewerVersion(TEXT_NEWER_VERSION));
    }
}

void CSession::OnLogin(const std::string& name, const std::string& password, bool reconnect) {
    // A reconnect counts as the handshake and is not held to an earlier version refusal.
    if (reconnect) m_Handshaken = true;
    if (!reconnect && m_VersionRefused) {
        Send(SPacketLoginDenied(TEXT_OLD_VERSION));
        return;
    }
    // Text that no account could have is refused without a database lookup or a hash, and does not
    // count as a failed try in the throttle.
    if (!IsLoginText(name) || !IsLoginText(password)) {
        Send(SPacketLoginFailure(TEXT_WRONG_LOGIN));
        return;
    }
    CLoginThrottle::Clock::duration delay = m_Server.Throttle().Delay(name, m_Address, Clock::now());
    if (delay == CLoginThrottle::Clock::duration::zero()) {
        CheckLogin(name, password);
        return;
    }
    if (m_StopReading) {
        Send(SPacketLoginFailure(TEXT_SHUTTING_DOWN));
        return;
    }
    // Too many failures for this name or from this address: the try waits before it is checked.
    m_Busy = true;
    m_Delayed = true;
    m_LoginDelay.expires_after(delay);
    auto self = shared_from_this();
    m_LoginDelay.async_wait([self, name, password](std::error_code ec) {
        self->m_Delayed = false;
        if (self->m_Closed) return;
        if (ec) {
            self->Send(SPacketLoginFailure(TEXT_SHUTTING_DOWN));
            self->Resume();
            return;
        }
        self->m_Busy = false;
        self->CheckLogin(name, password);
        // CheckLogin sets m_Busy again when its job was accepted. If it was not, no answer will
        // come, so the queue is resumed here.
        if (!self->m_Busy) self->Resume();
    });
}

// The check crosses three threads: the database thread looks up the account, a hash thread
// verifies the password, and the session's executor gets the result in OnLoginChecked.
void CSession::CheckLogin(const std::string& name, const std::string& password) {
    auto self = shared_from_this();
    bool posted = PostJob([self, name, password](CServerDatabase* db) -> CDatabaseWorker::Completion {
        std::optional<SAccount> account;
        if (db) account = db->FindAccount(name);
        // Keeps a database that could not be used apart from an unknown name, so the player is
        // told of trouble rather than of a wrong password.
        bool ok = db != nullptr;
        return [self, name, account, password, ok](bool) {
            auto answer = [self, name](std::optional<SAccount> account, bool match, const char* failure) {
                asio::post(self->Executor(), [self, name, account, match, failure] {
                    self->OnLoginChecked(name, account, match, failure);
                });
            };
            if (!ok) {
                answer(std::nullopt, false, TEXT_SERVER_TROUBLE);
                return;
            }
            // The hash check is slow: off the database thread and the network threads. An
            // unknown name is checked against a dummy hash, so that it costs the same.
            EHashPost queued = self->m_Server.Hashes().Post(EHashLane::Login, [self, account, password, answer] {
                bool match = VerifyPassword(password, account ? account->PasswordHash : self->m_Server.DummyHash());
                // Without an account the result is false even if the password matched the dummy
                // hash, so OnLoginChecked never reads an empty account.
                answer(account, match && account, nullptr);
            });
            if (queued != EHashPost::Queued)
                answer(std::nullopt, false, queued == EHashPost::Full ? TEXT_BUSY : TEXT_SHUTTING_DOWN);
        };
    });
    if (!posted) Send(SPacketLoginFailure(TEXT_SHUTTING_DOWN));
}

void CSession::OnLoginChecked(const std::string& name, const std::optional<SAccount>& account, bool match,
                              const char* failure) {
    if (m_Closed) return;
    if (failure) {
        Send(SPacketLoginFailure(failure));
    } else if (!match) {
        LogInfo(Who() + ": login refused");
        // Only a real mismatch counts towards the delay; a busy server or a shut-down leaves the
        // count as it was.
        m_Server.Throttle().Failed(name, m_Address, Clock::now());
        Send(SPacketLoginFailure(TEXT_WRONG_LOGIN));
    } else {
        m_Server.Throttle().Succeeded(name);
        // A connection can log in again under another account, so the old one is released before
        // m_AccountId is overwritten.
        if (m_AccountId) m_Server.LoggedOut(m_AccountId, m_Id);
        m_AccountId = account->Id;
        m_UserName = account->Name;
        m_Timer.cancel();
        LogInfo(Who() + ": logged in");
        m_Server.LoggedIn(m_AccountId, m_Id);
        // The message takes the lower 16 achievement bits: a stored 0x12345 is sent as 0x2345.
        Send(SPacketLoginAccepted(account->Achievements & 0xFFFF, account->StoryLevel));
        for (const SPushFile& file : *m_Server.Push().Files()) {
            bool running = false;
            // After a second login on this connection, a file still being pushed is not queued
            // again, which would mix two copies under one name.
            for (const SPush& push : m_Pushes) running = running || push.File.Name == file.Name;
            if (!running) m_Pushes.push_back({file, 0, false});
        }
        PumpPush();
    }
    Resume();
}

void CSession::OnCreateAccount(const SPacketCreateAccount& p) {
    const char* refusal = !IsLoginText(p.UserName)   ? TEXT_BAD_NAME
                          : !IsLoginText(p.Password) ? TEXT_BAD_PASSWORD
                          : !IsEMail(p.EMail)        ? TEXT_BAD_EMAIL
                                                     : nullptr;
    if (refusal) {
        Send(SPacketAccountCreationFailure(refusal));
        return;
    }
    auto self = shared_from_this();
    std::string name = p.UserName, email = p.EMail, password = p.Password;
    // Called from a hash or database thread, so it only posts; the session's state is touched on
    // its own executor. The failure text is a literal, so the bare pointer stays valid on the way.
    auto answer = [self, name](ECreateAccount result, const char* failure) {
        asio::post(self->Executor(), [self, name, result, failure] {
            if (self->m_Closed) return;
            if (result == ECreateAccount::Created) {
                LogInfo(self->Who() + ": account \"" + Printable(name) + "\" created");
                self->Send(SPacketAccountCreated("Welcome to Vortizen, " + name + "! You can log in now."));
            } else {
                self->Send(SPacketAccountCreationFailure(result == ECreateAccount::NameTaken ? TEXT_NAME_TAKEN
                                                         : failure                          ? failure
                                                                                            : TEXT_SERVER_TROUBLE));
            }
            self->Resume();
        });
    };
    // Hashing comes before the database job so that the slow part does not hold up the database
    // thread. The name is checked for being taken only afterwards.
    EHashPost queued = m_Server.Hashes().Post(EHashLane::Account, [self, name, email, password, answer] {
        std::string hash = HashPassword(password);
        if (hash.empty()) {
            LogError("password hashing failed (out of memory?)");
            answer(ECreateAccount::Failed, nullptr);
            return;
        }
        bool posted = self->m_Server.Database().Post(
            [name, email, hash, answer](CServerDatabase* db) -> CDatabaseWorker::Completion {
                ECreateAccount result = db ? db->CreateAccount(name, email, hash) : ECreateAccount::Failed;
                return [answer, result](bool committed) {
                    // The result counts only once the batch is committed: an account that was
                    // created but whose commit failed is reported as Failed, never as a welcome.
                    answer(committed ? result : ECreateAccount::Failed, nullptr);
                };
            });
        if (!posted) answer(ECreateAccount::Failed, TEXT_SHUTTING_DOWN);
    });
    if (queued == EHashPost::Queued)
        m_Busy = true;
    else
        Send(SPacketAccountCreationFailure(queued == EHashPost::Full ? TEXT_BUSY : TEXT_SHUTTING_DOWN));
}

// Needs no login. If the job is refused no table is sent, and m_Busy stays false so that the next
// frame can be handled.
void CSession::SendTable(uint16_t mode, size_t rows) {
    auto self = shared_from_this();
    PostJob([self, mode, rows](CServerDatabase* db) -> CDatabaseWorker::Completion {
        std::vector<SScoreRow> table;
        if (db) table = db->TableRows(mode, rows);
        return [self, table](bool) {
            asio::post(self->Executor(), [self, table] {
                if (self->m_Closed) return;
                self->SendRows(table, false);
                self->Resume();
            });
        };
    });
}

void CSession::OnScore(const SPacketScoreFromClient& p) {
    size_t rows = std::min<size_t>(p.RowsWanted, MAX_ROWS);
    if (const char* why = ScoreOutOfRange(p)) {
        // No game gives this: kept out of the tables, and the player still sees the table.
        LogWarning(Who() + ": score " + std::to_string(p.Score) + " at level " + std::to_string(p.Level) +
                   " in mode " + std::to_string(p.GameMode) + " refused (" + why + ")");
        Send(SPacketNotification(TEXT_SCORE_REFUSED));
        // An unknown mode has no table to show, so only the notice goes out.
        if (p.GameMode < GAME_MODE_COUNT) SendTable(p.GameMode, rows);
        return;
    }
    if (!m_AccountId) {
        // Not logged in: nothing is recorded, but the table is still shown.
        Send(SPacketNotification(TEXT_LOG_IN_FOR_SCORES));
        SendTable(p.GameMode, rows);
        return;
    }
    auto self = shared_from_this();
    int64_t account = m_AccountId;
    // A time that is not a plausible number of seconds is kept as 0.
    float seconds =
        std::isfinite(p.PlayTime) && p.PlayTime >= 0 && p.PlayTime <= MAX_PLAY_SECONDS ? p.PlayTime : 0.0f;
    uint16_t mode = p.GameMode;
    uint32_t score = p.Score;
    uint16_t level = p.Level;
    bool posted = PostJob([self, account, mode, score, level, seconds, rows](CServerDatabase* db) {
        std::optional<SScoreResult> result;
        if (db) result = db->RecordScore(account, mode, score, level, seconds, rows);
        return CDatabaseWorker::Completion([self, result](bool committed) {
            // Runs after the commit: the rank goes out only for a score on disk.
            asio::post(self->Executor(), [self, result, committed] {
                // The game is counted before the closed test, because the score is on disk even if
                // the player has left meanwhile.
                if (committed && result) self->m_Server.AddGame();
                if (self->m_Closed) return;
                if (committed && result) {
                    self->Send(SPacketScoreRank(Clamp16(result->Position), result->PersonalBest ? 1 : 0));
                    self->SendRows(result->Rows, false);
                } else {
                    self->Send(SPacketNotification(TEXT_SCORE_LOST));
                }
                self->Resume();
            });
        });
    });
    if (!posted) Send(SPacketNotification(TEXT_SCORE_LOST));
}

void CSession::OnRequestBests(const SPacketRequestBests& p) {
    if (!m_AccountId || p.GameMode >= GAME_MODE_COUNT) return;
    auto self = shared_from_this();
    int64_t account = m_AccountId;
    uint16_t mode = p.GameMode;
    size_t rows = std::min<size_t>(p.RowsWanted, MAX_ROWS);
    PostJob([self, account, mode, rows](CServerDatabase* db) -> CDatabaseWorker::Completion {
        std::vector<SScoreRow> bests;
        if (db) bests = db->Bests(account, mode, rows);
        return [self, bests](bool) {
            asio::post(self->Executor(), [self, bests] {
                if (self->m_Closed) return;
                self->SendRows(bests, true);
                self->Resume();
            });
        };
    });
}

// Nothing is sent back, so the job neither sets m_Busy nor holds the session. Bits above the lower
// 16 are dropped: 0x10001 stores 1, and 0x10000 leaves nothing to store.
void CSession::OnAchievement(const SPacketNewAchievement& p) {
    uint32_t mask = p.Mask & 0xFFFF;
    if (!m_AccountId || mask == 0) return;
    int64_t account = m_AccountId;
    bool posted = m_Server.Database().Post([account, mask](CServerDatabase* db) -> CDatabaseWorker::Completion {
        if (db) db->AddAchievements(account, mask);
        return {};
    });
    if (!posted) LogWarning(Who() + ": achievement mask " + std::to_string(mask) + " not stored (shutting down)");
}

void CSession::SendRows(const std::vector<SScoreRow>& rows, bool bests) {
    for (const SScoreRow& r : rows) {
        if (bests)
            Send(SPacketBestsRow(Clamp16(r.Position), r.Score, r.Level, r.Seconds, r.Name));
        else
            Send(SPacketHighScoreRow(Clamp16(r.Position), r.Score, r.Level, r.Seconds, r.Name));
    }
}

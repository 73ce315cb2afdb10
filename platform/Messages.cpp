/*
 * Keeps one process-wide state behind a single mutex: posted and input messages wait in two
 * deques, calls from other threads in a third, and quitting is a flag. Posting appends under the
 * lock if the window is in the live set. PeekMessage on the owner thread runs the pumps, answers
 * the cross-thread calls and then scans the deques. Pumps and window procedures run with the lock
 * released, because they may call back into these functions and the mutex is not recursive.
 */
#include "platform/Messages.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/Time.h"
#include "platform/WindowPrivate.h"

namespace {

// One call waiting for the owner thread. It lives on the sender's stack and the queue holds only a
// pointer, so the sender must not return before done is set.
struct SSentMessage {
    MSG msg;
    LRESULT result = 0;
    bool done = false;
};

struct SQueue {
    std::mutex lock;
    std::condition_variable answered;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<SSentMessage*> sent;
    bool quitPosted = false;
    int quitCode = 0;
    std::thread::id owner;
    bool hasOwner = false;
    std::vector<MessagePump> pumps;
    std::unordered_set<HWND> live;  // windows that exist; others get no messages
};

SQueue& Queue() {
    static SQueue q;
    return q;
}

// Takes the lock itself, so the caller must not hold it. While no owner is set, the calling thread
// becomes the owner, even when it came here through SendMessage.
bool OnOwnerThread(SQueue& q) {
    std::lock_guard guard(q.lock);
    if (!q.hasOwner) {
        q.owner = std::this_thread::get_id();
        q.hasOwner = true;
    }
    return q.owner == std::this_thread::get_id();
}

bool IsLive(SQueue& q, HWND window) {
    std::lock_guard guard(q.lock);
    return window && q.live.count(window) != 0;
}

// A null window matches any window, and the range is inclusive: 0x0100 to 0x0102 accepts
// WM_KEYDOWN, WM_KEYUP and WM_CHAR.
bool Matches(const MSG& m, HWND window, uint32_t first, uint32_t last) {
    if (window && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

MSG Make(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return m;
}

// Answers the messages other threads are waiting on. Main thread.
void AnswerSentMessages(SQueue& q) {
    for (;;) {
        SSentMessage* s;
        {
            std::lock_guard guard(q.lock);
            if (q.sent.empty()) return;
            s = q.sent.front();
            q.sent.pop_front();
        }
        // The live check comes first: the window may have been destroyed while the sender waited,
        // and its pointer must not be followed then. Such a call is answered with 0.
        LRESULT r = IsLive(q, s->msg.hwnd) && s->msg.hwnd->proc
                        ? s->msg.hwnd->proc(s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam)
                        : 0;
        {
            std::lock_guard guard(q.lock);
            s->result = r;
            // Once done is set and the lock released, the sender can return and its stack entry is
            // gone, so s must not be touched after this block.
            s->done = true;
        }
        // The senders share one condition variable, so all are woken and each checks its own done
        // flag.
        q.answered.notify_all();
    }
}

bool Take(std::deque<MSG>& from, MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t remove) {
    auto it =
        std::find_if(from.begin(), from.end(), [&](const MSG& m) { return Matches(m, window, first, last); });
    if (it == from.end()) return false;
    *msg = *it;
    if (remove & PM_REMOVE) from.erase(it);
    return true;
}

}  // namespace

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    // Checked under the same lock as the push, so the window cannot be destroyed in between and
    // leave a stale message behind.
    if (!window || !q.live.count(window)) return false;
    q.posted.push_back(Make(window, message, wParam, lParam));
    return true;
}

void PostInputMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    if (!window || !q.live.count(window)) return;
    q.input.push_back(Make(window, message, wParam, lParam));
}

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    SQueue& q = Queue();
    if (!IsLive(q, window) || !window->proc) return 0;
    // The owner calls straight through; queueing here would make it wait for an answer that only
    // it can give.
    if (OnOwnerThread(q)) return window->proc(window, message, wParam, lParam);
    SSentMessage s;
    s.msg = Make(window, message, wParam, lParam);
    std::unique_lock guard(q.lock);
    q.sent.push_back(&s);
    // Waiting releases the lock, which lets the owner take the entry and store the result.
    q.answered.wait(guard, [&] { return s.done; });
    return s.result;
}

void PostQuitMessage(int exitCode) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    // A flag rather than a queue entry: several calls before the next peek yield one quit message,
    // with the last exit code.
    q.quitPosted = true;
    q.quitCode = exitCode;
}

bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t remove) {
    SQueue& q = Queue();
    if (OnOwnerThread(q)) {
        std::vector<MessagePump> pumps;
        {
            std::lock_guard guard(q.lock);
            // Works on a copy, so a pump can add or remove pumps without disturbing this loop; one
            // removed meanwhile may still run in this round.
            pumps = q.pumps;
        }
        for (MessagePump pump : pumps) pump();
        AnswerSentMessages(q);
    }
    std::lock_guard guard(q.lock);
    if (Take(q.posted, msg, window, first, last, remove)) return true;
    if (Take(q.input, msg, window, first, last, remove)) return true;
    // The window filter does not apply to quitting, but the number range does: a peek for 0x0100
    // to 0x0102 leaves the flag set for a later one.
    if (q.quitPosted && (first == 0 && last == 0 ? true : WM_QUIT >= first && WM_QUIT <= last)) {
        *msg = Make(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove & PM_REMOVE) q.quitPosted = false;
        return true;
    }
    return false;
}

bool GetMessage(MSG* msg, HWND window, uint32_t first, uint32_t last) {
    while (!PeekMessage(msg, window, first, last, PM_REMOVE)) Sleep(1);
    return msg->message != WM_QUIT;
}

bool TranslateMessage(const MSG*) {
    return false;
}

LRESULT DispatchMessage(const MSG* msg) {
    // The window may have been destroyed after its message was taken, so it is checked again here.
    if (!IsLive(Queue(), msg->hwnd) || !msg->hwnd->proc) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RemovePostedMessages(uint32_t message, WPARAM wParam) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    size_t before = q.posted.size();
    // Only posted messages are searched; input messages and waiting cross-thread calls stay.
    std::erase_if(q.posted, [&](const MSG& m) { return m.message == message && m.wParam == wParam; });
    return static_cast<int>(before - q.posted.size());
}

void AddMessagePump(MessagePump pump) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    if (std::find(q.pumps.begin(), q.pumps.end(), pump) == q.pumps.end()) q.pumps.push_back(pump);
}

void RemoveMessagePump(MessagePump pump) {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    std::erase(q.pumps, pump);
}

void SetMessageQueueThread() {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    q.owner = std::this_thread::get_id();
    q.hasOwner = true;
}

void ClearMessageQueue() {
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    // The waiting cross-thread calls are kept, since dropping them would leave their senders
    // blocked. Pumps, owner and live windows stay too.
    q.posted.clear();
    q.input.clear();
    q.quitPosted = false;
    q.quitCode = 0;
}

HWND CreateMessageWindow(WNDPROC proc) {
    HWND w = new SWindow;
    w->proc = proc;
    SQueue& q = Queue();
    std::lock_guard guard(q.lock);
    q.live.insert(w);
    return w;
}

void DestroyMessageWindow(HWND window) {
    if (!window) return;
    SQueue& q = Queue();
    {
        std::lock_guard guard(q.lock);
        q.live.erase(window);
        // Purged along with the live entry, so that a later window allocated at the same address
        // does not receive these messages.
        std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == window; });
        std::erase_if(q.input, [&](const MSG& m) { return m.hwnd == window; });
    }
    delete window;
}

WNDPROC GetWindowProc(HWND window) {
    return window ? window->proc : nullptr;
}

/*
 * Shows a message box and returns the id of the button chosen, from whichever thread asks. A call
 * off the named main thread queues a request and blocks until that thread runs ServeBoxRequests;
 * other calls go straight through. The answer comes from an installed policy if there is one, else
 * from an SDL box, else from the environment or the box's default button. Each answered box then
 * goes into a bounded in-memory record and, if a path is set, a text file. One mutex guards policy
 * and record, another the request queue.
 */
#include "platform/Boxes.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/WindowPrivate.h"

namespace {

std::mutex g_boxMutex;
BoxPolicy g_policy;
std::vector<SBoxRecord> g_record;

// The record keeps the newest boxes; a run that shows thousands keeps a bound.
constexpr size_t kRecordLimit = 1000;

// Boxes asked for off the main thread, waiting for it.
struct SBoxRequest {
    uint32_t type;
    // Borrowed from the caller, not copied; they stay valid because the caller is blocked until
    // done is set.
    const char* text;
    const char* caption;
    int answer = 0;
    // Written and read under g_requestMutex, together with answer.
    bool done = false;
};
std::mutex g_requestMutex;
std::condition_variable g_requestServed;
// Points at requests on the waiting threads' stacks, oldest first.
std::deque<SBoxRequest*> g_requests;
std::atomic<bool> g_hasMainThread{false};
std::thread::id g_mainThread;

// Until a main thread is named, every thread counts as it, so boxes are shown directly instead of
// waiting for a queue nobody serves.
bool OnMainThread() {
    return !g_hasMainThread.load() || std::this_thread::get_id() == g_mainThread;
}

const char* ButtonLabel(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        default:
            return "?";
    }
}

bool HasButton(uint32_t type, int id) {
    for (int b : BoxButtons(type))
        if (b == id) return true;
    return false;
}

// The answer of VORTIZEN_BOX_ANSWER for this box, or 0 when it names none.
int EnvironmentAnswer(uint32_t type) {
    const char* a = std::getenv("VORTIZEN_BOX_ANSWER");
    if (!a || !*a) return 0;
    static const struct {
        const char* name;
        int id;
    } names[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                 {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
    // A name such as "yes" gives 0 here and gets its id from the table; a plain number is taken as
    // the button id itself.
    int id = std::atoi(a);
    for (auto& n : names)
        if (::strcasecmp(a, n.name) == 0) id = n.id;
    // An answer the box has no button for is dropped: "yes" on an OK-only box gives 0, and the
    // caller falls back to the default button.
    return HasButton(type, id) ? id : 0;
}

bool Headless() {
    const char* forced = std::getenv("VORTIZEN_HEADLESS_BOXES");
    if (forced && std::strcmp(forced, "1") == 0) return true;
    // A test that steers the answers or reads the record wants no box on its display.
    for (const char* steering : {"VORTIZEN_BOX_ANSWER", "VORTIZEN_BOX_RECORD"}) {
        const char* v = std::getenv(steering);
        if (v && *v) return true;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (::strcasecmp(driver, "offscreen") == 0 || ::strcasecmp(driver, "dummy") == 0)) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // One display variable is enough to show boxes; an empty value counts as unset.
    return !(x && *x) && !(w && *w);
}

void AppendEscaped(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Appends one line per box: answer, type, caption and text, separated by tabs. Escaping tabs and
// line breaks inside the strings keeps the four fields and the one-line rule intact.
void WriteRecordFile(const SBoxRecord& box) {
    const char* path = std::getenv("VORTIZEN_BOX_RECORD");
    if (!path || !*path) return;
    std::string line = std::to_string(box.answer) + "\t" + std::to_string(box.type) + "\t";
    AppendEscaped(line, box.caption);
    line += '\t';
    AppendEscaped(line, box.text);
    line += '\n';
    if (FILE* f = std::fopen(path, "a")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

// The SDL box; 0 when it cannot be shown.
int ShowSdlBox(uint32_t type, const char* text, const char* caption) {
    std::vector<int> ids = BoxButtons(type);
    int def = DefaultBoxAnswer(type);
    // Escape means Cancel where there is one, or the only button of a single-button box. Yes/No
    // and Abort/Retry/Ignore have neither, so it stays 0 and no button gets the escape flag.
    int escape = HasButton(type, IDCANCEL) ? IDCANCEL : (ids.size() == 1 ? ids[0] : 0);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (int id : ids) {
        Uint32 flags = 0;
        if (id == def) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (id == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, id, ButtonLabel(id)});
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
        case MB_ICONERROR:
            flags = SDL_MESSAGEBOX_ERROR;
            break;
        case MB_ICONWARNING:
            flags = SDL_MESSAGEBOX_WARNING;
            break;
        default:
            break;
    }
    SDL_MessageBoxData data{};
    data.flags = flags;
    // The window list belongs to the main thread.
    if (g_hasMainThread.load() && std::this_thread::get_id() == g_mainThread) data.window = BoxOwnerWindow();
    data.title = caption;
    data.message = text;
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int hit = -1;
    if (SDL_ShowMessageBox(&data, &hit) != 0) return 0;
    // Closing the box without a button counts as its escape button, or the default.
    if (hit <= 0) return escape ? escape : def;
    return hit;
}

}  // namespace

bool BoxesAreHeadless() {
    return Headless();
}

// The low four bits choose the button set, listed in display order. Unknown values give a lone OK,
// so the list is never empty and DefaultBoxAnswer can rely on its first entry.
std::vector<int> BoxButtons(uint32_t type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int DefaultBoxAnswer(uint32_t type) {
    std::vector<int> ids = BoxButtons(type);
    // Bits 8 to 11 hold the zero-based index of the default button. With MB_YESNO, 0x100 gives
    // index 1, IDNO; 0x200 gives index 2, past the end, so the first button, IDYES, is used.
    size_t def = (type >> 8) & 0xF;
    return def < ids.size() ? ids[def] : ids[0];
}

namespace {

int ShowBoxOnThisThread(uint32_t type, const char* text, const char* caption) {
    SBoxRecord box;
    box.type = type;
    box.text = text ? text : "";
    box.caption = caption ? caption : "";

    BoxPolicy policy;
    {
        std::lock_guard lock(g_boxMutex);
        // The policy is copied so that it runs without the lock; it may then call GetBoxRecord or
        // SetBoxPolicy, which would otherwise lock the same mutex again.
        policy = g_policy;
    }
    if (policy) {
        // A policy's answer is final: it is recorded and returned as it is, with no fallback even
        // for 0.
        box.answer = policy(box);
    } else {
        if (!Headless()) box.answer = ShowSdlBox(type, box.text.c_str(), box.caption.c_str());
        // Reached with 0 when headless or when SDL could not show the box; the message then goes
        // to stderr so it is not lost.
        if (box.answer == 0) {
            std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
            std::fflush(stderr);
            box.answer = EnvironmentAnswer(type);
            if (box.answer == 0) box.answer = DefaultBoxAnswer(type);
        }
    }

    {
        std::lock_guard lock(g_boxMutex);
        if (g_record.size() >= kRecordLimit) g_record.erase(g_record.begin());
        g_record.push_back(box);
    }
    WriteRecordFile(box);
    return box.answer;
}

}  // namespace

// Off the main thread this blocks with no time limit, so the main thread must keep calling
// ServeBoxRequests and must not itself wait for the calling thread.
int PlatformMessageBox(uint32_t type, const char* text, const char* caption) {
    if (OnMainThread()) return ShowBoxOnThisThread(type, text, caption);
    SBoxRequest request{type, text, caption};
    std::unique_lock lock(g_requestMutex);
    g_requests.push_back(&request);
    g_requestServed.wait(lock, [&] { return request.done; });
    return request.answer;
}

void SetBoxMainThread(bool name) {
    // The flag is cleared first and set again only after the id is written, so a thread that sees
    // the new true also sees the finished id.
    g_hasMainThread = false;
    if (!name) return;
    g_mainThread = std::this_thread::get_id();
    g_hasMainThread = true;
}

// Shows queued boxes in order until none is left; on any other thread, or with no main thread
// named, it does nothing.
void ServeBoxRequests() {
    if (!g_hasMainThread.load() || std::this_thread::get_id() != g_mainThread) return;
    for (;;) {
        SBoxRequest* request;
        {
            std::lock_guard lock(g_requestMutex);
            if (g_requests.empty()) return;
            request = g_requests.front();
            g_requests.pop_front();
        }
        // Runs with the queue unlocked, so other threads can add requests while this box is open.
        int answer = ShowBoxOnThisThread(request->type, request->text, request->caption);
        {
            std::lock_guard lock(g_requestMutex);
            request->answer = answer;
            // Once this is set and the lock released, the waiting thread may return and its
            // request is gone, so request must not be used after this block.
            request->done = true;
        }
        // All waiters share one condition variable; waking them all lets each check its own done
        // flag.
        g_requestServed.notify_all();
    }
}

void SetBoxPolicy(BoxPolicy policy) {
    std::lock_guard lock(g_boxMutex);
    g_policy = std::move(policy);
}

// Returns a copy taken under the lock, so later boxes do not change what the caller holds.
std::vector<SBoxRecord> GetBoxRecord() {
    std::lock_guard lock(g_boxMutex);
    return g_record;
}

void ClearBoxRecord() {
    std::lock_guard lock(g_boxMutex);
    g_record.clear();
}

#include "platform/Signals.h"

#include <signal.h>

#include <atomic>

#include "platform/Messages.h"

namespace {

volatile sig_atomic_t g_closeRequested = 0;
HWND g_window = nullptr;

void OnSignal(int) {
    g_closeRequested = 1;
}

void PumpSignals() {
    if (!g_closeRequested || !g_window) return;  // kept until the window exists
    g_closeRequested = 0;
    PostMessage(g_window, WM_CLOSE, 0, 0);
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallCloseSignals(HWND window) {
    g_window = window;  // a pending request stays for the window
    SetHandler(SIGINT, OnSignal);
    SetHandler(SIGTERM, OnSignal);
    AddMessagePump(PumpSignals);  // once, however often this is called
}

void RemoveCloseSignals() {
    RemoveMessagePump(PumpSignals);
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    g_window = nullptr;
}

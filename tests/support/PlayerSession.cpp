/*
 * Brings up the display, an optional server and the game in that order, then follows the game by
 * polling captured frames and log text against deadlines. Start leaves the reason for a failure in
 * m_Why and ends in StartGame, which can run again alone because the port and environment are set
 * by then. The input helpers pair a press with a wait for its visible result, and the free
 * functions at the end are pixel checks for such waits.
 */
#include "support/PlayerSession.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/LoopbackPeer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Scales the 0..1 channels to bytes first: 0.5 becomes 128, so a tolerance of 48 accepts 80 to
// 176.
bool Near(const uint8_t* p, const SColor& c, int tolerance) {
    const float channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(p[i]) - int(std::lround(channels[i] * 255))) > tolerance) return false;
    return true;
}

}  // namespace

// The game gets up to 10 s to end here, while the display and server members still exist; they are
// destroyed only after this body.
CPlayerSession::~CPlayerSession() {
    if (m_Game.Running()) {
        m_Game.Signal(SIGTERM);
        m_Game.Wait(10000);
    }
}

bool CPlayerSession::Start(bool withServer, const std::vector<std::string>& serverArgs) {
    if (!m_Display.Ok()) {
        m_Why = "Xvfb did not start";
        return false;
    }
    if (withServer) {
        if (!m_Server.Start(serverArgs)) {
            m_Why = "the server did not start: " + m_Server.Log();
            return false;
        }
        m_Home.UseServerPort(m_Server.Port());
    } else {
        // A port nobody listens on any more: the game's connects are refused.
        uint16_t port;
        {
            // The inner scope destroys the peer before the game starts; only its port number is
            // kept.
            CLoopbackPeer closed;
            port = closed.Port();
        }
        m_Home.UseServerPort(port);
    }
    m_Game.SetEnvironment("DISPLAY", m_Display.Name());
    m_Game.SetEnvironment("SDL_VIDEODRIVER", "x11");
    return StartGame();
}

bool CPlayerSession::StartGame() {
    if (!m_Game.Start()) {
        m_Why = "the game did not start";
        return false;
    }
    unsigned long window = m_Display.WaitForWindow("Vortizen");
    if (!window) {
        m_Why = "no game window: " + m_Game.Errors();
        return false;
    }
    if (!m_Display.Focus(window)) {
        m_Why = "the window took no focus";
        return false;
    }
    return true;
}

bool CPlayerSession::WaitForScreen(const std::function<bool(const SXImage&)>& shown, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Looks at one frame even with a time-out of 0. An empty capture is simply tried again, and a
    // game that has ended stops the wait early.
    do {
        SXImage frame = m_Display.Capture();
        if (!frame.Empty() && shown(frame)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline && m_Game.Running());
    return false;
}

bool CPlayerSession::WaitForServerLog(const std::string& text, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole log is searched, so text written before the call also counts.
    while (m_Server.Log().find(text) == std::string::npos) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool CPlayerSession::ClickAt(const FRECT& r, int holdMs) {
    return m_Display.Click(int(std::lround((r.left + r.right) / 2)), int(std::lround((r.top + r.bottom) / 2)), 1,
                           holdMs);
}

bool CPlayerSession::KeyUntil(const std::string& keysym, const std::function<bool(const SXImage&)>& shown) {
    // The press comes before the first look, so a screen already showing the result still gets
    // one. A press that fails uses up its try without waiting.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (Key(keysym, 200 * (attempt + 1)) && WaitForScreen(shown, 10000)) return true;
    return false;
}

bool CPlayerSession::ClickUntil(const FRECT& r, const std::function<bool(const SXImage&)>& shown) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (ClickAt(r, 200 * (attempt + 1)) && WaitForScreen(shown, 10000)) return true;
    return false;
}

bool FramedBoxShown(const SXImage& frame, const FRECT& outer, const SColor& edge, float inset, int tolerance) {
    const float cx = (outer.left + outer.right) / 2, cy = (outer.top + outer.bottom) / 2;
    // Right and bottom lie one past the last pixel, hence the extra 1: left 100, right 300 and
    // inset 1.5 sample x at 101 and 297.
    const float points[4][2] = {{outer.left + inset, cy},
                                {outer.right - 1 - inset, cy},
                                {cx, outer.top + inset},
                                {cx, outer.bottom - 1 - inset}};
    for (const auto& p : points) {
        int x = int(p[0]), y = int(p[1]);
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return false;
        if (!Near(frame.At(x, y), edge, tolerance)) return false;
    }
    return true;
}

int BrightestIn(const SXImage& frame, const FRECT& r) {
    // Rounds outwards to take in partly covered pixels: 10.4 to 20.2 becomes 10 to 21.
    return frame.Brightest(int(r.left), int(r.top), int(std::ceil(r.right)), int(std::ceil(r.bottom)));
}

int BrightPixelsIn(const SXImage& frame, const FRECT& r, int level) {
    return frame.CountBrighter(int(r.left), int(r.top), int(std::ceil(r.right)), int(std::ceil(r.bottom)), level);
}

#pragma once
// A person at a desk, for whole-program runs driven the way a player drives the
// game: an X display of its own (Xvfb), the real game server on loopback with its
// own database (or none: the game finds its port closed and plays offline), a
// player's home, and the game started in a real window on that display. Keys and
// clicks go in through xdotool, frames come out through ImageMagick's import
// (build/screenshots/ for a person to look at, or pixels for the test to read).
// The game's window sits at the screen's top-left corner with its default size
// (1024 x 768), so the screens' layout functions give the places to click.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "support/GameProcess.h"
#include "support/TestServer.h"
#include "support/XSession.h"

class CPlayerSession {
public:
    static constexpr int WIDTH = 1024, HEIGHT = 768;

    CPlayerSession() = default;
    ~CPlayerSession();  // ends a game still running, then the server and the display
    CPlayerSession(const CPlayerSession&) = delete;
    CPlayerSession& operator=(const CPlayerSession&) = delete;

    // The display, the server (when asked for), and the game on the display with
    // the keyboard focus in its window. False, with Why() saying so, when a part
    // does not come up. serverArgs go to the server's command line.
    bool Start(bool withServer = true, const std::vector<std::string>& serverArgs = {});
    const std::string& Why() const { return m_Why; }
    // The game started again once it has ended (a restart on the same machine:
    // the same home, display and server), the focus in its new window.
    bool StartGame();

    CXDisplay& Display() { return m_Display; }
    CTestServer& Server() { return m_Server; }
    CGameHome& Home() { return m_Home; }
    CGameProcess& Game() { return m_Game; }

    // Polls frames until `shown` finds what it looks for in one (at most timeoutMs).
    bool WaitForScreen(const std::function<bool(const SXImage&)>& shown, int timeoutMs = 20000);
    // Waits until the server's log holds the text (at most timeoutMs).
    bool WaitForServerLog(const std::string& text, int timeoutMs = 20000);
    // A left click in the middle of the rectangle (the window's pixels), the button
    // held holdMs.
    bool ClickAt(const FRECT& r, int holdMs = 200);
    bool Key(const std::string& keysym, int holdMs = 200) { return m_Display.Key(keysym, holdMs); }
    // As a person does when nothing happens: the key (or the click) again, until the
    // screen shows what `shown` looks for (each try waits up to 10 s, at most 3 tries).
    // Each key (or button) is held longer than the last (200, 400, 600 ms, under the
    // X server's repeat delay): the game reads the keyboard's and the buttons' state
    // once a frame, and a busy machine's frames can outlast a short press.
    bool KeyUntil(const std::string& keysym, const std::function<bool(const SXImage&)>& shown);
    bool ClickUntil(const FRECT& r, const std::function<bool(const SXImage&)>& shown);
    bool Type(const std::string& text) { return m_Display.Type(text); }
    // The frame now, written to build/screenshots/<name>.png.
    bool Shot(const std::string& name) { return m_Display.Screenshot(name); }

    // The game's exit code once it ends by itself (at most timeoutMs; -1 when it
    // does not).
    int WaitForExit(int timeoutMs = 20000) { return m_Game.Wait(timeoutMs); }

private:
    CXDisplay m_Display{WIDTH, HEIGHT};
    CTestServer m_Server;
    CGameHome m_Home;
    CGameProcess m_Game{m_Home};
    std::string m_Why;
};

// Reading a frame: whether a framed box (DrawCaptionBox) with its edge in the
// colour (0..1) stands at `outer`: the middle of each of its four edges, `inset`
// pixels inside the rectangle, is within `tolerance` of the colour in every channel.
bool FramedBoxShown(const SXImage& frame, const FRECT& outer, const SColor& edge, float inset = 1.5f,
                    int tolerance = 48);
// The brightest channel in the rectangle.
int BrightestIn(const SXImage& frame, const FRECT& r);
// How many pixels in the rectangle have a channel brighter than level: text or a
// panel rather than the few pixels of a star in a movie or the play's sky.
int BrightPixelsIn(const SXImage& frame, const FRECT& r, int level);

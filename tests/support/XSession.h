#pragma once
// Person-like runs: a real X display (Xvfb on a free display number, chosen by
// Xvfb itself), programs started on it, keys and clicks sent the way a person's
// keyboard and mouse send them (xdotool through the XTEST extension, to the
// focused window), and frames photographed with ImageMagick's import, into
// build/screenshots/ for a person to look at or as pixels for a test to read.
// Every wait is bounded. Needs Xvfb, xdotool and ImageMagick (scripts/setup).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The screen's pixels, 8-bit RGB rows from the top.
struct SXImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Empty() const { return rgb.empty(); }
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    // The brightest channel value in the rectangle (clamped to the image).
    int Brightest(int left, int top, int right, int bottom) const;
    // How many pixels in the rectangle (clamped) have a channel brighter than level.
    int CountBrighter(int left, int top, int right, int bottom, int level) const;
    // The share of pixels in the rectangle that differ from the other image's by
    // more than `tolerance` in any channel (both the same size).
    double Changed(const SXImage& other, int left, int top, int right, int bottom, int tolerance = 24) const;
};

class CXDisplay {
public:
    // Starts Xvfb with one screen of width x height x 24; Ok() tells whether it came up.
    explicit CXDisplay(int width = 1024, int height = 768);
    ~CXDisplay();  // stops Xvfb
    CXDisplay(const CXDisplay&) = delete;
    CXDisplay& operator=(const CXDisplay&) = delete;

    bool Ok() const { return m_Pid > 0 && !m_Name.empty(); }
    // ":N", the value of DISPLAY for programs on this display.
    const std::string& Name() const { return m_Name; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Runs a program with DISPLAY set to this display and waits for it (at most
    // timeoutMs, then it is killed); its exit code, or -1. Standard output is
    // collected into output when given.
    int Run(const std::vector<std::string>& argv, std::string* output = nullptr, int timeoutMs = 20000) const;

    // The first window whose name is exactly `name`, once it is mapped (0 when
    // none shows within the time).
    unsigned long WaitForWindow(const std::string& name, int timeoutMs = 20000) const;
    // Gives the window the keyboard focus (there is no window manager to do it).
    bool Focus(unsigned long window) const;
    // A key pressed, held holdMs and released, by its X name ("Return", "Tab", "Escape", "a").
    bool Key(const std::string& keysym, int holdMs = 200) const;
    // Text typed key by key, `delayMs` between keys, as a person types.
    bool Type(const std::string& text, int delayMs = 60) const;
    // The pointer moved to screen pixel (x, y), resting there, then the button pressed
    // and held holdMs.
    bool Click(int x, int y, int button = 1, int holdMs = 200) const;
    bool MoveMouse(int x, int y) const;

    // The whole screen now; empty on failure.
    SXImage Capture() const;
    // The whole screen written to build/screenshots/<name>.png.
    bool Screenshot(const std::string& name) const;

private:
    pid_t m_Pid = -1;
    std::string m_Name;
    int m_Width, m_Height;
};

#pragma once
// Still frames: a frame that would draw exactly what the window's back buffer
// already shows is presented without drawing. The device keeps the back buffer
// across a present (or, on a driver that does not, Present copies the shown frame
// back into it), so presenting it again shows the same pixels at no cost.
//
// RenderFrame decides per frame. A frame is still when all of these hold:
// - nothing reached the device (draws, clears that changed pixels, copies,
//   presents) since the last frame RenderFrame presented, so the back buffer
//   holds that frame and every target it read is as it was then;
// - the frame begins with one clear of the whole back buffer, held back
//   (HoldFrameClear) instead of sent, and nothing else drew before the GUI;
// - every GUI object that would draw vouches for what it draws (CGUIBase::
//   AddDrawKey), and no debug view draws;
// - the key built from that clear, the device's states at that point, the screen
//   fade, the back buffer's size and the GUI's keys is the key of the last frame
//   presented, and that frame was drawn (or still) from a key as well.
// A first frame, a device made again or reset, and anything that cannot vouch
// always draw. Main thread.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// What a frame draws, as bytes that compare equal only for frames drawing the
// same pixels. Values are added in the order they are drawn.
class CFrameKey {
public:
    void Add(const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), b, b + size);
    }
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "keys hold plain values");
        Add(&value, sizeof value);
    }
    void Clear() { m_bytes.clear(); }
    bool operator==(const CFrameKey& other) const { return m_bytes == other.m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// At the frame's start (after BeginScene).
void BeginStillFrame();
// A clear of the bound target, as IGfxDevice::Clear takes it, with which the
// frame's drawing of the back buffer begins. Held back (not sent) while the
// frame may still turn out still: the back buffer is bound, the clear covers it
// whole and nothing has reached the device since the last presented frame.
// Otherwise sent at once.
void HoldFrameClear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                    uint32_t stencil);
// Sends a held clear (RenderFrame calls it before anything else draws).
void SendHeldFrameClear();
// True when the frame is still (see above): RenderFrame then draws nothing more.
// False: a held clear has been sent and the frame is drawn as usual.
bool FrameIsStill();
// Right after RenderFrame's present: the frame's key becomes the one to match.
void EndStillFrame();
// The back buffer holds nothing known (device made, reset or released).
void ForgetStillFrame();
// Off: every frame is drawn (on at first). Tests compare both ways.
void SetStillFramesEnabled(bool enabled);
// Frames presented without drawing since the start.
uint64_t StillFramesPresented();

#pragma once
// CGUINotification: the pop-up in the top-left corner that fades in over half a
// second with a sound, holds three seconds and fades out over one. The network
// client ("Reconnected!", "Disconnected from Server", "Personal Best!", the
// server's notices), the music manager and the game use it. A notification never
// interrupts or queues behind another: one that arrives while the pop-up is busy
// is dropped. One instance, `Notification`, from the front end's build to the
// exit; hidden while idle. Main thread.

#include <cstdint>
#include <string>

#include "engine/gui/GUIBase.h"

enum : int32_t {
    NOTIFICATION_IDLE = 0,
    NOTIFICATION_FADING_IN = 1,
    NOTIFICATION_HOLDING = 2,
    NOTIFICATION_FADING_OUT = 3,
};

class CGUINotification : public CGUIBase {
public:
    // Logs "CGUINotification::Create() Error" when it exists; else builds it hidden.
    static void Create();
    // Dropped without the pop-up or while it is not idle; else fades in with the
    // text and "Notification.wav".
    static void Show(const char* text);

    ~CGUINotification() override;
    // The fade cycle on the pop-up's timer, and the layout.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_NOTIFICATION; }
    void Draw() override;
    void HitTest() override {}
    int OnMessage(uint32_t, const SInputEvent&, uint16_t) override { return 1; }

    int32_t m_State = NOTIFICATION_IDLE;
    float m_StateStart = 0;  // seconds of the pop-up's timer
    float m_Alpha = 0;
    FRECT m_Box{};
    FRECT m_TextRect{};

private:
    CGUINotification();
    float Now() const;
};

// The one pop-up, or null.
extern CGUINotification* Notification;

// CGUINotification::Show.
void ShowNotification(const std::string& text);

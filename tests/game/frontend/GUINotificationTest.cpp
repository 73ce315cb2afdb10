// The notification pop-up: its fade cycle, the dropped second text, and the
// server's notices reaching it.
#include "game/frontend/GUINotification.h"

#include <gtest/gtest.h>

#include "engine/core/SoundBuffer.h"
#include "engine/core/Text.h"
#include "support/FrontEndWorld.h"

namespace {

// Each test starts with a freshly built, hidden pop-up, reached through the global Notification.
class NotificationTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        CGUINotification::Create();
        ASSERT_NE(Notification, nullptr);
    }
    static std::string Text() {
        // A missing text child gives a string no test expects, so the comparison fails with a
        // readable message.
        auto* t = static_cast<CText*>(CGameObject::FindChild(Notification, 0, TEXT));
        return t ? t->m_String : "<none>";
    }
};

TEST_F(NotificationTest, FadesInHoldsThreeSecondsAndFadesOut) {
    EXPECT_FALSE(Notification->m_Active) << "built hidden";
    CGUINotification::Show("Personal Best!");
    EXPECT_TRUE(Notification->m_Active);
    EXPECT_EQ(Text(), "Personal Best!");
    auto* sound = static_cast<CSoundBuffer*>(CGameObject::FindChild(Notification, 1, SOUND_BUFFER));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    // The fade in takes half a second, so 0.25 s gives alpha 0.5; the fade out takes a whole one,
    // so 4.0 s is halfway from 3.5 s. At 3.5 s the state has changed already while alpha is still
    // full.
    struct SStep {
        double at;  // seconds since Show
        int32_t state;
        float alpha;
    };
    // Full alpha at 0.5 s, fading from 3.5 s, gone at 4.5 s.
    const SStep steps[] = {{0.25, NOTIFICATION_FADING_IN, 0.5f}, {0.5, NOTIFICATION_HOLDING, 1.0f},
                           {3.4, NOTIFICATION_HOLDING, 1.0f},    {3.5, NOTIFICATION_FADING_OUT, 1.0f},
                           {4.0, NOTIFICATION_FADING_OUT, 0.5f}, {4.5, NOTIFICATION_IDLE, 0.0f}};
    double now = 0;
    for (const SStep& s : steps) {
        // The table holds times since Show, while Frame wants the time since the last step: 3.4
        // after 0.5 advances 2.9 s.
        Frame(s.at - now);
        now = s.at;
        EXPECT_EQ(Notification->m_State, s.state) << s.at;
        EXPECT_NEAR(Notification->m_Alpha, s.alpha, 1e-3) << s.at;
    }
    EXPECT_FALSE(Notification->m_Active);
    // The box sits in the top-left corner, as wide as the sprite's frame gives.
    EXPECT_FLOAT_EQ(Notification->m_Box.left, 0.1f * 0.045f * 768);
    // Only the proportion is checked here, more than four to one.
    EXPECT_GT(Notification->m_Box.right - Notification->m_Box.left, 4 * (Notification->m_Box.bottom - Notification->m_Box.top));
}

TEST_F(NotificationTest, ASecondTextWhileBusyIsDroppedAndCreateOnlyOnce) {
    CGUINotification::Show("First");
    CGUINotification::Show("Second");  // the same frame
    EXPECT_EQ(Text(), "First");
    Frame(1);
    Serve(SPacketNotification("From the server"));
    EXPECT_EQ(Text(), "First");
    // With the second above this makes 5 s, past the end of the cycle at 4.5 s. The same server
    // text that was dropped before is now taken, so only being busy decides.
    RunFor(4);
    EXPECT_EQ(Notification->m_State, NOTIFICATION_IDLE);
    Serve(SPacketNotification("From the server"));
    EXPECT_EQ(Text(), "From the server");

    CGUINotification* pop = Notification;
    // A second Create keeps the existing pop-up and logs an error.
    CGUINotification::Create();
    EXPECT_EQ(Notification, pop);
    bool logged = false;
    for (const SLogEntry& e : GetLogEntries())
        logged |= e.text == "CGUINotification::Create() Error" && e.category == LOG_ERROR;
    EXPECT_TRUE(logged);
}

}  // namespace

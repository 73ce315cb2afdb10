#pragma once
// CGUICredits: the credits roll of the main menu's "Credits" item. Rows of centred
// text and pictures read from "Credits.xml" (CGUICreditsNode) rise from the bottom
// of the screen over the credits music at the scroll rate, stop after the scroll
// end, wait the end delay, fade out in half a second and bring the main menu back.
// Watching the roll to its stop earns achievement 11; Escape or the pad's Start
// skips straight to the fade-out without it. One instance, `Credits`, under the
// GUI root, on the GUI timer. It draws nothing itself. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

inline constexpr const char* CREDITS_FILE = "Credits.xml";
constexpr int ACHIEVEMENT_CREDITS = 11;

class CGUICredits final : public CGUIBase {
public:
    // Builds the credits (reading their file) unless they exist.
    static void Show();

    ~CGUICredits() override;
    // The roll, its stop with achievement 11, the fade-out after the end delay,
    // and at black the main menu again and the credits' own deletion.
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_CREDITS; }
    // From rolling or stopped straight to the fade-out at the next frame, without
    // the achievement.
    void Skip();
    bool Stopped() const { return m_Stopped; }

    float m_Position = 0;    // screen heights the roll has moved up: 0, then negative
    float m_ScrollRate = 1;  // screen heights a second ("ScrollRate")
    float m_ScrollEnd = 3;   // screen heights to the stop ("ScrollEnd")
    float m_EndTime = 0;     // the GUI timer's running time at the stop
    float m_EndDelay = 5;    // seconds from the stop to the fade-out ("EndDelay")

private:
    CGUICredits();
    float Now() const;

    // PORT: the stop has a flag of its own: an end time of 0 as "still rolling"
    // swallowed a skip made when the running time equalled the end delay.
    bool m_Stopped = false;
    bool m_Skipped = false;
};

// The one credits roll, or null.
extern CGUICredits* Credits;

// The main menu's "Credits" item, once its fade-out has ended; also a changed
// credits file, which makes the roll anew.
void ShowCredits();
// The credits roll, or null while it does not exist; its scroll position.
CGUIBase* FindCreditsScreen();
float GetCreditsScroll();
void SetCreditsScroll(float scroll);

#pragma once
// CGUIGameManual: the in-game manual of the main menu's "Game Manual" item, a
// square framed window showing one page at a time with the buttons Back, Next and
// Close. The pages come from "GameManual.xml" (CGUIManualPage); reaching the last
// page earns achievement 12. One instance, `GameManual`, under the GUI root; Close
// and the manual tool's back action delete it, so each opening reads the file
// anew and starts on page 0. Main thread.

#include <cstdint>

#include "engine/gui/GUIBase.h"

class CGUIButton;

// The manual's file in the working folder.
inline constexpr const char* GAME_MANUAL_FILE = "GameManual.xml";
// The achievement of the manual's last page.
constexpr int ACHIEVEMENT_MANUAL = 12;

// Control ids of the manual's buttons.
enum : uint16_t { MANUAL_BACK = 1, MANUAL_NEXT = 2, MANUAL_CLOSE = 3 };

// The manual's places on a back buffer of W x H pixels: the square of side
// 0.9 min(W, H) centred, its inner rectangle (inset by 3), the page area above
// the button strip, and the buttons Back, Next and Close.
struct SGameManualLayout {
    FRECT rect, inner, pageArea;
    FRECT buttons[3];
};
SGameManualLayout GameManualLayout(float W, float H);

class CGUIGameManual final : public CGUIBase {
public:
    // Shows the manual when it exists, else builds it (reading its file).
    static void Show();

    ~CGUIGameManual() override;
    // The layout from the back buffer, the buttons' states, the page shown,
    // achievement 12 on the last page (never with no pages).
    void FrameMove() override;
    uint32_t GetObjectType() override { return GUI_GAME_MANUAL; }
    void Draw() override;
    // Back, Next and Close by control id; always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    int PageCount() const { return m_PageCount; }
    int CurrentPage() const { return m_CurrentPage; }
    const FRECT& PageArea() const { return m_PageArea; }
    CGUIButton* Button(uint16_t id);

    FRECT m_Inner;     // the rectangle inset by 3
    FRECT m_PageArea;  // the inner rectangle less the button strip (7.5 % of its height)
    int m_CurrentPage = 0;

private:
    CGUIGameManual();
    void SetNavigation();

    int m_PageCount = 0;
};

// The one manual, or null.
extern CGUIGameManual* GameManual;

// The main menu's "Game Manual" item.
void ShowGameManual();
// Deletes the screen (deferred, once) and brings the main menu's items back.
void CloseAndShowMenu(CGameObject* screen);

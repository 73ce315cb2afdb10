/*
 * Shows a text from the server in a centred panel with a single OK button, and hands over to the
 * login screen when it is closed. ShowNewsFromServer makes sure the login and account screens
 * exist, then passes the text to ShowNews, which builds the panel the first time and afterwards
 * only swaps its text. FrameMove computes the layout that Draw uses, so a frame move has to come
 * before the first draw. OnMessage leads to Close.
 */
#include "game/frontend/GUINews.h"

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/Text.h"
#include "engine/core/Tool.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUINavigation.h"
#include "engine/gui/GUIRoot.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUILogin.h"
#include "game/online/Connection.h"

CGUINews* NewsScreen = nullptr;

namespace {

constexpr int FONT = 2;
// The body is divided into eight equal bands, so a line keeps the same height however few lines
// there are.
constexpr size_t BODY_LINES = 8;

CGUIBase* OkButton(CGUINews* news) { return static_cast<CGUIBase*>(CGameObject::FindChild(news, NEWS_ID_OK, GUI_BUTTON)); }

}  // namespace

// With the nine characters Hi\nBye\n, the first backslash is at 2: "Hi" is stored and start
// becomes 4. The next is at 7: "Bye" is stored, start becomes 9, the size, and the loop ends.
std::vector<std::string> SplitNewsLines(const std::string& text) {
    // The cut comes before the split, so a line that runs past the limit loses its closing
    // backslash and is dropped whole.
    const std::string shown = text.substr(0, NEWS_MAX_CHARACTERS);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t slash = shown.find('\\'); slash != std::string::npos; slash = shown.find('\\', start)) {
        lines.push_back(shown.substr(start, slash - start));
        start = slash + 2;
        if (start >= shown.size()) break;
    }
    return lines;
}

void CGUINews::ShowNews(const std::string& text) {
    if (text.empty()) return;
    if (NewsScreen) {
        NewsScreen->m_Text = text;
        NewsScreen->SetActive(true);
        return;
    }
    new CGUINews(text);
}

void CGUINews::Close() {
    ShowLoginScreen();
    if (NewsScreen) NewsScreen->SetActive(false);
}

CGUINews::CGUINews(const std::string& text) : CGUIBase(OBJECT_FRAME_MOVE, GUIRoot), m_Text(text) {
    NewsScreen = this;
    const SColor color = GUITextColor;
    // This one text child, id 0, is reused by Draw for the title and for every body line.
    new CText(this, 0, 0, &color, nullptr, 0, FONT, 0);
    auto* ok = new CGUIButton("ButtonClick.wav", &color, this, "Button.png", NEWS_ID_OK, "OK", FONT,
                              "MenuItemNavigate.wav", 1);
    CreateTool(SToolRequest{TOOL_NEWS, this});
    SetDefaultJoystickSelection(ok);
    HoverObject = ok;
    // All four directions lead back to OK, from the screen and from the button, so navigation
    // stays on it.
    SetJoystickTable(this, ok, ok, ok, ok);
    SetJoystickTable(ok, ok, ok, ok, ok);
    if (LoginScreen) LoginScreen->SetActive(false);
}

CGUINews::~CGUINews() {
    if (NewsScreen == this) NewsScreen = nullptr;
}

void CGUINews::SetActive(bool active) {
    CGUIBase::SetActive(active);
    if (!active) return;
    CGUIBase* ok = OkButton(this);
    SetDefaultJoystickSelection(ok);
    HoverObject = ok;
}

// Sizes depend on the height alone; the width only centres the panel. At 800 x 600 the panel is
// 450 x 300 at (175, 150), the frame lies 4 pixels inside it, and OK spans about 356 to 444 across
// and 402 to 442 down.
SNewsLayout NewsLayout(float W, float H) {
    SNewsLayout l;
    const float pw = 0.75f * H, ph = 0.5f * H;
    l.panel = FRECT{(W - pw) / 2, (H - ph) / 2, (W + pw) / 2, (H + ph) / 2};
    l.frame = FRECT{l.panel.left + 4, l.panel.top + 4, l.panel.right - 4, l.panel.bottom - 4};
    const float fw = l.frame.right - l.frame.left, fh = l.frame.bottom - l.frame.top;
    l.title = FRECT{l.frame.left + 4, l.frame.top + 0.025f * fh, l.frame.right - 4, l.frame.top + 0.125f * fh};
    l.body = FRECT{l.frame.left + 4, l.frame.top + 0.175f * fh, l.frame.right - 4, l.frame.top + 0.75f * fh};
    const float cx = (l.frame.left + l.frame.right) / 2;
    l.ok = FRECT{cx - 0.1f * fw, l.frame.top + 0.85f * fh, cx + 0.1f * fw, l.frame.bottom - 4};
    return l;
}

void CGUINews::FrameMove() {
    int width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    // Recomputed each frame, so the panel follows a change of the back buffer size.
    m_Layout = NewsLayout(float(width), float(height));
    if (CGUIBase* ok = OkButton(this)) ok->SetRect(m_Layout.ok);
}

void CGUINews::Draw() {
    SColor edge = GUIFrameColor;
    edge.a *= 0.85f;
    DrawCaptionBox(m_Layout.panel, m_Layout.frame, SColor{0, 0, 0, 0.8784314f}, edge, this, TECHNIQUE_DEFAULT_WITH_FADE);
    auto* text = static_cast<CText*>(FindChild(this, 0, TEXT));
    if (!text) return;
    CText::FitToRect(FONT, "Breaking News", text, 1, &GUITextColor, m_Layout.title, TECHNIQUE_TEXT_WITH_FADE);
    const std::vector<std::string> lines = SplitNewsLines(m_Text);
    const float band = (m_Layout.body.bottom - m_Layout.body.top) / BODY_LINES;
    for (size_t k = 0; k < lines.size(); ++k) {
        const FRECT line{m_Layout.body.left, m_Layout.body.top + k * band, m_Layout.body.right, m_Layout.body.top + (k + 1) * band};
        CText::FitToRect(FONT, lines[k].c_str(), text, 0, &GUITextColor, line, TECHNIQUE_TEXT_WITH_FADE);
    }
}

int CGUINews::OnMessage(uint32_t, const SInputEvent&, uint16_t controlId) {
    if (controlId == NEWS_ID_OK) Close();
    return 1;
}

// --- the server's news ---

void ShowNewsFromServer(const std::string& text) {
    // Both screens are created before the text is looked at, because Close needs a login screen to
    // reveal.
    CGUILogin::Create(GUIRoot);
    ShowCreateAccount(GUIRoot);
    if (CreateAccountForm) CreateAccountForm->SetActive(false);
    // PORT: an empty news while the player is still to log in shows the login screen
    // as if the news had been closed; the original showed nothing, and after a second
    // connect (the login screen hidden, the menu's items too) the player was stranded.
    if (text.empty() && !LoggedIn) {
        CGUINews::Close();
        return;
    }
    CGUINews::ShowNews(text);
}

#pragma once
// CGUINews: the "Breaking News" panel that the server's SPacketNews opens right
// after a connect; its OK (or the pad's Back, or Escape) closes it and reveals the
// login screen. One instance, `NewsScreen`, under the GUI root, created by the
// first non-empty news and then only shown and hidden. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

enum : uint16_t { NEWS_ID_OK = 1 };

// The news shows at most this many characters of the server's text.
constexpr size_t NEWS_MAX_CHARACTERS = 256;

// Where the news puts things on a back buffer of W x H pixels.
struct SNewsLayout {
    FRECT panel, frame, title, body, ok;
};
SNewsLayout NewsLayout(float W, float H);

class CGUINews : public CGUIBase {
public:
    // An empty text does nothing. Shows the screen with the new text, or builds it
    // (which hides the login screen; a later ShowNews leaves the login alone).
    static void ShowNews(const std::string& text);
    // The same as OK: the login screen shown (when it exists), the news hidden.
    static void Close();

    ~CGUINews() override;
    // When showing, OK becomes the default pad selection and the hover object.
    void SetActive(bool active) override;
    void FrameMove() override;  // layout
    uint32_t GetObjectType() override { return GUI_NEWS; }
    void Draw() override;
    // OK (control id 1) closes. Always 1.
    int OnMessage(uint32_t message, const SInputEvent& event, uint16_t controlId) override;

    std::string m_Text;
    SNewsLayout m_Layout{};

private:
    explicit CGUINews(const std::string& text);
};

// The one news screen, or null.
extern CGUINews* NewsScreen;

// The lines the news body shows: the first 256 characters split at backslashes.
// A backslash ends a line and the character after it is skipped (the server
// writes a line end as a backslash and an n); text after the last backslash is
// not shown.
std::vector<std::string> SplitNewsLines(const std::string& text);

// The server's news: creates the login and account creation screens under the GUI
// root if they do not exist, hides the account creation screen and shows the text
// (CGUINews::ShowNews).
void ShowNewsFromServer(const std::string& text);

// The news panel: its lines, its OK and back keys, and the news the server
// sends before and after the login screen exists.
#include "game/frontend/GUINews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GUIEditControl.h"
#include "game/frontend/GUICreateAccount.h"
#include "game/frontend/GUILogin.h"
#include "support/FrontEndWorld.h"

namespace {

using Lines = std::vector<std::string>;

TEST(NewsLines, SplitAtBackslashesAndEndWithTheLastLineEnd) {
    struct SCase {
        std::string text;
        Lines lines;
    };
    const SCase cases[] = {
        {"First\\nSecond\\n", {"First", "Second"}},
        {"First\\nSecond", {"First"}},  // text after the last line end is not shown
        {"No line end", {}},
        {"\\n\\nThird\\n", {"", "", "Third"}},
        {"Trailing\\", {"Trailing"}},                        // the skipped character may be missing
        {"a\\xb\\yc\\z", {"a", "b", "c"}},                   // any character after a backslash is skipped
        {std::string(300, 'x') + "\\n", {}},                  // the first 256 characters only
        {std::string(250, 'x') + "\\nmore", {std::string(250, 'x')}},
    };
    for (const SCase& c : cases) EXPECT_EQ(SplitNewsLines(c.text), c.lines) << c.text;
}

class NewsTest : public FrontEndWorld {
protected:
    static CGUIBase* Ok() { return static_cast<CGUIBase*>(CGameObject::FindChild(NewsScreen, NEWS_ID_OK, GUI_BUTTON)); }
};

TEST_F(NewsTest, TheNewsCoversTheLoginScreenUntilClosed) {
    struct SCase {
        const char* what;
        void (*close)();
    };
    const SCase cases[] = {
        {"OK", [] { Click(Ok()); }},
        {"Escape's release", [] { PressAndRelease(VK_ESCAPE); }},
        {"the pad's Back", [] { PressAndRelease(uint32_t(KeyMap[KEY_FPS_ACTION_PAD])); }},
        {"the pad's Start on OK", [] { PressAndRelease(uint32_t(KeyMap[KEY_FPS_START_PAD])); }},
    };
    for (const SCase& c : cases) {
        if (LoginScreen) LoginScreen->SetActive(false);  // played offline since
        Serve(SPacketNews("Server news\\n"));
        ASSERT_TRUE(Shown(NewsScreen)) << c.what;
        EXPECT_EQ(NewsScreen->m_Text, "Server news\\n");
        EXPECT_FALSE(Shown(LoginScreen)) << c.what;
        EXPECT_EQ(HoverObject, Ok()) << c.what;
        Frame();
        c.close();
        EXPECT_FALSE(Shown(NewsScreen)) << c.what;
        EXPECT_TRUE(Shown(LoginScreen)) << c.what;
        EXPECT_EQ(FocusObject, LoginScreen->UserNameField()) << c.what;
    }
}

TEST_F(NewsTest, LaterNewsReplacesTheTextAndLeavesTheLoginScreenAlone) {
    Serve(SPacketNews("One\\n"));
    CGUINews* news = NewsScreen;
    CGUINews::Close();
    Serve(SPacketNews("Two\\n"));
    EXPECT_EQ(NewsScreen, news) << "built once";
    EXPECT_EQ(news->m_Text, "Two\\n");
    EXPECT_TRUE(Shown(news));
    EXPECT_TRUE(Shown(LoginScreen)) << "only the first news hides the login screen";
    EXPECT_FALSE(Shown(CreateAccountForm)) << "every news hides the account form";
}

TEST_F(NewsTest, AnEmptyNewsShowsTheLoginScreenAsIfTheNewsWereClosed) {
    // The first connect: no news at all.
    Serve(SPacketNews(""));
    EXPECT_EQ(NewsScreen, nullptr);
    ASSERT_TRUE(Shown(LoginScreen));
    EXPECT_EQ(FocusObject, LoginScreen->UserNameField());

    // A second connect after playing offline: the login screen was hidden.
    LoginScreen->SetActive(false);
    Serve(SPacketNews(""));
    EXPECT_TRUE(Shown(LoginScreen)) << "the player is not stranded";

    // Logged in, an emptied news changes nothing.
    LoggedIn = true;
    LoginScreen->SetActive(false);
    Serve(SPacketNews(""));
    EXPECT_FALSE(Shown(LoginScreen));
}

}  // namespace

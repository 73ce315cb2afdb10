// The newer-version notice: Yes opens the product's page in the desktop's
// browser, No and Escape only go offline, and the notice is made once.
#include "game/frontend/GUIVersion.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Text.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIMessageBox.h"
#include "support/FrontEndWorld.h"

namespace fs = std::filesystem;

namespace {

class VersionTest : public FrontEndWorld {
protected:
    void SetUp() override {
        FrontEndWorld::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("vortizen-browser-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The desktop's browser: a script that notes the address it was given.
        std::ofstream(folder / "browser") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (folder / "opened").string()
                                          << "\"\n";
        fs::permissions(folder / "browser", fs::perms::owner_all);
        // The last argument, 1, replaces a BROWSER already set in the environment.
        setenv("BROWSER", (folder / "browser").c_str(), 1);
        ConnectToPeer();
    }
    void TearDown() override {
        unsetenv("BROWSER");
        std::error_code ec;
        // With an error code passed, a failed removal does not throw, so the base TearDown still
        // runs.
        fs::remove_all(folder, ec);
        FrontEndWorld::TearDown();
    }
    // Polls every 20 ms and returns as soon as the file can be opened. A result of "" after the
    // full wait means no browser ran: 300 ms gives 15 tries.
    std::string Opened(int waitMs) {
        for (int waited = 0; waited < waitMs; waited += 20) {
            std::ifstream in(folder / "opened");
            if (in) return std::string(std::istreambuf_iterator<char>(in), {});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }
    // Call only after a notice has been served, since VersionNotice is dereferenced here.
    static CGUIBase* Button(uint16_t id) {
        return static_cast<CGUIBase*>(CGameObject::FindChild(VersionNotice->MessageBox(), id, GUI_BUTTON));
    }
    fs::path folder;
};

TEST_F(VersionTest, TheServersNoticeAsksAndNoGoesOfflineWithoutABrowser) {
    Serve(SPacketNewerVersion("Version 1.1 is out"));
    ASSERT_NE(VersionNotice, nullptr);
    EXPECT_TRUE(Shown(VersionNotice));
    EXPECT_EQ(VersionNotice->m_Text, "Version 1.1 is out");
    // The box's line is a fixed sentence; the server's text is found in m_Text instead.
    auto* line = static_cast<CText*>(CGameObject::FindChild(VersionNotice->MessageBox(), 0, TEXT));
    EXPECT_EQ(line->m_String, "A newer version is available");
    Frame();
    // 0.5 H by 0.25 H in the middle of the screen.
    EXPECT_FLOAT_EQ(VersionNotice->MessageBox()->rect.left, (1024 - 384) / 2.0f);
    // With H = 768 the box is 384 by 192, which puts its corner at (320, 288).
    EXPECT_FLOAT_EQ(VersionNotice->MessageBox()->rect.top, (768 - 192) / 2.0f);
    Click(Button(MSGBOX_ID_NO));
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_FALSE(Shown(VersionNotice));
    EXPECT_EQ(Opened(300), "") << "No opens nothing";
}

TEST_F(VersionTest, EscapeMeansNo) {
    Serve(SPacketNewerVersion("Update"));
    Frame();
    PressAndRelease(VK_ESCAPE);
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_FALSE(Shown(VersionNotice));
    EXPECT_EQ(Opened(300), "");
}

TEST_F(VersionTest, YesOpensTheProductsPageAndAlsoGoesOffline) {
    Serve(SPacketNewerVersion("Update"));
    Frame();
    Click(Button(MSGBOX_ID_YES));
    EXPECT_EQ(Opened(5000), ProductWebPage());
    EXPECT_EQ(ServerSocket, NO_SOCKET);
    EXPECT_FALSE(Shown(VersionNotice));

    // A later notice shows the same box again; its new text is not kept.
    CGUIVersion* notice = VersionNotice;
    // Yes closed the socket, so a second notice needs a new connection.
    ConnectToPeer();
    Serve(SPacketNewerVersion("Another"));
    EXPECT_EQ(VersionNotice, notice);
    EXPECT_TRUE(Shown(notice));
    EXPECT_TRUE(Shown(notice->MessageBox()));
    EXPECT_EQ(notice->m_Text, "Update");
}

}  // namespace

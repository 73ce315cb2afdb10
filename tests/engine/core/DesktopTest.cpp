// The browser command, web addresses handed to the browser as one argument, and
// the camera's destination for a dropped model.
#include "engine/core/Desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/ModelInstance.h"
#include "platform/Boxes.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace {

// A quoted program name runs to the closing quote, spaces included, or to the end of the string
// when that quote is missing. An unquoted one ends at the first space, and an empty command gives
// an empty name.
TEST(Desktop, FirstElementOfACommand) {
    struct {
        const char* command;
        const char* program;
    } const cases[] = {
        {"\"/opt/Web Browser/browse\" --new-window %s", "/opt/Web Browser/browse"},
        {"firefox-esr %s", "firefox-esr"},
        {"chromium", "chromium"},
        {"\"unterminated path", "unterminated path"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstCommandElement(c.command), c.program) << c.command;
}

// BROWSER belongs to the whole process, so each test here may overwrite it and TearDown puts back
// what was there.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("BROWSER");
        // The flag tells an unset variable from one set to an empty string; oldBrowser alone would
        // be empty in both cases.
        hadBrowser = old != nullptr;
        // Copied, because the pointer from getenv may not outlive a later setenv or unsetenv.
        if (old) oldBrowser = old;
    }
    void TearDown() override {
        if (hadBrowser)
            setenv("BROWSER", oldBrowser.c_str(), 1);
        else
            unsetenv("BROWSER");
    }
    // A browser that writes its arguments, one a line, into a file.
    std::string FakeBrowser(const std::string& out) {
        std::string script = home.Path("browse");
        // The script writes to a .part file and renames it at the end, so the final name appears
        // only when the content is complete. WaitForFile relies on this, as it reads as soon as
        // the name exists.
        home.Write("browse", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out + ".part\"\nmv \"" +
                                 out + ".part\" \"" + out + "\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }
    // Polls up to 500 times with 10 ms between, about 5 seconds, and gives an empty string if the
    // file never appears. At most 4096 bytes are read.
    static std::string WaitForFile(const std::string& path) {
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return "";
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        return text;
    }
    TempHome home;
    bool hadBrowser = false;
    std::string oldBrowser;
};

TEST_F(Browser, DesktopCommandOrTheOpener) {
    unsetenv("BROWSER");
    EXPECT_EQ(GetDefaultBrowser(), "xdg-open");
    // A quoted path with a space, an option and a second entry after a colon: just the path is
    // expected back.
    setenv("BROWSER", "\"/opt/My Browser/run\" --private:lynx", 1);
    EXPECT_EQ(GetDefaultBrowser(), "/opt/My Browser/run");
}

TEST_F(Browser, WebAddressGoesToTheBrowserAsOneArgument) {
    const std::string out = home.Path("args.txt");
    setenv("BROWSER", FakeBrowser(out).c_str(), 1);
    // Shell syntax reaches the browser as it stands: nothing interprets it.
    const std::string address = "https://quillfern.example/vortizen?a=1&b=$(touch%20pwned);x";
    ASSERT_TRUE(OpenWebAddress(address));
    // The script ends each argument with a newline, so an address split in two would show as two
    // lines.
    EXPECT_EQ(WaitForFile(out), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(home.Path("pwned")));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(Browser, AnythingButAWebAddressIsRefused) {
    const std::string out = home.Path("args.txt");
    setenv("BROWSER", FakeBrowser(out).c_str(), 1);
    // In turn: another scheme, an option, a script, a space, a line break, nothing at all, and a
    // scheme with no address after it.
    for (const char* address : {"file:///etc/passwd", "--help", "javascript:alert(1)", "http://a b",
                                "https://x\n--new", "", "HTTP:"}) {
        EXPECT_FALSE(OpenWebAddress(address)) << address;
    }
    // The browser runs on its own, so one started by mistake needs a moment to write its file
    // before the absence means anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(out));
    // Even a well-formed address gives false when the browser can't be started.
    setenv("BROWSER", "/nonexistent/browser", 1);
    EXPECT_FALSE(OpenWebAddress("https://quillfern.example/"));
}

class DroppedModel : public ObjectWorld {};

TEST_F(DroppedModel, ModelStandsOnTheGroundAndTheCameraLooksAtItFromAbove) {
    const float r = 2;
    Matrix m = DroppedModelCameraMatrix({0, 1, 0}, r);
    Vector3 eye = Vec3FromTranslation(m);
    // 5 radii back along +z and half a radius up, tilted 15 degrees down.
    const float tilt = 0.2617994f;
    EXPECT_NEAR(eye.x, 0, 1e-5f);
    // With r = 2 this is 10 * 0.966 - 1 * 0.259, about 9.40; the height below is 1 + 2.59 + 0.97,
    // about 4.55.
    EXPECT_NEAR(eye.z, 5 * r * std::cos(tilt) - 0.5f * r * std::sin(tilt), 1e-4f);
    EXPECT_NEAR(eye.y, 1 + 5 * r * std::sin(tilt) + 0.5f * r * std::cos(tilt), 1e-4f);
    // It looks along minus its row 2: down toward the model, along -z.
    Vector3 look = -Vec3FromRow2(m);
    EXPECT_NEAR(look.z, -std::cos(tilt), 1e-5f);
    EXPECT_NEAR(look.y, -std::sin(tilt), 1e-5f);

    SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
    new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    // Starts away from the origin, so the check below shows that the old position is replaced and
    // not added to.
    auto* model = new CModelInstance(0, MatrixTranslation(5, 5, 5), "Dropped.obj", 1, 1, 1, 0);
    FlyCameraToDroppedModel(model, {0, 0.75f, 0});
    // The model is moved by the negated third argument: 0.75 up becomes -0.75.
    EXPECT_EQ(model->m_World, MatrixTranslation(0, -0.75f, 0));
    ASSERT_NE(model->m_FirstChild, nullptr);  // the camera's destination
    EXPECT_EQ(model->m_FirstChild->m_World, DroppedModelCameraMatrix({0, -0.75f, 0}, model->GetRadius()));
    SetBoxPolicy({});
}

}  // namespace

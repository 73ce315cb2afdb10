// The real program with a broken core effect: the effect compiler's error is
// shown in the effect's box, the log is written and the program ends with 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

TEST(DeviceE2E, BrokenCoreEffectEndsTheProgramWithItsBoxAndTheLog) {
    CGameHome home;
    // Effects of this home's own, not links into the shared data folder.
    fs::remove(home.WorkFolder() / "ShaderFx");
    fs::remove(home.WorkFolder() / "CompiledShaders");
    fs::copy(fs::path(VORTIZEN_DATA_DIR) / "ShaderFx", home.WorkFolder() / "ShaderFx");
    {
        std::ofstream f(home.WorkFolder() / "ShaderFx" / "Lights.fx");
        f << "uniform vec4 a;\ntechnique Default { pass P { VertexShader = Nowhere; PixelShader = Nothing; } "
             "}\n";
    }
    CGameProcess game(home);
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.Wait(60000), 1) << game.Errors();
    bool shown = false;
    for (const SBoxRecord& box : home.Boxes())
        if (box.caption == "ERROR: Lights FX file failed to load from file") {
            shown = true;
            EXPECT_NE(box.text.find("shader 'Nowhere' is not declared"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("Working shaders are required.\nThe program will now exit."),
                      std::string::npos);
        }
    EXPECT_TRUE(shown) << game.Errors();
    EXPECT_TRUE(fs::exists(home.WorkFolder() / "Logs" / "Log.log"));
    // The other effects were compiled into this home's folder.
    EXPECT_TRUE(fs::exists(home.WorkFolder() / "CompiledShaders" / "Release" / "RHW.fxo"));
}

}  // namespace

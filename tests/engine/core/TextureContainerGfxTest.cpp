// The background loader on the real device: a texture shows its small
// companion at once, and the full picture once the loader has swapped it in.
#include "engine/core/TextureContainer.h"

#include <chrono>
#include <thread>

#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"
#include "support/TestImages.h"

namespace {

class TextureLoader : public DeviceWorld {
protected:
    TextureLoader() : DeviceWorld(64, 64, {}) {}
    uint32_t DrawnCentre(CTextureContainer* e) {
        Clear();
        DrawQuad({0, 0, 64, 64}, {0, 0, 1, 1}, e->m_Texture, {1, 1, 1, 1}, TECHNIQUE_DEFAULT_RHW);
        return Pixels()[32 * 64 + 32];
    }
};

TEST_F(TextureLoader, CompanionFirstThenTheFullTexture) {
    WriteSolidPng("Textures/Sky.png", 128, 128, 0x20E040FF);
    WriteSolidPng("Textures/SkyReduced.png", 8, 8, 0xE02020FF);
    CTextureContainer* e = CTextureContainer::Load("Textures\\Sky.png", TEXTURE_MIPMAPS);
    uint32_t before = DrawnCentre(e);
    EXPECT_GT(Red(before), 200);
    EXPECT_LT(Green(before), 60);

    // Read under the cache lock: the loader thread changes both.
    auto loading = [e] {
        std::lock_guard hold(TextureCacheLock);
        return PendingReducedTextures != 0 || e->m_PrevTexture != nullptr;
    };
    for (int i = 0; i < 2000 && loading(); ++i) {
        UpdateTextureThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(PendingReducedTextures, 0);
    uint32_t after = DrawnCentre(e);
    EXPECT_LT(Red(after), 60);
    EXPECT_GT(Green(after), 200);
    CTextureContainer::Release(e);
}

}  // namespace

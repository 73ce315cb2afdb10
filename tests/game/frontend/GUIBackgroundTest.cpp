/*
 * Exercises the one space picture behind the screens: showing, hiding and showing again reuses the
 * object held in SpaceBackground, and a frame move fits it to the size in BackBufferDesc. The
 * fixture creates the GUI root before a test shows anything, because the background hangs under it
 * as a child. BackBufferDesc is a global that the size test overwrites, so the fixture saves it
 * first and puts it back afterwards.
 */
#include "game/frontend/GUIBackground.h"

#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/TextureObject.h"
#include "engine/gui/GUIRoot.h"
#include "support/AssetWorld.h"

namespace {

class BackgroundTest : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        saved = BackBufferDesc;
        CreateGUIRoot();
    }
    void TearDown() override {
        BackBufferDesc = saved;
        AssetWorld::TearDown();
        // Checked after the base teardown, since a pointer left behind would reach the next test,
        // and the first one expects no background at its start.
        EXPECT_EQ(SpaceBackground, nullptr);
    }
    D3DSURFACE_DESC saved{};
};

TEST_F(BackgroundTest, ShownOnceHiddenAndShownAgain) {
    HideSpaceBackground();  // none yet: nothing
    EXPECT_EQ(SpaceBackground, nullptr);
    ShowBackground();
    CGUIBackground* background = SpaceBackground;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->m_Parent, GUIRoot);
    auto* picture = static_cast<CTextureObject*>(CGameObject::FindChild(background, 0, TEXTURE_OBJECT));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_Path, "GUITextures\\BackgroundSpace.png");
    HideSpaceBackground();
    EXPECT_FALSE(background->m_Active);
    ShowBackground();
    EXPECT_EQ(SpaceBackground, background);  // the same one
    EXPECT_TRUE(background->m_Active);
    // Never hovered, whatever its rectangle.
    background->rect = FRECT{0, 0, 100, 100};
    // The point lies inside the rectangle, so the position cannot be what keeps HoverObject null.
    UpdateMouseOverAt(POINT{50, 50});
    EXPECT_EQ(HoverObject, nullptr);
}

TEST_F(BackgroundTest, CoversTheBackBufferWithTheWholePictureAtEverySize) {
    ShowBackground();
    // The last size is taller than wide; the texture coordinates still end at 1, so the picture is
    // stretched, not cropped.
    for (auto [w, h] : {std::pair{1024u, 768u}, {1920u, 1080u}, {640u, 480u}, {800u, 1280u}}) {
        BackBufferDesc.Width = w;
        BackBufferDesc.Height = h;
        SpaceBackground->FrameMove();
        EXPECT_EQ(SpaceBackground->rect.right, float(w));
        EXPECT_EQ(SpaceBackground->rect.bottom, float(h));
        EXPECT_FLOAT_EQ(SpaceBackground->uvRect.left, 0);
        EXPECT_FLOAT_EQ(SpaceBackground->uvRect.right, 1);
        EXPECT_FLOAT_EQ(SpaceBackground->uvRect.bottom, 1);
    }
    BackBufferDesc.Width = BackBufferDesc.Height = 0;  // no device: no division by zero
    SpaceBackground->FrameMove();
    EXPECT_FLOAT_EQ(SpaceBackground->uvRect.right, 1);
}

}  // namespace

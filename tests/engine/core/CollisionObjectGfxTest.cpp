// The developer view of the collision objects on the real device: each one's
// circle, as the collision test sees it, in translucent cyan.
#include <gtest/gtest.h>

#include "engine/core/CollisionObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextureObject.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"

namespace {

class CollisionDraw : public DeviceWorld {
protected:
    CollisionDraw() : DeviceWorld(200, 150, {"GUITextures", "Textures"}) {}
};

}  // namespace

TEST_F(CollisionDraw, EachObjectShowsItsCircleCentredOnItsRectangle) {
    // 60 x 20 about (80, 60): the circle of diameter 60 spans 50..110 and 30..90.
    auto* wide = new CCollisionObject(nullptr, 0);
    wide->m_Rect = {50, 50, 110, 70};
    auto* small = new CCollisionObject(nullptr, 0);
    small->m_Rect = {150, 100, 170, 120};
    DrawCollisionObjects();

    // A faint cyan fill inside, a brighter rim, nothing at the square's corners.
    uint32_t centre = Pixel(80, 60), rim = Pixel(52, 60);
    int centreG = (centre >> 8) & 255, rimG = (rim >> 8) & 255;
    EXPECT_EQ((centre >> 16) & 255, 0u);
    EXPECT_NEAR(centreG, int(centre & 255), 2);
    EXPECT_GT(centreG, 25);
    EXPECT_LT(centreG, 80);
    EXPECT_GT(rimG, 100);
    EXPECT_LT(rimG, 140) << "half transparent";
    ExpectColor(80, 32, 0, rimG, rimG, 12);  // the top of the rim
    ExpectColor(53, 33, 0, 0, 0);            // square corner, outside the circle
    ExpectColor(80, 95, 0, 0, 0);            // below the circle
    ExpectColor(160, 110, 0, centreG, centreG, 12);

    // The picture is a child made once and kept.
    CGameObject* picture = CGameObject::FindChild(wide, 0, TEXTURE_OBJECT);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(static_cast<CTextureObject*>(picture)->m_Path, "GUITextures\\Collisions.png");
    DrawCollisionObjects();
    EXPECT_EQ(picture->m_NextSibling, nullptr);
    EXPECT_EQ(wide->m_FirstChild, picture);
    EXPECT_TRUE(GetBoxRecord().empty());
    for (const SLogEntry& e : GetLogEntries()) EXPECT_NE(e.category, LOG_ERROR) << e.text;
}

/*
 * Plays small generated movies through CMovieSurfacePlayer on a device and compares the texture's
 * texels with the pixels the movies were made from. The drawing tests set a position with Upload,
 * read texels back with Texel and get the wanted colour from Expected. A player uploads only when
 * its frame number changes and a frame period has passed, so Upload resets the upload time but
 * still needs a new frame. The failure test reads the recorded boxes instead.
 */
#include "engine/scene/MovieSurfacePlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "platform/Boxes.h"
#include "support/DeviceWorld.h"
#include "support/MovieFixture.h"

namespace {

class Owner : public CGameObject {
public:
    Owner() : CGameObject(0) {}
};

}  // namespace

class MovieDraw : public DeviceWorld {
protected:
    MovieDraw() : DeviceWorld(64, 64, {}) {}
    void SetUp() override {
        DeviceWorld::SetUp();
        std::filesystem::create_directories("Movies");
        ASSERT_TRUE(WriteMovie("Movies/Small.avi", 8, 6, 20, 15));
        ASSERT_TRUE(WriteMovie("Movies/Wide.avi", 1300, 4, 3, 15));
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearLog();
    }
    void TearDown() override {
        DeviceWorld::TearDown();
        SetBoxPolicy({});
    }
    // Texel (x, y) of level 0 as blue, green, red, alpha.
    static std::vector<int> Texel(IGfxTexture* texture, int x, int y) {
        // A failed lock returns an empty list, which makes the comparison fail instead of reading
        // through a null pointer. Rows are stepped by Pitch, which can be larger than the width
        // times 4.
        D3DLOCKED_RECT locked{};
        if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return {};
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        std::vector<int> texel{p[0], p[1], p[2], p[3]};
        texture->UnlockRect(0);
        return texel;
    }
    // The movie holds three colour bytes for a pixel; alpha is expected as 255.
    static std::vector<int> Expected(int n, int x, int y) {
        uint8_t bgr[3];
        MoviePixel(n, x, y, bgr);
        return {bgr[0], bgr[1], bgr[2], 255};
    }
    // Lets the next upload through the frame-period check.
    static void Upload(CMovieSurfacePlayer* player, float position) {
        player->m_Position = position;
        // With the timer at 0, -1 puts the last upload a whole second back, longer than the 1/15 s
        // frame period.
        player->m_LastUploadTime = -1.0f;
        player->UpdateTexture();
    }
};

TEST_F(MovieDraw, FramesReachTheTextureAtKnownTexels) {
    Owner* owner = new Owner;
    CMovieSurfacePlayer* player = CreateMovie(owner, "Small.avi", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetObjectType(), uint32_t(MOVIE_SURFACE_PLAYER));
    EXPECT_EQ(player->m_Width, 8);
    EXPECT_EQ(player->m_Height, 6);
    EXPECT_EQ(player->m_Length, 20);
    EXPECT_FLOAT_EQ(player->m_FramesPerSecond, 15.0f);
    ASSERT_NE(player->m_Texture, nullptr);
    D3DSURFACE_DESC desc{};
    player->m_Texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 6u);
    EXPECT_EQ(Texel(player->m_Texture, 3, 2), (std::vector<int>{255, 255, 255, 255}));  // white until a frame

    // The order steps back from 5 to 2 and ends on the last of the 20 frames. The added 0.5 shows
    // that the frame number is cut, not rounded: 5.5 is frame 5.
    for (int n : {0, 5, 2, 19}) {
        Upload(player, float(n) + 0.5f);
        EXPECT_EQ(player->m_LastFrame, n);
        // The movie stores its rows bottom first; the texture holds them upright.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(Texel(player->m_Texture, x, y), Expected(n, x, y)) << n;
    }
    // Same frame number, or too soon after the last upload: nothing changes.
    player->m_Position = 19.9f;
    // Here the time would allow an upload but 19.9 is still frame 19; next, frame 4 is new but
    // comes too soon. Each check must hold the picture on its own.
    player->m_LastUploadTime = -1.0f;
    player->UpdateTexture();
    player->m_Position = 4.0f;
    player->m_LastUploadTime = 0.0f;  // the timer stands at 0: less than 1/15 s later
    player->UpdateTexture();
    EXPECT_EQ(player->m_LastFrame, 19);
    EXPECT_EQ(Texel(player->m_Texture, 1, 1), Expected(19, 1, 1));

    int lines = 0;
    for (const auto& e : GetLogEntries())
        if (e.text == "CMovieSurfacePlayer rendering 32 bit video. (Ideal)") ++lines;
    EXPECT_EQ(lines, 1);

    // A device reset: white again until the next upload.
    player->DeleteDeviceObjects();
    EXPECT_EQ(player->m_Texture, nullptr);
    player->RestoreDeviceObjects();
    ASSERT_NE(player->m_Texture, nullptr);
    EXPECT_EQ(Texel(player->m_Texture, 1, 1), (std::vector<int>{255, 255, 255, 255}));
    Upload(player, 7.0f);
    EXPECT_EQ(Texel(player->m_Texture, 1, 1), Expected(7, 1, 1));
    delete owner;  // takes the player with it
}

TEST_F(MovieDraw, WideMovieIsScaledByNearestNeighbour) {
    CMovieSurfacePlayer* player = CreateMovie(nullptr, "Wide.avi", 0);
    ASSERT_NE(player, nullptr);
    D3DSURFACE_DESC desc{};
    player->m_Texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1280u);
    EXPECT_EQ(desc.Height, 4u);
    Upload(player, 2.0f);
    // The width is held to 1280, so texel x takes column x * 1300 / 1280 in whole numbers: 100
    // takes 101, 640 takes 650 and 1279 takes 1298.
    for (int x : {0, 1, 100, 640, 1279})
        for (int y : {0, 3}) EXPECT_EQ(Texel(player->m_Texture, x, y), Expected(2, x * 1300 / 1280, y)) << x;
    delete player;
}

TEST_F(MovieDraw, FailuresShowTheStepInAWarningBox) {
    std::ofstream("Movies/Text.avi") << "not a movie";
    // One file is missing and the other isn't a movie, yet both stop at the same step and give the
    // same text apart from the name.
    for (const char* name : {"Missing.avi", "Text.avi"}) {
        ClearBoxRecord();
        Owner owner;
        EXPECT_EQ(CreateMovie(&owner, name, 0), nullptr);
        auto boxes = GetBoxRecord();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ERROR Loading .avi file");
        EXPECT_EQ(boxes[0].text, std::string("Movies\\") + name + " failed in CMovieSurfacePlayer::AVIFileOpen()");
        EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
    }
}

// Placed sounds: gain and pan against the listener, the start position, the
// editor switches, and the volume and pan heard through the mixer on SDL's disk
// driver as the camera moves.
#include "engine/scene/SoundObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "platform/Audio.h"
#include "platform/Boxes.h"
#include "support/AudioCapture.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Each case fixes one point of the two curves. Gain is sqrt(1 - distance / 100), so 50 units give
// sqrt(0.5) and 100 or more give 0. Pan follows the angle from straight ahead, 45 degrees giving
// 0.5 and 90 giving 1. Angles past 90 are folded to the front, so 135 gives the same 0.5.
TEST(SoundGainAndPan, AgainstAListenerLookingAlongZ) {
    const float deg = 3.14159265f / 180;
    auto dir = [&](float angle, float d) { return Vector3{std::sin(angle * deg) * d, 0, std::cos(angle * deg) * d}; };
    struct {
        const char* name;
        Vector3 position;
        float gain, pan;
    } const cases[] = {
        {"50 ahead", {0, 0, 50}, 0.70710678f, 0},
        {"50 to the right", {50, 0, 0}, 0.70710678f, 1},
        {"50 to the left", {-50, 0, 0}, 0.70710678f, -1},
        {"straight behind", {0, 0, -50}, 0.70710678f, 0},
        {"45 degrees", dir(45, 50), 0.70710678f, 0.5f},
        {"135 degrees, mirrored to the front", dir(135, 50), 0.70710678f, 0.5f},
        {"-135 degrees", dir(-135, 50), 0.70710678f, -0.5f},
        {"2 to the right: the pan shrinks", {2, 0, 0}, std::sqrt(0.98f), 0.4f},
        {"at the listener", {0, 0, 0}, 1, 0},
        {"100 away: silence", {0, 0, 100}, 0, 0},
        {"150 to the right: silence", {150, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start outside the ranges the function can return, so an output it left unwritten
        // fails the check.
        float gain = -1, pan = -9;
        ComputeSoundGainAndPan(c.position, Matrix{}, &gain, &pan);
        EXPECT_NEAR(gain, c.gain, 1e-5f);
        EXPECT_NEAR(pan, c.pan, 1e-5f);
    }
    // The listener's own axes and position count, not the world's.
    Matrix turned = MatrixRotationY(3.14159265f / 2);  // right is now -z
    // The listener now stands at x 10 with its right along -z, so the sound at (10, 0, -50) is
    // exactly 50 to its right. With world axes it would be behind and the pan 0; with the position
    // ignored the distance would be about 51 and the gain would miss the tolerance.
    turned.m[3][0] = 10;
    float gain, pan;
    ComputeSoundGainAndPan({10, 0, -50}, turned, &gain, &pan);
    EXPECT_NEAR(gain, 0.70710678f, 1e-5f);
    EXPECT_NEAR(pan, 1, 1e-5f);
}

class PlacedSounds : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        home = std::make_unique<TempHome>();
        fs::create_directories("SoundsAndMusic");
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        SoundsMuted = 0;
        SoundMasterVolume = 1.0f;
        // Four seconds of tone.
        SWaveFormat f = PcmFormat(22050, 2, 16);
        // 4 * 22050 sample frames at 22050 per second make the 4 seconds the duration check
        // expects. The right channel peaks at half the left, 12032 against 24064, so the two can
        // be told apart in the captured output.
        auto bytes = WaveFileBytes(f, ToneSamples(f, 4 * 22050, 24064));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream("SoundsAndMusic/Hum.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        camera = new CCamera(Matrix{}, 1, 1, Vector4{0, 0, 1, 1});
    }
    // The base teardown comes first, while the audio device is still open; the capture and the
    // device follow, and the temporary home goes last.
    void TearDown() override {
        ObjectWorld::TearDown();
        capture.reset();
        AudioClose();
        SoundsMuted = 1;
        SetBoxPolicy({});
        home.reset();
    }
    std::unique_ptr<TempHome> home;
    std::unique_ptr<CAudioCapture> capture;
    CCamera* camera = nullptr;
};

TEST_F(PlacedSounds, StartsAtItsOffsetAndFollowsTheCamera) {
    capture = std::make_unique<CAudioCapture>();
    ASSERT_TRUE(capture->IsOpen());
    auto* object = new CSoundObject(MatrixTranslation(50, 0, 0), "Hum.wav", 1.0f, 0.5f);
    CSoundBuffer* sound = object->Sound();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->GetDuration(), 4);
    // The start offset is a fraction of the length: 0.5 of 4 seconds is half the buffer's bytes.
    EXPECT_EQ(AudioGetPosition(sound->m_Buffer), sound->m_BufferBytes / 2);  // 2 s into 4
    // Creating the object only positions the sound; the first frame move starts it.
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(object->m_DrawMatrix.m[0][0], 0.3f);
    EXPECT_EQ(object->GetObjectType(), SOUND_OBJECT);

    // The camera at the origin looking along its z: the sound 50 to its right.
    FrameMoveAllObjects();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(object->m_Started, 1);
    // Volume is in hundredths of a decibel, mapped linearly from the gain: 0.7071 * 10000 - 10000,
    // truncated to -2928.
    EXPECT_EQ(AudioGetVolume(sound->m_Buffer), int32_t(0.70710678f * 10000 - 10000));
    EXPECT_EQ(AudioGetPan(sound->m_Buffer), 1000);
    capture->Run(100);
    CAudioCapture::SPeaks heard = CAudioCapture::Peaks(capture->Finish());
    auto gain = [](int h) { return std::pow(10.0, h / 2000.0); };
    const int level = int32_t(0.70710678f * 10000 - 10000);
    // Full right pan takes another 1000, or 10 dB, off the left channel only. The expected peaks
    // are about 261 on the left and 413 on the right.
    EXPECT_NEAR(heard.left, 24064 * gain(level - 1000), 2);
    EXPECT_NEAR(heard.right, 12032 * gain(level), 2);
}

TEST_F(PlacedSounds, SilentFromAHundredUnitsAndLouderAsTheCameraComesCloser) {
    ASSERT_TRUE(AudioOpen());
    auto* object = new CSoundObject(MatrixTranslation(0, 0, 120), "Hum.wav", 0.8f, 0);
    FrameMoveAllObjects();
    EXPECT_EQ(AudioGetVolume(object->Sound()->m_Buffer), -10000);
    camera->m_World = MatrixTranslation(0, 0, 60);  // 60 units closer: 60 away straight ahead
    FrameMoveAllObjects();
    // The object's own volume multiplies the distance gain: 0.8 * sqrt(0.4) is about 0.506, which
    // gives -4940.
    EXPECT_EQ(AudioGetVolume(object->Sound()->m_Buffer), int32_t(0.8f * std::sqrt(0.4f) * 10000 - 10000));
    EXPECT_EQ(AudioGetPan(object->Sound()->m_Buffer), 0);
}

// Picking needs the show switch, raising needs the drag switch, and moving in the plane needs
// both. The sound plays in all four combinations.
TEST_F(PlacedSounds, EditorSwitchesGateTheMarkerButNotTheSound) {
    ASSERT_TRUE(AudioOpen());
    auto* object = new CSoundObject(MatrixTranslation(0, 0, -10), "Hum.wav", 1, 0);
    const int32_t show = ShowSoundObjects, drag = DragSoundObjects;
    struct {
        int32_t show, drag;
        bool picked, moved, raised;
    } const cases[] = {{0, 0, false, false, false}, {1, 0, true, false, false}, {0, 1, false, false, true},
                       {1, 1, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show * 2 + c.drag);
        ShowSoundObjects = c.show, DragSoundObjects = c.drag;
        // Puts the marker back each round; otherwise the last round would begin at the height 2
        // left by the one before.
        object->m_World = MatrixTranslation(0, 0, -10);
        EXPECT_EQ(object->IntersectRay({0, 0, 0}, {0, 0, -1}) < NO_HIT_DISTANCE, c.picked);
        object->SetPositionXZ(4, 5);
        EXPECT_EQ(object->m_World.m[3][0] == 4, c.moved);
        object->AdjustYawAndHeight(1, 2);
        EXPECT_EQ(object->m_World.m[3][1] == 2, c.raised);
        FrameMoveAllObjects();
        EXPECT_TRUE(object->Sound()->IsPlaying());
    }
    // The switches are globals, so they get their earlier values back for the tests that follow.
    ShowSoundObjects = show, DragSoundObjects = drag;
}

}  // namespace

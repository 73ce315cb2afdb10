#include "engine/core/SoundBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/WaveFile.h"
#include "platform/Files.h"
#include "support/AudioCapture.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// An object that owns sound buffers as its children.
class Owner : public CGameObject {
public:
    Owner() : CGameObject(0) {}
};

}  // namespace

// A working folder of its own with SoundsAndMusic\ holding a few tones, the
// object world, and the mixer (on the dummy driver unless a test captures).
class SoundBufferTest : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        home = std::make_unique<TempHome>();
        folder = fs::current_path();
        fs::create_directories(folder / "SoundsAndMusic");
        SetBoxPolicy([](const SBoxRecord&) { return IDOK; });
        ClearBoxRecord();
        ClearLog();
        WriteTone("Tone.wav", PcmFormat(22050, 2, 16), 22050);
        WriteTone("SpikeAttack.wav", PcmFormat(22050, 2, 16), 22050);
        WriteTone("Short.wav", PcmFormat(22050, 2, 16), 441);
        owner = new Owner;
        SoundsMuted = 0;
        SoundMasterVolume = MusicMasterVolume = 1.0f;
    }
    void TearDown() override {
        ObjectWorld::TearDown();  // destroys the buffers
        capture.reset();
        AudioClose();
        SoundsMuted = 1;
        SetBoxPolicy({});
        home.reset();
    }
    void WriteTone(const char* name, const SWaveFormat& f, size_t frames, double amplitude = 24064) {
        auto bytes = WaveFileBytes(f, ToneSamples(f, frames, amplitude));
        std::ofstream(folder / "SoundsAndMusic" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void OpenDummy() { ASSERT_EQ(InitDirectSound(), SOUND_OK); }
    void OpenCapture() {
        capture.reset();  // first, so that the driver variables it set are put back
        capture = std::make_unique<CAudioCapture>();
        ASSERT_TRUE(capture->IsOpen());
    }
    CSoundBuffer* Make(const char* file, int limit = SOUND_UNLIMITED) {
        return CSoundBuffer::Create(limit, file, owner, 0);
    }
    static int32_t Level(CSoundBuffer* b) { return AudioGetVolume(b->m_Buffer); }

    // The boxes shown with the given caption.
    static std::vector<SBoxRecord> Boxes(const char* caption) {
        std::vector<SBoxRecord> out;
        for (const SBoxRecord& b : GetBoxRecord())
            if (b.caption == caption) out.push_back(b);
        return out;
    }
    static bool Logged(const std::string& text, LogCategory category) {
        for (const SLogEntry& e : GetLogEntries())
            if (e.text == text && e.category == category) return true;
        return false;
    }

    std::unique_ptr<TempHome> home;
    fs::path folder;
    Owner* owner = nullptr;
    std::unique_ptr<CAudioCapture> capture;
};

TEST_F(SoundBufferTest, NothingBeforeTheDeviceIsOpen) {
    EXPECT_EQ(Make("Tone.wav"), nullptr);
    EXPECT_TRUE(Logged("ERROR: Tried to create a CSoundBuffer before DirectSound init.", LOG_ERROR));
    EXPECT_EQ(InitDirectSound(), SOUND_OK);
    EXPECT_TRUE(Logged("Initializing DirectSound", LOG_GENERIC));
    ShutdownDirectSound();
    EXPECT_TRUE(Logged("Shutting down DirectSound", LOG_GENERIC));
    EXPECT_EQ(Make("Tone.wav"), nullptr);
}

TEST_F(SoundBufferTest, LoadsUnderItsOwnerAndDiesWithIt) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    CSoundBuffer* b = CSoundBuffer::Create(SOUND_UNLIMITED, "Tone.wav", owner, 42);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetObjectType(), uint32_t(SOUND_BUFFER));
    EXPECT_EQ(CGameObject::FindChild(owner, 42, SOUND_BUFFER), b);
    EXPECT_EQ(b->m_BufferBytes, 22050u * 4);
    EXPECT_FLOAT_EQ(b->GetDuration(), 1.0f);
    EXPECT_EQ(b->m_Duplicate, 0);
    EXPECT_EQ(CSoundBuffer::s_First, b);
    delete owner;
    owner = nullptr;
    EXPECT_EQ(CSoundBuffer::s_First, nullptr);
}

TEST_F(SoundBufferTest, MissingOrDamagedFileGivesASilentBuffer) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    std::ofstream(folder / "SoundsAndMusic" / "Broken.wav") << "RIFF\x10\0\0\0WAVEfmt ";
    for (const char* name : {"Nope.wav", "Broken.wav"}) {
        CSoundBuffer* b = Make(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->m_Buffer, nullptr);
        EXPECT_EQ(b->Play(1, 0, false), SOUND_FAIL);
        EXPECT_FALSE(b->IsPlaying());
        EXPECT_EQ(b->GetDuration(), 0.0f);
        b->SetPositionSeconds(1);
        b->Stop();
        std::string text = std::string("ERROR: Failed to open sound file ") + name;
        EXPECT_TRUE(Logged(text, LOG_ERROR));
        auto boxes = Boxes("Can't find sound file");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        ClearBoxRecord();
    }
    // A second buffer of a file that failed has nothing to share: it says so
    // and then tries the file itself.
    CSoundBuffer* again = Make("NOPE.WAV");
    EXPECT_EQ(again->m_Buffer, nullptr);
    EXPECT_EQ(Boxes("Can't duplicate sound file").size(), 1u);
    EXPECT_EQ(Boxes("Can't find sound file").size(), 1u);
    EXPECT_TRUE(Logged("ERROR: Failed to duplicate sound file NOPE.WAV", LOG_ERROR));
}

// A second buffer of a file (in any case) shares the first one's samples and
// stays whole when the first is destroyed.
TEST_F(SoundBufferTest, DuplicatesShareSamplesAndOutliveTheFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenCapture());
    CSoundBuffer* first = Make("Tone.wav");
    CSoundBuffer* second = Make("TONE.WAV");
    ASSERT_TRUE(first && second && second->m_Buffer);
    EXPECT_EQ(second->m_Duplicate, 1);
    EXPECT_EQ(second->m_BufferBytes, first->m_BufferBytes);
    EXPECT_EQ(second->m_FileName, "TONE.WAV");
    delete first;
    EXPECT_EQ(second->Play(1, 0, true), SOUND_OK);
    capture->Run(100);
    delete owner;
    owner = nullptr;
    CAudioCapture::SPeaks peaks = CAudioCapture::Peaks(capture->Finish());
    EXPECT_NEAR(peaks.left, 24064, 1);
    EXPECT_NEAR(peaks.right, 12032, 1);
}

// Volume v under master m plays at v x m x 10000 - 10000 hundredths of a
// decibel, pan x 1000 off the far side: measured in the mixed output.
TEST_F(SoundBufferTest, VolumeUnderMasterIsHeardAtItsDecibels) {
    struct Case {
        float volume, master, pan;
        int32_t level, panLevel;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, 0, 0},          {1.0f, 0.65f, 0.0f, -3500, 0},   {0.5f, 1.0f, 0.0f, -5000, 0},
        {0.9f, 0.8f, 0.5f, -2800, 500},    {0.95f, 1.0f, -1.0f, -500, -1000}, {0.0f, 1.0f, 0.0f, -10000, 0},
        {1.7f, 1.0f, 3.0f, 0, 1000},       {-1.0f, 1.0f, 0.0f, -10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " master " << c.master << " pan " << c.pan);
        ASSERT_NO_FATAL_FAILURE(OpenCapture());
        SetSoundVolume(c.master);
        CSoundBuffer* b = Make("Tone.wav");
        ASSERT_EQ(b->Play(c.volume, c.pan, true), SOUND_OK);
        EXPECT_EQ(Level(b), c.level);
        EXPECT_EQ(AudioGetPan(b->m_Buffer), c.panLevel);
        capture->Run(100);
        delete b;
        CAudioCapture::SPeaks peaks = CAudioCapture::Peaks(capture->Finish());
        auto gain = [](int h) { return h <= -10000 ? 0.0 : std::pow(10.0, h / 2000.0); };
        EXPECT_NEAR(peaks.left, 24064 * gain(c.level - std::max(c.panLevel, 0)), 1);
        EXPECT_NEAR(peaks.right, 12032 * gain(c.level + std::min(c.panLevel, 0)), 1);
    }
}

TEST_F(SoundBufferTest, PlayRestartsStopRewindsAndOneShotsEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenCapture());
    CSoundBuffer* b = Make("Tone.wav");
    b->Play(1, 0, false);
    capture->Run(300);
    ASSERT_TRUE(b->IsPlaying());
    b->Play(1, 0, false);  // restarts: once more a whole second to go
    EXPECT_LT(AudioGetPosition(b->m_Buffer), 4u * 22050 / 4);
    b->Stop();
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(AudioGetPosition(b->m_Buffer), 0u);

    b->SetPositionSeconds(0.5f);
    EXPECT_EQ(AudioGetPosition(b->m_Buffer), 4u * 11025);

    CSoundBuffer* once = Make("Short.wav");  // 20 ms
    once->Play(1, 0, false);
    for (int i = 0; i < 500 && once->IsPlaying(); ++i) capture->Run(10);
    EXPECT_FALSE(once->IsPlaying());
}

// At most the limit's number of buffers of one file sound at once; at the
// limit a louder play stops the quietest one.
TEST_F(SoundBufferTest, InstanceLimitStopsTheQuietestForALouderPlay) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    CSoundBuffer* first = Make("SpikeAttack.wav", 1);
    CSoundBuffer* second = Make("SpikeAttack.wav", 1);

    first->Play(1, 0, true);
    EXPECT_EQ(second->Play(1, 0, true), SOUND_OK);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying()) << "as loud as the playing one: refused";
    second->Play(0.5f, 0, true);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying()) << "quieter: refused";

    first->Play(0.5f, 0, true);
    second->Play(1, 0, true);
    EXPECT_FALSE(first->IsPlaying()) << "the quieter one makes way";
    EXPECT_EQ(AudioGetPosition(first->m_Buffer), 0u);
    EXPECT_TRUE(second->IsPlaying());

    // The count is by exact name: another case is another sound here.
    CSoundBuffer* other = Make("spikeattack.wav", 1);
    other->Play(0.1f, 0, true);
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());

    // Limit 2 with three buffers: the third, louder, replaces the quietest.
    CSoundBuffer* a = Make("Tone.wav", 2);
    CSoundBuffer* b = Make("Tone.wav", 2);
    CSoundBuffer* c = Make("Tone.wav", 2);
    a->Play(0.6f, 0, true);
    b->Play(0.3f, 0, true);
    c->Play(0.4f, 0, true);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    // Unlimited buffers of the same file never count against anyone.
    CSoundBuffer* free = Make("Tone.wav");
    free->Play(0.01f, 0, true);
    EXPECT_TRUE(free->IsPlaying());

    // A limit of 0 counts as 1: the first plays, an equal second is refused.
    WriteTone("Zero.wav", PcmFormat(22050, 2, 16), 22050);
    CSoundBuffer* zero = Make("Zero.wav", 0);
    CSoundBuffer* zeroToo = Make("Zero.wav", 0);
    zero->Play(1, 0, true);
    EXPECT_TRUE(zero->IsPlaying());
    zeroToo->Play(1, 0, true);
    EXPECT_FALSE(zeroToo->IsPlaying());
}

TEST_F(SoundBufferTest, MutedUntilActivatedAndWhileInactive) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    SoundsMuted = 1;  // as at program start
    CSoundBuffer* a = Make("Tone.wav");
    CSoundBuffer* b = Make("Tone.wav");
    a->Play(1, 0, true);
    b->Play(0.5f, 0, true);
    EXPECT_EQ(Level(a), -10000);
    EXPECT_EQ(Level(b), -10000);

    CSoundBuffer::UnmuteAll();
    EXPECT_EQ(Level(a), 0);
    EXPECT_EQ(Level(b), -5000);

    CSoundBuffer::MuteAll();
    EXPECT_EQ(SoundsMuted, 1);
    EXPECT_EQ(Level(a), -10000);
    a->SetVolume(0.8f);  // a change while muted is kept for later
    EXPECT_EQ(Level(a), -10000);

    CSoundBuffer::UnmuteAll();
    EXPECT_EQ(Level(a), -2000);
    EXPECT_EQ(Level(b), -5000);

    SetSoundVolume(0.65f);
    EXPECT_NEAR(Level(a), -4800, 1);  // 0.8 of 0.65: -48 dB
    EXPECT_EQ(Level(b), -6750);
    SetMusicVolume(0.7f);  // no buffer follows the music master
    EXPECT_EQ(Level(b), -6750);
}

// The window procedure mutes on deactivation and minimising and unmutes on
// activation; an activation that carries the minimised flag changes nothing.
TEST_F(SoundBufferTest, WindowActivationMutesAndUnmutes) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    SoundsMuted = 1;
    CSoundBuffer* b = Make("Tone.wav");
    b->Play(0.7f, 0, true);
    auto send = [&](uint32_t message, WPARAM w) { WindowProc(MainWindow, message, w, 0); };
    struct Step {
        uint32_t message;
        WPARAM wParam;
        int32_t level;
    };
    const Step steps[] = {
        {WM_ACTIVATE, WA_ACTIVE | (1u << 16), -10000},  // still minimised: nothing
        {WM_ACTIVATE, WA_ACTIVE, -3000},                // first activation: sound begins
        {WM_ACTIVATE, WA_INACTIVE, -10000},
        {WM_ACTIVATE, WA_CLICKACTIVE, -3000},
        {WM_SIZE, SIZE_MINIMIZED, -10000},
        {WM_ACTIVATE, 3, -10000},  // no such state: nothing
        {WM_SIZE, SIZE_RESTORED, -10000},  // restoring alone does not unmute
        {WM_ACTIVATE, WA_ACTIVE, -3000},
    };
    for (const Step& s : steps) {
        send(s.message, s.wParam);
        EXPECT_EQ(Level(b), s.level) << s.message << " " << s.wParam;
    }
}

// A loader thread builds and destroys buffers while the main thread mutes and
// unmutes them all, as activation does during a level load.
TEST_F(SoundBufferTest, BufferListIsSafeToChangeWhileActivationWalksIt) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    std::atomic<bool> done{false};
    std::atomic<int> walks{0};
    std::thread loader([&] {
        for (int round = 0; round < 50; ++round) {
            // Every round overlaps a walk, however the threads are scheduled.
            while (walks.load() <= round) std::this_thread::yield();
            std::vector<CSoundBuffer*> made;
            for (int i = 0; i < 10; ++i) made.push_back(CSoundBuffer::Create(SOUND_UNLIMITED, "Tone.wav", nullptr, 0));
            for (CSoundBuffer* b : made) delete b;
        }
        done = true;
    });
    while (!done) {
        CSoundBuffer::MuteAll();
        CSoundBuffer::UnmuteAll();
        ++walks;
    }
    loader.join();
    EXPECT_GE(walks.load(), 50);
    EXPECT_EQ(CSoundBuffer::s_First, nullptr);
}

TEST_F(SoundBufferTest, ReloadFileLoadsEveryBufferOfThatFileAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    CSoundBuffer* a = Make("Tone.wav");
    CSoundBuffer* b = Make("tone.wav");
    CSoundBuffer* other = Make("Short.wav");
    WriteTone("Tone.wav", PcmFormat(22050, 2, 16), 11025);
    CSoundBuffer::ReloadFile("TONE.wav");
    EXPECT_EQ(a->m_BufferBytes, 11025u * 4);
    EXPECT_EQ(b->m_BufferBytes, 11025u * 4);
    EXPECT_EQ(b->m_Duplicate, 0);
    EXPECT_EQ(other->m_BufferBytes, 441u * 4);
    EXPECT_EQ(a->Play(1, 0, false), SOUND_OK);
}

// Another format shows the format box once per buffer loaded from the file
// (not for duplicates), and the sound still plays in its own format.
TEST_F(SoundBufferTest, FormatsOtherThanTheExpectedOneStillPlay) {
    ASSERT_NO_FATAL_FAILURE(OpenDummy());
    WriteTone("Mono44.wav", PcmFormat(44100, 1, 16), 4410);
    WriteTone("Eight.wav", PcmFormat(11025, 2, 8), 1102);
    for (const char* name : {"Mono44.wav", "Eight.wav"}) {
        CSoundBuffer* b = Make(name);
        ASSERT_NE(b->m_Buffer, nullptr) << name;
        EXPECT_NEAR(b->GetDuration(), 0.1f, 0.001f);
        b->Play(1, 0, true);
        EXPECT_TRUE(b->IsPlaying());
    }
    Make("mono44.wav");  // a duplicate: no box
    const char* expected =
        "Mono44.wav has a problem\n\nWe expect 22khz or 11khz playback, stereo, 16 bits\n\nMono44.wav "
        "is:\n\nFrequency:44100\nChannels:1\nBits:16";
    auto boxes = Boxes("SoundBuffer Error");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_NE(boxes[1].text.find("Frequency:11025\nChannels:2\nBits:8"), std::string::npos);
    EXPECT_TRUE(Logged(expected, LOG_ERROR));
    // The two formats the game's files come in pass without a box.
    ClearBoxRecord();
    WriteTone("Eleven.wav", PcmFormat(11025, 2, 16), 1102);
    Make("Eleven.wav");
    Make("Tone.wav");
    EXPECT_TRUE(GetBoxRecord().empty());
}

TEST_F(SoundBufferTest, MasterVolumesComeFromAndGoToTheSettings) {
    struct Case {
        int32_t stored;
        float loaded;
        int32_t saved;
    };
    const Case cases[] = {{30, 0.65f, 65}, {50, 0.65f, 65}, {65, 0.65f, 65}, {80, 0.8f, 80},
                          {100, 1.0f, 100}, {150, 1.0f, 100}, {-5, 0.65f, 65}};
    for (const Case& c : cases) {
        WriteProfileInt(c.stored, GLOBAL_SETTINGS, "SoundVolume");
        WriteProfileInt(c.stored, GLOBAL_SETTINGS, "MusicVolume");
        LoadSoundSettings();
        EXPECT_FLOAT_EQ(SoundMasterVolume, c.loaded) << c.stored;
        EXPECT_FLOAT_EQ(MusicMasterVolume, c.loaded) << c.stored;
        SaveSoundSettings();
        EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "SoundVolume", -1), c.saved) << c.stored;
        EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "MusicVolume", -1), c.saved) << c.stored;
    }
    SoundMasterVolume = 0.8f;
    SaveSoundSettings();
    EXPECT_EQ(ReadProfileInt(GLOBAL_SETTINGS, "SoundVolume", -1), 80);
}

// The game's own sounds are in the one format the loader expects (so no
// format box), are heard, and start and end at rest (no clicks).
TEST(SoundData, EverySoundIsStereo16Bit22kAndCleanAtBothEnds) {
    fs::path folder = fs::path(VORTIZEN_DATA_DIR) / "SoundsAndMusic";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(entry.path().c_str(), bytes));
        SWaveFile w;
        ASSERT_EQ(ParseWaveFile(bytes.data(), bytes.size(), w), WAVE_OK);
        EXPECT_EQ(w.format.formatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(w.format.samplesPerSec, 22050u);
        EXPECT_EQ(w.format.channels, 2);
        EXPECT_EQ(w.format.bitsPerSample, 16);
        const size_t samples = w.dataSize / 2;
        ASSERT_GT(samples, 2u * 22050 / 20) << "at least 50 ms";
        auto at = [&](size_t i) { return int16_t(bytes[w.dataOffset + 2 * i] | bytes[w.dataOffset + 2 * i + 1] << 8); };
        int peak = 0;
        for (size_t i = 0; i < samples; ++i) peak = std::max(peak, std::abs(int(at(i))));
        EXPECT_GT(peak, 32767 / 3);
        for (size_t i : {size_t(0), size_t(1), samples - 2, samples - 1}) EXPECT_LT(std::abs(int(at(i))), 64);
    }
    EXPECT_GE(count, 30);
}

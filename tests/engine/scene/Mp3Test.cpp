/*
 * Plays generated MP3 tones, first by sending media command strings directly and then through
 * CMp3, and measures the sound that comes out. PeakOf gives the loudness of a stretch of output,
 * and Status asks for a sound's state by its path. CMp3 opens its file under the same short path
 * that PathOf returns, so a test can check a track's state from outside the object. Errors show up
 * as return codes from the commands and as log lines from CMp3.
 */
#include "engine/scene/Mp3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "platform/Media.h"
#include "support/AudioCapture.h"
#include "support/Mp3Fixture.h"
#include "support/ObjectWorld.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

class Owner : public CGameObject {
public:
    Owner() : CGameObject(0) {}
};

// The loudest sample of a capture, as a fraction of full scale.
double PeakOf(CAudioCapture& capture, int milliseconds) {
    // The capture is finished here, so it serves for one measurement; the tests make a new one for
    // the next. 32767 is the largest 16-bit sample, which makes full scale 1.0.
    capture.Run(milliseconds);
    CAudioCapture::SPeaks peaks = CAudioCapture::Peaks(capture.Finish());
    return std::max(peaks.left, peaks.right) / 32767.0;
}

std::string Status(const std::string& path) {
    char answer[32];
    uint32_t error = MediaSendString(("status " + path + " mode").c_str(), answer, sizeof answer);
    // A refused command comes back as "error" and its number, so one string comparison covers both
    // the mode and the failure.
    return error ? "error " + std::to_string(error) : answer;
}

}  // namespace

// A working folder with SoundsAndMusic\ holding two tones (one in a folder whose
// name has spaces) and the mixer on SDL's disk driver.
class Mp3Test : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        home = std::make_unique<TempHome>();
        fs::create_directories("SoundsAndMusic/Long Folder Name");
        ASSERT_TRUE(WriteMp3Tone("SoundsAndMusic/Tone.mp3", 1.0, 440.0, 0.5));
        ASSERT_TRUE(WriteMp3Tone("SoundsAndMusic/Long Folder Name/Other Tone.mp3", 1.0, 660.0, 0.3));
        ClearLog();
    }
    // The objects go first because a CMp3 sends stop and close when it's destroyed, which needs
    // the media layer still there. The temporary folder goes last, after the files in it have been
    // closed.
    void TearDown() override {
        ObjectWorld::TearDown();
        MediaCloseAll();
        AudioClose();
        home.reset();
    }
    std::string PathOf(const char* name) {
        std::string path;
        // Spaces separate the words of a command, so the folder with spaces in its name needs the
        // short form before its path can go into one.
        MediaShortPath((std::string("SoundsAndMusic\\") + name).c_str(), &path);
        return path;
    }
    std::unique_ptr<TempHome> home;
};

TEST_F(Mp3Test, CommandStringsPlayFadeStopAndClose) {
    std::string path = PathOf("Tone.mp3");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(MediaSendString(("open " + path + " type mpegvideo").c_str()), MEDIA_OK);
    EXPECT_EQ(Status(path), "stopped");
    EXPECT_EQ(MediaSendString(("play " + path + " from 0 repeat").c_str()), MEDIA_OK);
    EXPECT_EQ(Status(path), "playing");
    {
        CAudioCapture capture;
        ASSERT_TRUE(capture.IsOpen());
        EXPECT_NEAR(PeakOf(capture, 300), 0.5, 0.05);  // full volume: the file's own level
    }
    // Volume runs in thousandths: 250 of 1000 on a tone of peak 0.5 gives 0.125.
    EXPECT_EQ(MediaSendString(("setaudio " + path + " volume to 250").c_str()), MEDIA_OK);
    {
        CAudioCapture capture;
        EXPECT_NEAR(PeakOf(capture, 300), 0.125, 0.02);  // faded to a quarter
    }
    EXPECT_EQ(Status(path), "playing");  // still looping past the file's 1 s end
    EXPECT_EQ(MediaSendString(("stop " + path).c_str()), MEDIA_OK);
    EXPECT_EQ(Status(path), "stopped");
    {
        CAudioCapture capture;
        EXPECT_EQ(PeakOf(capture, 100), 0.0);
    }
    EXPECT_EQ(MediaSendString(("close " + path).c_str()), MEDIA_OK);
    EXPECT_EQ(Status(path), "error " + std::to_string(MEDIAERR_INVALID_DEVICE_NAME));
}

TEST_F(Mp3Test, BadCommandsAreRefused) {
    std::string path = PathOf("Tone.mp3");
    ASSERT_EQ(MediaSendString(("open " + path + " type mpegvideo").c_str()), MEDIA_OK);
    // The sound is already open, so a second open of the same path is refused. A file that doesn't
    // exist fails at open, while play on a path that was never opened fails as an unknown device.
    // 1001 is just past the top of the volume range; a word in place of the number, or no volume
    // at all, counts as an unrecognized keyword.
    struct {
        std::string command;
        uint32_t error;
    } cases[] = {
        {"open " + path + " type mpegvideo", MEDIAERR_DEVICE_OPEN},
        {"open  type mpegvideo", MEDIAERR_FILE_NOT_FOUND},
        {"open SoundsAndMusic/None.mp3 type mpegvideo", MEDIAERR_FILE_NOT_FOUND},
        {"play SoundsAndMusic/None.mp3", MEDIAERR_INVALID_DEVICE_NAME},
        {"setaudio " + path + " volume to 1001", MEDIAERR_OUTOFRANGE},
        {"setaudio " + path + " volume to loud", MEDIAERR_UNRECOGNIZED_KEYWORD},
        {"setaudio " + path, MEDIAERR_UNRECOGNIZED_KEYWORD},
        {"rewind " + path, MEDIAERR_UNRECOGNIZED_COMMAND},
        {"", MEDIAERR_UNRECOGNIZED_COMMAND},
    };
    for (const auto& c : cases) EXPECT_EQ(MediaSendString(c.command.c_str()), c.error) << c.command;

    // A file that is not MPEG audio.
    std::ofstream("SoundsAndMusic/Text.mp3") << "not a music file at all";
    // This file exists, so the error is about its content and differs from the one for a missing
    // file.
    EXPECT_EQ(MediaSendString(("open " + PathOf("Text.mp3") + " type mpegvideo").c_str()),
              MEDIAERR_INVALID_FILE);
}

TEST_F(Mp3Test, TrackPlaysLoopsAndFadesThroughItsOwner) {
    Owner* owner = new Owner;
    CMp3* track = new CMp3("Tone.mp3", 1.0f, owner, 7);
    EXPECT_EQ(track->GetObjectType(), uint32_t(MP3));
    EXPECT_EQ(track->m_Id, 7u);
    EXPECT_EQ(track->m_Playing, 0);
    EXPECT_EQ(CGameObject::FindChild(owner, 7, MP3), track);
    // The arguments come first and the command word second.
    track->SendCommand("from 0 repeat", "play");
    track->m_Playing = 1;
    std::string path = PathOf("Tone.mp3");
    {
        CAudioCapture capture;
        EXPECT_NEAR(PeakOf(capture, 1500), 0.5, 0.05);
    }
    // The capture ran 1.5 s over a 1 s tone, so the track would have stopped by now without
    // repeat.
    EXPECT_EQ(Status(path), "playing");
    track->SetVolume(0.5f);
    {
        CAudioCapture capture;
        EXPECT_NEAR(PeakOf(capture, 300), 0.25, 0.03);
    }
    EXPECT_TRUE(GetLogEntries().empty());

    delete owner;  // deleting a playing track's owner stops and closes it
    EXPECT_EQ(Status(path), "error " + std::to_string(MEDIAERR_INVALID_DEVICE_NAME));
    EXPECT_TRUE(GetLogEntries().empty());
}

TEST_F(Mp3Test, VolumeIsClampedAndTruncated) {
    CMp3 track("Tone.mp3", 0.0f, nullptr, 1);
    track.SendCommand("from 0 repeat", "play");
    // The stored volume keeps 0.4567, but the one sent is cut to thousandths: 456, for a peak of
    // 0.456 * 0.5 = 0.228. Below 0 becomes silence and above 1 becomes the file's own level.
    struct {
        float volume, stored, peak;
    } cases[] = {{0.4567f, 0.4567f, 0.456f * 0.5f}, {-0.2f, 0.0f, 0.0f}, {1.5f, 1.0f, 0.5f}};
    for (const auto& c : cases) {
        track.SetVolume(c.volume);
        EXPECT_FLOAT_EQ(track.m_Volume, c.stored);
        CAudioCapture capture;
        EXPECT_NEAR(PeakOf(capture, 300), c.peak, 0.03) << c.volume;
    }
    EXPECT_TRUE(GetLogEntries().empty());
}

TEST_F(Mp3Test, TwoTracksPlayAtOnceFromAFolderWithSpaces) {
    CMp3 one("Tone.mp3", 0.5f, nullptr, 1);
    CMp3 two("Long Folder Name\\Other Tone.mp3", 1.0f, nullptr, 2);
    EXPECT_TRUE(GetLogEntries().empty());
    one.SendCommand("from 0 repeat", "play");
    two.SendCommand("from 0 repeat", "play");
    EXPECT_EQ(Status(PathOf("Tone.mp3")), "playing");
    EXPECT_EQ(Status(PathOf("Long Folder Name\\Other Tone.mp3")), "playing");
    CAudioCapture capture;
    // 0.25 and 0.3 peaks at 440 and 660 Hz: their sum comes close to 0.55.
    double peak = PeakOf(capture, 500);
    // The louder track alone reaches only 0.3, so a peak above 0.45 needs both to be mixed.
    EXPECT_GT(peak, 0.45);
    EXPECT_LT(peak, 0.6);
}

TEST_F(Mp3Test, MissingFileReportsEachCommandOnce) {
    {
        // The inner block ends the track's life before the log is read; without it the stop and
        // close lines from the destructor would be missing.
        CMp3 track("Missing.mp3", 0.5f, nullptr, 3);
        track.SendCommand("from 0 repeat", "play");
    }
    std::vector<std::string> lines;
    for (const auto& e : GetLogEntries()) {
        EXPECT_EQ(e.category, LOG_ERROR);
        lines.push_back(e.text);
    }
    auto line = [](const char* command, uint32_t error) {
        return std::string("ERROR: CMp3::") + command + "() Missing.mp3 MCIError #" + std::to_string(error);
    };
    // Open and setaudio come from the constructor, play from the test, stop and close from the
    // destructor. Only open reports the missing file; the later commands name a device that was
    // never opened.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         line("open", MEDIAERR_FILE_NOT_FOUND),
                         line("setaudio", MEDIAERR_INVALID_DEVICE_NAME),
                         line("play", MEDIAERR_INVALID_DEVICE_NAME),
                         line("stop", MEDIAERR_INVALID_DEVICE_NAME),
                         line("close", MEDIAERR_INVALID_DEVICE_NAME),
                     }));
}

/*
 * Plays MP3 files through the audio mixer, driven by text commands. MediaSendString splits a
 * command into verb, path and arguments, finds the track by its path and acts on that track's
 * voice. An open command wraps the file in a CMp3Stream and hands it to a new voice, which pulls
 * PCM through Read. The open tracks live in one map that this code does not lock, and its keys are
 * the paths as written in the command, so later commands must spell a path the same way.
 */
#include "platform/Media.h"

#include <mpg123.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Audio.h"
#include "platform/Files.h"

namespace {

// An MP3 file decoded to 16-bit PCM at its own rate and channel count. The
// mixer pulls a few thousand frames per call; mpg123 decodes one frame (1,152
// samples) at a time into them, so each call costs well under a millisecond.
class CMp3Stream : public IAudioStream {
public:
    ~CMp3Stream() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    // False when the file cannot be opened or is not MPEG audio.
    bool Open(const std::string& path) {
        static std::once_flag once;
        // mpg123_init is run once for the process, before the first handle is made.
        std::call_once(once, [] { mpg123_init(); });
        int err = MPG123_OK;
        handle_ = mpg123_new(nullptr, &err);
        if (!handle_) return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        if (mpg123_open(handle_, path.c_str()) != MPG123_OK) return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
        if (channels != 1 && channels != 2) return false;
        // Clears the accepted output formats and then allows just one, so mpg123 keeps to this
        // rate, channel count and sample size even if later frames differ.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
        format_.formatTag = WAVE_FORMAT_PCM;
        format_.channels = uint16_t(channels);
        format_.samplesPerSec = uint32_t(rate);
        format_.bitsPerSample = 16;
        format_.blockAlign = uint16_t(channels * 2);
        // For 44,100 Hz stereo, blockAlign is 4 and this is 176,400.
        format_.avgBytesPerSec = format_.samplesPerSec * format_.blockAlign;
        return AudioFormatSupported(format_);
    }

    SWaveFormat Format() const override { return format_; }

    // Fills dst with whole sample frames only: a stereo request for 4,099 bytes is cut to 4,096. A
    // result below that means the stream ended or decoding failed.
    size_t Read(uint8_t* dst, size_t bytes) override {
        bytes -= bytes % format_.blockAlign;
        size_t filled = 0;
        while (filled < bytes) {
            size_t done = 0;
            int err = mpg123_read(handle_, dst + filled, bytes - filled, &done);
            // Counted before err is checked, because the call that reports the end can still
            // deliver bytes.
            filled += done;
            if (err == MPG123_NEW_FORMAT) continue;  // same format forced; go on
            if (err != MPG123_OK || done == 0) break;  // end or a damaged tail
        }
        return filled - filled % format_.blockAlign;
    }

    bool Rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

private:
    mpg123_handle* handle_ = nullptr;
    SWaveFormat format_;
};

// Owns the voice: erasing a track from the map destroys its voice.
struct STrack {
    SAudioVoice* voice = nullptr;
    ~STrack() { AudioDestroyVoice(voice); }
};

std::map<std::string, std::unique_ptr<STrack>>& Tracks() {
    static std::map<std::string, std::unique_ptr<STrack>> tracks;
    return tracks;
}

// Writes head only on a match. head may point to s itself, since substr makes its copy before the
// assignment.
bool EndsWith(const std::string& s, const char* suffix, std::string* head) {
    size_t n = std::strlen(suffix);
    if (s.size() < n || s.compare(s.size() - n, n, suffix) != 0) return false;
    *head = s.substr(0, s.size() - n);
    return true;
}

// Cuts text that does not fit and always terminates it: a 5-byte buffer gets "play" for "playing".
void Answer(const char* text, char* answer, size_t answerSize) {
    if (!answer || answerSize == 0) return;
    std::strncpy(answer, text, answerSize - 1);
    answer[answerSize - 1] = '\0';
}

// Linear 0..1000 to the mixer's hundredths of a decibel.
int32_t VolumeToMixer(long volume) {
    // Zero has no logarithm, so it maps straight to the floor. Otherwise 1000 gives 0, 500 gives
    // -602 and 1 gives -6000.
    if (volume <= 0) return -10000;
    return int32_t(std::lround(2000.0 * std::log10(double(volume) / 1000.0)));
}

uint32_t Open(const std::string& rest) {
    std::string path = rest;
    // Without this suffix, path stays the whole rest of the command.
    EndsWith(rest, " type mpegvideo", &path);
    if (Tracks().count(path)) return MEDIAERR_DEVICE_OPEN;
    if (path.empty() || !PathExists(path.c_str())) return MEDIAERR_FILE_NOT_FOUND;
    auto stream = std::make_unique<CMp3Stream>();
    if (!stream->Open(NativePath(path.c_str()))) return MEDIAERR_INVALID_FILE;
    SAudioVoice* voice = AudioCreateStreamVoice(std::move(stream));
    if (!voice) return MEDIAERR_INVALID_FILE;
    auto track = std::make_unique<STrack>();
    track->voice = voice;
    Tracks()[path] = std::move(track);
    return MEDIA_OK;
}

}  // namespace

bool MediaShortPath(const char* path, std::string* out) {
    out->clear();
    if (!path || !PathExists(path)) return false;
    *out = NativePath(path);
    return true;
}

uint32_t MediaSendString(const char* command, char* answer, size_t answerSize) {
    // Done before any parsing, so a failed command does not leave an earlier answer in the buffer.
    Answer("", answer, answerSize);
    if (!command) return MEDIAERR_UNRECOGNIZED_COMMAND;
    std::string text = command;
    size_t space = text.find(' ');
    std::string verb = text.substr(0, space);
    std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    if (verb == "open") return Open(rest);

    // Every other verb names an open track, then its arguments.
    std::string path = rest;
    std::string args;
    if (verb == "setaudio") {
        // Searched from the end, so a path that contains the same words still works; 11 is the
        // length of the searched text.
        size_t at = rest.rfind(" volume to ");
        if (at == std::string::npos) return MEDIAERR_UNRECOGNIZED_KEYWORD;
        path = rest.substr(0, at);
        args = rest.substr(at + 11);
    } else if (verb == "play") {
        // The suffixes come off from the end, so the order is fixed: "play a.mp3 from 0 repeat"
        // leaves "a.mp3". With the two swapped, " repeat" stays in the path and the lookup fails.
        if (EndsWith(path, " repeat", &path)) args = "repeat";
        if (EndsWith(path, " from 0", &path)) args += " from";
    } else if (verb == "status") {
        if (!EndsWith(rest, " mode", &path)) return MEDIAERR_UNRECOGNIZED_KEYWORD;
    } else if (verb != "stop" && verb != "close") {
        return MEDIAERR_UNRECOGNIZED_COMMAND;
    }
    auto found = Tracks().find(path);
    if (found == Tracks().end()) return MEDIAERR_INVALID_DEVICE_NAME;
    SAudioVoice* voice = found->second->voice;

    if (verb == "setaudio") {
        char* end = nullptr;
        long volume = std::strtol(args.c_str(), &end, 10);
        // strtol accepts empty text as 0 with nothing left over, hence the separate check;
        // trailing characters such as in "50x" are refused.
        if (args.empty() || *end != '\0') return MEDIAERR_UNRECOGNIZED_KEYWORD;
        if (volume < 0 || volume > 1000) return MEDIAERR_OUTOFRANGE;
        AudioSetVolume(voice, VolumeToMixer(volume));
    } else if (verb == "play") {
        // Without "from 0" the position is not touched before playing.
        if (args.find("from") != std::string::npos) AudioSetPosition(voice, 0);
        AudioPlay(voice, args.find("repeat") != std::string::npos);
    } else if (verb == "stop") {
        AudioStop(voice);
    } else if (verb == "status") {
        Answer(AudioIsPlaying(voice) ? "playing" : "stopped", answer, answerSize);
    } else {
        // Only close is left here, as other verbs were turned away above. The voice goes with the
        // track, so it must not be used afterwards.
        Tracks().erase(found);
    }
    return MEDIA_OK;
}

// Destroys the voice of each open track; a path has to be opened again before other commands
// accept it.
void MediaCloseAll() { Tracks().clear(); }

#pragma once
// Music tracks played through command strings: each open track is a stream
// voice of the mixer (platform/Audio.h), decoded from its MP3 file as the mixer
// pulls, so several tracks can play at once while they fade in and out.
//
// A command is "<verb> <path>[ <arguments>]"; the track is addressed by its
// file path (which may hold spaces). Verbs and arguments understood:
//   open <path> type mpegvideo     opens the file (stopped, full volume)
//   setaudio <path> volume to N    N from 0 to 1000, linear in amplitude
//   play <path> [from 0] [repeat]  plays (from the start), looping with repeat
//   stop <path>                    stops where it is
//   status <path> mode             answers "playing" or "stopped"
//   close <path>                   stops and frees the track
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

enum : uint32_t {
    MEDIA_OK = 0,
    MEDIAERR_UNRECOGNIZED_KEYWORD = 259,
    MEDIAERR_UNRECOGNIZED_COMMAND = 261,
    MEDIAERR_INVALID_DEVICE_NAME = 263,  // no track open at that path
    MEDIAERR_DEVICE_OPEN = 265,          // already open
    MEDIAERR_OUTOFRANGE = 282,
    MEDIAERR_FILE_NOT_FOUND = 275,
    MEDIAERR_INVALID_FILE = 296,         // not a file the decoder can read
};

// Runs one command. The answer (for "status"), if any, goes into answer when it
// is not null (cut to answerSize - 1 characters, always terminated). Returns
// MEDIA_OK or an error number.
uint32_t MediaSendString(const char* command, char* answer = nullptr, size_t answerSize = 0);

// The form of path that commands address (the native path of an existing file);
// false, and out empty, when the file does not exist.
bool MediaShortPath(const char* path, std::string* out);

// Closes every open track (shut-down and tests).
void MediaCloseAll();

/*
 * Plays one track by text commands alone: construction sends "open" and a volume, destruction
 * "stop" and "close", all through SendCommand. No handle is kept; each command names the file by a
 * short path worked out anew from m_FileName, so that name must not change between "open" and
 * "close".
 */
#include "engine/scene/Mp3.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "platform/Media.h"

CMp3::CMp3(const char* fileName, float volume, CGameObject* parent, uint32_t id)
    : CGameObject(0), m_FileName(fileName ? fileName : "") {
    if (parent) AddToChildChain(this, parent);
    m_Id = id;
    SendCommand("type mpegvideo", "open");
    SetVolume(volume);
}

CMp3::~CMp3() {
    SendCommand(nullptr, "stop");
    m_Playing = 0;
    SendCommand(nullptr, "close");
}

uint32_t CMp3::GetObjectType() { return MP3; }

void CMp3::OnParentDeleted(CGameObject*) { delete this; }

void CMp3::SendCommand(const char* arguments, const char* command) {
    std::string shortPath;
    std::string longPath = "SoundsAndMusic\\" + m_FileName;
    MediaShortPath(longPath.c_str(), &shortPath);
    // A path over 259 characters is dropped whole, not cut, and the command goes out with an empty
    // name.
    if (shortPath.size() > 259) shortPath.clear();
    char text[1024];
    std::snprintf(text, sizeof text, "%s%s%s%s%s", command, " ", shortPath.c_str(),
                  arguments ? " " : "", arguments ? arguments : "");
    uint32_t error = MediaSendString(text);
    if (error != 0) {
        char line[1024];
        std::snprintf(line, sizeof line, "%s%s%s%s%s%d", "ERROR: CMp3::", command, "() ",
                      m_FileName.c_str(), " MCIError #", int(error));
        LogMessage(line, LOG_ERROR);
    }
}

void CMp3::SetVolume(float volume) {
    if (volume <= 0.0f) volume = 0.0f;
    // A volume of 1.7 becomes 1 and sends "volume to 1000".
    if (volume >= 1.0f) volume = 1.0f;
    m_Volume = volume;
    char arguments[32];
    std::snprintf(arguments, sizeof arguments, "%s%d", "volume to ", int(volume * 1000.0f));
    SendCommand(arguments, "setaudio");
}

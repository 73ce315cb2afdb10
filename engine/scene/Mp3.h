#pragma once
// One music track: an MP3 file under SoundsAndMusic, opened when built and
// closed when destroyed, driven through the media command strings.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"

class CMp3 : public CGameObject {
public:
    // Stores the name (null: empty), joins parent with the id, opens the file
    // and sets the volume.
    CMp3(const char* fileName, float volume, CGameObject* parent, uint32_t id);
    // Sends "stop", clears playing, sends "close".
    ~CMp3() override;
    uint32_t GetObjectType() override;
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself

    // Sends "<command> <short path>[ <arguments>]"; a failure logs one Error line.
    void SendCommand(const char* arguments, const char* command);
    // Clamps to 0..1, stores it and sends "setaudio" "volume to N" (N = volume x 1000, truncated).
    void SetVolume(float volume);

    std::string m_FileName;
    float m_Volume = 0.0f;
    uint8_t m_Playing = 0;  // set and cleared by the owner with "play" and "stop"
};

#pragma once
// A movie from the folder Movies played into a texture: the play position
// follows the player's timer and the decoded frame is copied into a managed
// A8R8G8B8 texture whenever the frame number changes, at most once per frame period.
// The texture holds the picture upright: its first row is the picture's top.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "platform/MovieFile.h"

class IGfxTexture;

class CMovieSurfacePlayer : public CGameObject {
public:
    CMovieSurfacePlayer(CGameObject* parent, const char* fileName, int loop);
    ~CMovieSurfacePlayer() override;
    void DeleteDeviceObjects() override;
    // Advances the position by the time step x frames per second, wrapping when
    // looping and stopping at the length otherwise.
    void FrameMove() override;
    uint32_t GetObjectType() override;
    void OnParentDeleted(CGameObject* parent) override;
    // Creates the texture (white) when there is none.
    void RestoreDeviceObjects() override;
    // Uploads the frame at the position when it changed and a frame period has passed.
    virtual void UpdateTexture();

    // Clears ok and sets the status text "<path> failed in CMovieSurfacePlayer::<step>".
    void ReportFailure(const char* step, const char* path);

    CMovieFile m_File;
    int m_Width = 0, m_Height = 0;
    int32_t m_Length = 0;
    uint16_t m_BitCount = 0;  // 0 until the first frame is decoded
    IGfxTexture* m_Texture = nullptr;
    float m_FramesPerSecond = 0.0f;
    float m_LastUploadTime = 0.0f;
    float m_Position = 0.0f;
    int32_t m_LastFrame = -1;
    int m_Ok = 1;
    int m_Loop = 0;

private:
    std::vector<uint8_t> m_Pixels;
};

// Builds a player under parent; on failure shows the status text in a warning
// box, queues the player's delete and returns null.
CMovieSurfacePlayer* CreateMovie(CGameObject* parent, const char* fileName, int loop);

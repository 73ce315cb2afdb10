/*
 * Plays a movie by keeping a fractional frame position and copying the matching frame into a
 * texture. FrameMove only advances the position; decoding and copying wait for UpdateTexture, so
 * frames passed over between two calls are never decoded. The texture can be dropped and rebuilt
 * without disturbing the file or the position. A failed open clears m_Ok, which keeps the texture
 * from being created and makes CreateMovie return null.
 */
#include "engine/scene/MovieSurfacePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTypes.h"
#include "engine/core/Timer.h"
#include "platform/Boxes.h"

CMovieSurfacePlayer::CMovieSurfacePlayer(CGameObject* parent, const char* fileName, int loop)
    : CGameObject(OBJECT_FRAME_MOVE), m_Loop(loop) {
    if (parent) AddToChildChain(this, parent);
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", "Movies\\", fileName ? fileName : "");
    switch (m_File.Open(path)) {
    // Each failure returns before RestoreDeviceObjects, so a failed player has no texture.
    case CMovieFile::FILE_FAILED: ReportFailure("AVIFileOpen()", path); return;
    case CMovieFile::STREAM_FAILED: ReportFailure("AVIFileGetStreamVideo()", path); return;
    case CMovieFile::DECODER_FAILED: ReportFailure("AVIStreamGetFrameOpen()", path); return;
    case CMovieFile::OPENED: break;
    }
    m_Width = m_File.Width();
    m_Height = m_File.Height();
    m_Length = m_File.Length();
    // PORT: the rate as a real number: the whole-number division played 29.97
    // frames a second as 29, and a movie below one frame a second never moved.
    m_FramesPerSecond = float(m_File.FramesPerSecond());
    // Written as a negation so that a NaN rate is refused as well as zero or less; UpdateTexture
    // divides by this rate.
    if (!(m_FramesPerSecond > 0)) {
        ReportFailure("AVIFileGetStreamVideo()", path);
        return;
    }
    RestoreDeviceObjects();
}

CMovieSurfacePlayer::~CMovieSurfacePlayer() { DeleteDeviceObjects(); }

void CMovieSurfacePlayer::ReportFailure(const char* step, const char* path) {
    m_Ok = 0;
    char text[600];
    std::snprintf(text, sizeof text, "%s failed in CMovieSurfacePlayer::%s", path, step);
    SetStatusText(text);
}

void CMovieSurfacePlayer::DeleteDeviceObjects() {
    if (m_Texture) m_Texture->Release();
    // Null makes a second call harmless and lets RestoreDeviceObjects build a new texture.
    m_Texture = nullptr;
}

void CMovieSurfacePlayer::RestoreDeviceObjects() {
    if (m_Texture || !m_Ok || !Device) return;
    // Each side is capped on its own: a 1920x1080 movie gets a 1280x1080 texture, and
    // UpdateTexture resamples to fit.
    uint32_t w = uint32_t(std::min(m_Width, 1280)), h = uint32_t(std::min(m_Height, 1280));
    if (FAILED(Device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_Texture)) || !m_Texture) {
        m_Texture = nullptr;
        ShowMessageBox(MB_OK, "Failed to create texture", nullptr, "CMovieSurfacePlayer::RestoreDeviceObjects()");
        return;
    }
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(m_Texture->LockRect(0, &locked, nullptr, 0))) {
        // Filled row by row, because Pitch may be larger than w * 4 bytes.
        for (uint32_t y = 0; y < h; ++y) std::memset(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 0xFF, w * 4);
        m_Texture->UnlockRect(0);
    }
    // No position gives frame -1, so the new texture gets the current frame even if the movie has
    // not moved on.
    m_LastFrame = -1;
}

void CMovieSurfacePlayer::FrameMove() {
    if (!m_Timer) return;
    // At 25 frames a second, a step of 0.1 s adds 2.5 frames; the fraction is kept for the next
    // step.
    m_Position += m_Timer->GetFrameDelta() * m_FramesPerSecond;
    // Also keeps a zero length away from fmod, which would return NaN.
    if (m_Length <= 0) {
        m_Position = 0.0f;
    } else if (m_Loop) {
        // Keeps the overshoot: with length 100, position 100.5 becomes 0.5.
        m_Position = std::fmod(m_Position, float(m_Length));
    } else if (m_Position > float(m_Length)) {
        m_Position = float(m_Length);
    }
}

uint32_t CMovieSurfacePlayer::GetObjectType() { return MOVIE_SURFACE_PLAYER; }

void CMovieSurfacePlayer::OnParentDeleted(CGameObject*) { delete this; }

void CMovieSurfacePlayer::UpdateTexture() {
    if (!m_Texture || m_FramesPerSecond <= 0.0f) return;
    int32_t frame = int32_t(m_Position);
    float now = m_Timer ? m_Timer->GetRunningTime() : 0.0f;
    if (frame == m_LastFrame) return;
    // m_LastFrame is left alone here, so a frame that comes too early is tried again on the next
    // call. At 25 frames a second the wait is 0.04 s.
    if (now - m_LastUploadTime <= 1.0f / m_FramesPerSecond) return;
    D3DSURFACE_DESC desc{};
    m_Texture->GetLevelDesc(0, &desc);
    int w = int(desc.Width), h = int(desc.Height);
    // If decoding fails the old picture stays, and the frame still counts as done below, so it is
    // not retried until the frame number changes.
    if (m_File.DecodeFrame(frame, &m_Pixels)) {
        if (m_BitCount == 0) {
            m_BitCount = 32;  // frames are always decoded to 32-bit pixels
            char line[128];
            std::snprintf(line, sizeof line, "CMovieSurfacePlayer rendering %d bit video. %s", m_BitCount, "(Ideal)");
            LogMessage(line, LOG_GENERIC);
        }
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(m_Texture->LockRect(0, &locked, nullptr, 0))) {
            // PORT: the frame's rows come bottom first; the texture takes them top
            // first (upright), so that at one texel a pixel the picture can reach
            // the window as a copy of memory (CGUIMovieScreen).
            for (int y = 0; y < h; ++y) {
                // Source row 0 goes to the last texture row: with h = 480, y = 0 lands in row 479.
                uint8_t* row = static_cast<uint8_t*>(locked.pBits) + (h - 1 - y) * locked.Pitch;
                if (w == m_Width && h == m_Height) {
                    std::memcpy(row, m_Pixels.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
                    continue;
                }
                // Nearest-pixel sampling, multiplied in 64 bits to avoid overflow. Across a 1920
                // wide movie in a 1280 wide texture, x = 100 reads source column 150.
                int sy = int(int64_t(y) * m_Height / h);
                for (int x = 0; x < w; ++x) {
                    int sx = int(int64_t(x) * m_Width / w);
                    std::memcpy(row + x * 4, m_Pixels.data() + (size_t(sy) * size_t(m_Width) + size_t(sx)) * 4, 4);
                }
            }
            m_Texture->UnlockRect(0);
        }
    }
    m_LastUploadTime = now;
    m_LastFrame = frame;
}

CMovieSurfacePlayer* CreateMovie(CGameObject* parent, const char* fileName, int loop) {
    auto* player = new CMovieSurfacePlayer(parent, fileName, loop);
    // Only failures in the constructor's file checks clear m_Ok; a texture that could not be
    // created still returns the player, and a later RestoreDeviceObjects tries again.
    if (player->m_Ok) return player;
    // The status text is the one ReportFailure has just set.
    ShowMessageBox(MB_ICONWARNING, GetStatusText().c_str(), nullptr, "ERROR Loading .avi file");
    player->Delete();
    return nullptr;
}

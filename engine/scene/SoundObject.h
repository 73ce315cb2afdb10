#pragma once
// CSoundObject: an ambient sound placed in the scene ("AmbientSound" elements).
// It owns one looping CSoundBuffer and every frame sets its volume and pan from
// the main camera's distance and direction: the sound fades out within 100 units
// and moves between the speakers as the camera turns. In the editor's display
// modes (ShowSoundObjects, DragSoundObjects) it also shows a marker mesh and a
// title with the file name; in play those stay off. Main thread (made by the
// level loader while the main thread waits).

#include <string>

#include "engine/scene/ModelInstance.h"

class CSoundBuffer;
class CText;

class CSoundObject : public CModelInstance {
public:
    // Construction flags 3 on the mesh "SoundVisual.obj", drawn at 0.3 of its size;
    // the sound starts at motionOffset x its duration.
    CSoundObject(const Matrix& matrix, const char* fileName, float volume, float motionOffset);
    ~CSoundObject() override;

    // Height only, while DragSoundObjects is set.
    void AdjustYawAndHeight(float yaw, float dy) override;
    // A hit within the marker's radius, while ShowSoundObjects is set.
    float IntersectRay(const Vector3& origin, const Vector3& direction) override;
    // While both switches are set; tells the parent.
    void SetPositionXZ(float x, float z) override;
    // Starts the loop on the first frame; then volume and pan from the camera.
    void FrameMove() override;
    uint32_t GetObjectType() override { return SOUND_OBJECT; }
    void Render(CCamera* camera) override;
    void RenderToShadowMap(CCamera* camera) override;
    // The title over the marker: a red box and the file name.
    void RenderTransparent(CCamera* camera, int value) override;
    // "AmbientSound" with "Matrix", "Volume", "MotionOffset" and "FileTitle"
    // (nothing for a sound object with a parent).
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    CSoundBuffer* Sound();

    float m_Volume = 1;
    float m_MotionOffset = 0;
    int32_t m_Loop = 1;
    int32_t m_Started = 0;
    std::string m_FileName;
    CText* m_Title = nullptr;
};

// The scene element "AmbientSound".
void CreateAmbientSound(const Matrix& matrix, const char* fileTitle, float volume, float motionOffset);

// Gain 0..1 and pan -1 (left) .. 1 (right) of a sound at position heard by a
// listener with the world matrix (right axis row 0, forward row 2, position row
// 3): silent from 100 units on, gain sqrt((100 - d) / 100) within; the direction
// from straight ahead, a sound behind mirrored to the front; within 5 units the
// pan shrinks toward the middle.
void ComputeSoundGainAndPan(const Vector3& position, const Matrix& listener, float* gain, float* pan);

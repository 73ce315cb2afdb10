#pragma once
// Whole frames as the main loop draws them (RenderFrame) through a camera over
// the whole back buffer, with the given RenderFlags and the post chain's objects
// made for them. The flags, the objects and CPostProcess::KeepBloom are put back
// at the end. For drawing tests on a DeviceWorld.

#include <cstdint>

#include "engine/core/Camera.h"
#include "engine/core/Registry.h"
#include "engine/core/RenderFrame.h"
#include "engine/scene/PostProcess.h"
#include "engine/scene/ScreenFade.h"

class CPostEffectFrames {
public:
    explicit CPostEffectFrames(int32_t flags) : m_savedFlags(RenderFlags) {
        RenderFlags = flags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
        m_camera = new CCamera(Matrix{}, 1, 1, {0, 0, 1, 1});
    }
    ~CPostEffectFrames() {
        delete m_camera;
        CPostProcess::KeepBloom = true;
        RenderFlags = m_savedFlags;
        CPostProcess::ReleaseStaticDeviceObjects();
        CPostProcess::RestoreStaticDeviceObjects();
    }
    CPostEffectFrames(const CPostEffectFrames&) = delete;
    CPostEffectFrames& operator=(const CPostEffectFrames&) = delete;

    // One frame; `keepBloom` as CPostProcess::KeepBloom.
    void Draw(bool keepBloom = true) {
        CPostProcess::KeepBloom = keepBloom;
        UpdateCameraViews();
        UpdateScreenFades();
        RenderFrame();
    }

private:
    int32_t m_savedFlags;
    CCamera* m_camera = nullptr;
};

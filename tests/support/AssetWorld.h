#pragma once
// A world for texture, sprite and text tests: the objects and timers of
// ObjectWorld, a fresh working folder (TempHome) to write data files into, a
// recording device for the texture cache, and boxes answered and recorded
// without a display. At the end every object, sprite and texture must be gone.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "platform/Boxes.h"
#include "platform/gfx/GfxDevice.h"
#include "support/ObjectWorld.h"
#include "support/RecordingTextures.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

class AssetWorld : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        device = CreateRecordingDevice(64, 64);
        SetTextureDevice(device);
        SetBoxPolicy([](const SBoxRecord& box) { return DefaultBoxAnswer(box.type); });
        ClearBoxRecord();
        ClearLog();
    }
    void TearDown() override {
        ObjectWorld::TearDown();
        EndRecordingTextures(device);
        SetBoxPolicy({});
    }
    void WriteFile(const std::string& relative, const std::string& text) {
        home.Write("work/" + relative, text);
    }
    static bool Logged(const std::string& text, LogCategory category) {
        for (const auto& e : GetLogEntries())
            if (e.text == text && e.category == category) return true;
        return false;
    }

    TempHome home;
    IGfxDevice* device = nullptr;
};

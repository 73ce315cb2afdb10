#pragma once
// A GUI screen for tests that records what its controls report: "message#id".

#include <string>
#include <vector>

#include "engine/gui/GUIBase.h"

class CRecordingPanel : public CGUIBase {
public:
    explicit CRecordingPanel(CGameObject* parent) : CGUIBase(0, parent) {}
    int OnMessage(uint32_t message, const SInputEvent&, uint16_t id) override {
        heard.push_back(std::to_string(message) + "#" + std::to_string(id));
        return 1;
    }
    std::vector<std::string> heard;
};

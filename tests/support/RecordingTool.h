#pragma once
// A tool for input tests: binds the codes it is given (action = the binding's
// index) and records every event its HandleAction hears, with the action.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Tool.h"

class CRecordingTool : public CTool {
public:
    struct SHeard {
        int32_t action;
        SInputEvent event;
    };

    CRecordingTool(std::initializer_list<int32_t> codes = {}, int32_t requiredFlags = 0, int answer = 1)
        : m_Answer(answer) {
        for (int32_t code : codes) AddBinding(static_cast<int32_t>(m_Bindings.size()), code, requiredFlags);
    }
    uint32_t GetObjectType() override { return m_Type; }
    int HandleAction(int32_t action, const SInputEvent& event) override {
        m_Heard.push_back(SHeard{action, event});
        return m_Answer;
    }

    uint32_t m_Type = 0;
    int m_Answer;
    std::vector<SHeard> m_Heard;
};

// The sampler states that screen passes change (filters and addressing), as the
// device holds them for the first `Stages` texture stages: read, and written back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Device.h"

inline constexpr uint32_t kScreenSamplerStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                    D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};
inline constexpr size_t kScreenSamplerStateCount = sizeof kScreenSamplerStates / sizeof kScreenSamplerStates[0];

template <uint32_t Stages>
struct SSamplerStates {
    uint32_t values[Stages][kScreenSamplerStateCount];

    void Save() {
        for (uint32_t s = 0; s < Stages; ++s)
            for (size_t i = 0; i < kScreenSamplerStateCount; ++i)
                values[s][i] = Device->GetSamplerState(s, kScreenSamplerStates[i]);
    }
    void Restore() const {
        for (uint32_t s = 0; s < Stages; ++s)
            for (size_t i = 0; i < kScreenSamplerStateCount; ++i)
                Device->SetSamplerState(s, kScreenSamplerStates[i], values[s][i]);
    }
};

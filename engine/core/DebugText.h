#pragma once
// CDebugText: a short status line along the lower edge of the screen. Each new
// line goes under the older ones, stays for three seconds, fades out over three
// quarters of a second and vanishes; at most seven exist at a time. Only the
// developer tools and the file handlers make them. Main thread.

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"

class CXRef;

class CDebugText : public CGameObject {
public:
    // Beyond seven lines the oldest one not already going is deleted (deferred).
    explicit CDebugText(const char* message);
    ~CDebugText() override;
    void FrameMove() override;  // the fade; asks for its own delete once invisible
    uint32_t GetObjectType() override { return DEBUG_TEXT; }
    void OnParentDeleted(CGameObject* parent) override;  // deletes itself

    // The lines, oldest first, and the count of those alive.
    static CDebugText* s_First;
    static CDebugText* s_Last;
    static uint16_t s_Count;

    CDebugText* m_LinePrev = nullptr;
    CDebugText* m_LineNext = nullptr;
    CXRef* m_Text = nullptr;  // its CText child
    float m_Alpha = 1;
    std::string m_Message;
};

// A new line; none without the simulation timer.
CDebugText* AddDebugText(const char* message);
// Render pass, after the GUI: the lines, newest lowest, centred, with a red shadow.
void DrawDebugTexts();

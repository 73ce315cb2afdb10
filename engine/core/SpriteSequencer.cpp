#include "engine/core/SpriteSequencer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SpriteDefinition.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"

CSpriteSequencer* CSpriteSequencer::Create(uint32_t id, CGameObject* parent, const char* name, float speed,
                                           int loop) {
    CSpriteDefinition* def = CSpriteDefinition::Open(name);
    if (!def) return nullptr;
    return new CSpriteSequencer(def, parent, id, speed, loop);
}

CSpriteSequencer::CSpriteSequencer(CSpriteDefinition* definition, CGameObject* parent, uint32_t id,
                                   float speed, int loop)
    : CGameObject(OBJECT_FRAME_MOVE), m_Definition(definition), m_SpeedMultiplier(speed), m_Loop(loop) {
    m_Id = id;
    if (parent) AddToChildChain(this, parent);
}

CSpriteSequencer::~CSpriteSequencer() {
    CSpriteDefinition::Release(m_Definition);
}

void CSpriteSequencer::OnParentDeleted(CGameObject*) {
    delete this;
}

int CSpriteSequencer::FrameForPhase(float phase, int frameCount) {
    float v = phase * float(frameCount);
    // PORT: a negative phase gives frame 0; the Windows build gave -1, a column
    // outside the grid.
    if (!(v > 0)) return 0;
    return float(frameCount - 1) > v ? int(v) : std::max(frameCount - 1, 0);
}

void CSpriteSequencer::FrameMove() {
    if (m_Playing && m_Timer)
        m_Phase += m_Timer->GetFrameDelta() * m_Definition->m_PlaySpeed * m_SpeedMultiplier;
    if (m_Loop)
        m_Phase = std::fmod(m_Phase, 1.0f);
    else if (m_Phase >= 1.0f)
        m_Phase = 1.0f;
    m_FrameIndex = FrameForPhase(m_Phase, m_Definition->m_FrameCount);
}

void CSpriteSequencer::SetPhase(float phase) {
    m_Phase = phase;
    m_FrameIndex = FrameForPhase(phase, m_Definition->m_FrameCount);
}

FRECT CSpriteSequencer::GetFrameUV() {
    const CSpriteDefinition* d = m_Definition;
    int column = m_FrameIndex % d->m_Columns, row = m_FrameIndex / d->m_Columns;
    float t = m_Timer ? m_Timer->GetRunningTime() - m_CreationTime : 0.0f;
    float su = d->m_TUScrollSpeed * t, sv = d->m_TVScrollSpeed * t;
    float columns = float(d->m_Columns), rows = float(d->m_Rows);
    return {float(column) / columns + su, float(row) / rows + sv,
            su + (float(column) / columns + 1.0f / columns), sv + (float(row) / rows + 1.0f / rows)};
}

float CSpriteSequencer::GetFrameAspect() {
    const CTextureContainer* tex = m_Definition->m_Texture;
    if (!tex) return 0;
    float frameHeight = float(tex->m_Height) / float(m_Definition->m_Rows);
    if (!(frameHeight > 0)) return 0;
    return (float(tex->m_Width) / float(m_Definition->m_Columns)) / frameHeight;
}

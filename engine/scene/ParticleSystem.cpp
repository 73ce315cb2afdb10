/*
 * Plays particle clouds read from definition files. LoadParticleProperties makes one shared record
 * per name, with a vertex buffer and a sprite; CParticleSystem::Create then starts a free pool
 * member on that record. While active, a member checks its age in FrameMove, queues itself in
 * Render and draws in RenderTransparent, where only the elapsed time and a few effect parameters
 * differ between systems on one record. The pool must be made before Create can succeed, and
 * records must outlive the systems that play them.
 */
#include "engine/scene/ParticleSystem.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Effect.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SpriteDefinition.h"
#include "engine/core/SpriteSequencer.h"
#include "engine/core/TextureContainer.h"
#include "engine/core/Timer.h"
#include "engine/core/VertexBuffer.h"
#include "engine/core/XMLDocument.h"
#include "engine/core/XRef.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Strings.h"

SParticleProperties* SParticleProperties::s_First = nullptr;
SParticleProperties* SParticleProperties::s_Last = nullptr;

namespace {

using Records = LinkedList<SParticleProperties, &SParticleProperties::m_Prev, &SParticleProperties::m_Next>;

constexpr int PARTICLE_TECHNIQUE = 59;
constexpr int PARTICLE_DECLARATION = 6;
constexpr float RAND_SCALE = 1.0f / 32768.0f;

// A slot may be null: a member clears its own when it is destroyed, so each walk over the pool
// tests for that.
CParticleSystem* g_pool[PARTICLE_POOL_SIZE] = {};
int g_peakActive = 0;
// Mended: the instance deviations come from a generator of the particles' own,
// so starting a system leaves the game's sequence alone.
CRand15 g_deviationRand(1);

// Maps a 15-bit number n to lo + n / 32768 x (hi - lo): for 1..3, n = 16384 gives 2. Equal bounds
// still use up a number, so the later draws do not shift when a range is closed.
float Draw(CRand15& rand, float lo, float hi) {
    return lo + float(rand.Next()) * RAND_SCALE * (hi - lo);
}

std::string ParticlePath(const char* name) {
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", "Particle\\", name ? name : "");
    return path;
}

// Mended: a count below 1 or above what one buffer may hold is reported and
// clamped, so a bad file can neither overflow the buffer size nor ask for
// gigabytes.
int ClampPoints(const SParticleProperties* record, int points) {
    if (points >= 1 && points <= MAX_PARTICLE_POINTS) return points;
    // 0 becomes 1 and 70000 becomes 65536. At that limit the buffer takes 65536 x 336 = 22,020,096
    // bytes, well within the 32-bit size.
    const int fixed = points < 1 ? 1 : MAX_PARTICLE_POINTS;
    char text[400];
    std::snprintf(text, sizeof text, "Particle %s has Points=\"%d\"; using %d", record->name.c_str(), points,
                  fixed);
    LogMessage(text, LOG_ERROR);
    return fixed;
}

void ReleaseBuffer(SParticleProperties* record) {
    if (!record->buffer) return;
    DestroyVertexBuffer(record->buffer);
    delete record->buffer;
    // BuildParticleVertexBuffer skips a record that has a buffer, so only a cleared pointer lets a
    // new one be made.
    record->buffer = nullptr;
}

// Serves both the first load and a reload. The name must be set already, as ClampPoints logs it,
// and the ranges must be read before the buffer is built from them.
void ReadDefinition(SParticleProperties* r, const XMLNode& e) {
    r->Points = ClampPoints(r, CXMLDocument::GetInt(e, "Points", 1));
    r->PointSizeMin = CXMLDocument::GetFloat(e, "PointSizeMin", 1);
    r->PointSizeMax = CXMLDocument::GetFloat(e, "PointSizeMax", 1);
    r->LifespanMin = CXMLDocument::GetFloat(e, "LifespanMin", 1);
    r->LifespanMax = CXMLDocument::GetFloat(e, "LifespanMax", 1);
    r->Seed = CXMLDocument::GetInt(e, "Seed", 0);
    r->ColorMin = CXMLDocument::GetSColor(e, "ColorMin", SColor{1, 1, 1, 1});
    r->ColorMax = CXMLDocument::GetSColor(e, "ColorMax", SColor{1, 1, 1, 1});
    r->VelocityMin = CXMLDocument::GetVec3(e, "VelocityMin");
    r->VelocityMax = CXMLDocument::GetVec3(e, "VelocityMax");
    r->ScaleIncMin = CXMLDocument::GetFloat(e, "ScaleIncMin", 0);
    r->ScaleIncMax = CXMLDocument::GetFloat(e, "ScaleIncMax", 0);
    const std::string sprite = CXMLDocument::GetString(e, "Sprite", "No File Title");
    if (CGameObject* old = XRefTarget(r->sprite)) delete old;  // its reference goes with it
    // When Create gives null the record goes without a sprite, and its systems draw with the white
    // texture.
    if (CSpriteSequencer* s = CSpriteSequencer::Create(0, nullptr, sprite.c_str(), 1.0f, 1))
        SetXRef(&r->sprite, s);
    // The old buffer must go first, or the build would return at once and keep the old particles.
    ReleaseBuffer(r);
    BuildParticleVertexBuffer(r);
}

// The document of a definition, or false after the box and the log line.
bool OpenDefinition(const char* name, CXMLDocument* document) {
    const std::string path = ParticlePath(name);
    // The path test comes first, so a path it refuses is not loaded; both failures end in the same
    // box and log line.
    if (IsSafeRelativePath(path.c_str()) && document->Load(path.c_str()) == XML_OK) return true;
    ShowMessageBox(MB_OK, path.c_str(), nullptr, "Can't Open Particle File");
    LogMessage(path.c_str(), LOG_ERROR);
    return false;
}

SParticleProperties* FindRecord(const char* name) {
    for (SParticleProperties* r = SParticleProperties::s_First; r; r = r->m_Next)
        if (CompareNoCase(r->name.c_str(), name ? name : "") == 0) return r;
    return nullptr;
}

IGfxTexture* SpriteTexture(CSpriteSequencer* sprite) {
    if (!sprite || !sprite->m_Definition || !sprite->m_Definition->m_Texture) return nullptr;
    return sprite->m_Definition->m_Texture->m_Texture;
}

}  // namespace

// Only the first request reads the file; later ones, in whatever case, share the record. A failed
// load leaves no record, so the next request tries the file again.
SParticleProperties* LoadParticleProperties(const char* name) {
    if (SParticleProperties* r = FindRecord(name)) return r;
    CXMLDocument document;
    if (!OpenDefinition(name, &document)) return nullptr;
    auto* r = new SParticleProperties;
    r->name = name ? name : "";
    Records::Append(SParticleProperties::s_First, SParticleProperties::s_Last, r);
    ReadDefinition(r, CXMLDocument::GetRootElement(document.GetDocument()));
    return r;
}

// Refills the record in place, so systems already playing it keep a valid pointer and take on the
// new values. If the file does not load, the old values stay.
void ReloadParticleProperties(const char* name) {
    SParticleProperties* r = FindRecord(name);
    if (!r) return;
    CXMLDocument document;
    if (OpenDefinition(r->name.c_str(), &document))
        ReadDefinition(r, CXMLDocument::GetRootElement(document.GetDocument()));
}

void ReleaseAllParticleProperties() {
    // Each pass unlinks the head, which moves s_First on and ends the loop. Systems hold plain
    // pointers to these records, so none may be moved or drawn on one afterwards.
    while (SParticleProperties* r = SParticleProperties::s_First) {
        Records::Unlink(SParticleProperties::s_First, SParticleProperties::s_Last, r);
        if (CGameObject* sprite = XRefTarget(r->sprite)) delete sprite;
        ReleaseBuffer(r);
        delete r;
    }
}

void BuildParticleVertexBuffer(SParticleProperties* r) {
    // Without a device the record simply stays bufferless until BuildAllParticleVertexBuffers
    // runs.
    if (!r || r->buffer || !Device) return;
    r->buffer = CreateVertexBuffer("Particle Props", uint32_t(r->Points) * PARTICLE_BYTES);
    void* data = nullptr;
    if (!r->buffer) return;
    if (!LockVertexBuffer(r->buffer, &data)) {
        ReleaseBuffer(r);
        return;
    }
    // Mended: a generator of its own, seeded with the record's seed, instead of
    // reseeding the game's: a device restore never changes the game's sequence.
    CRand15 rand(uint32_t(r->Seed));
    auto* out = static_cast<float*>(data);
    for (int p = 0; p < r->Points; ++p) {
        // The order of these draws decides which random number each property gets. Reordering
        // them, or adding one in between, changes the look of existing definitions although their
        // seeds stay the same.
        const float size = Draw(rand, r->PointSizeMin, r->PointSizeMax);
        const float growth = Draw(rand, r->ScaleIncMin, r->ScaleIncMax);
        const float life = Draw(rand, r->LifespanMin, r->LifespanMax);
        const float vz = Draw(rand, r->VelocityMin.z, r->VelocityMax.z);
        const float vy = Draw(rand, r->VelocityMin.y, r->VelocityMax.y);
        const float vx = Draw(rand, r->VelocityMin.x, r->VelocityMax.x);
        const float a = Draw(rand, r->ColorMin.a, r->ColorMax.a);
        const float b = Draw(rand, r->ColorMin.b, r->ColorMax.b);
        const float g = Draw(rand, r->ColorMin.g, r->ColorMax.g);
        const float red = Draw(rand, r->ColorMin.r, r->ColorMax.r);
        // Two triangles sharing a diagonal. The corner order must match the texture corners in
        // RenderTransparent, which pairs left with -size in x and top with -size in y.
        const float corners[6][2] = {{-size, -size}, {size, -size}, {size, size},
                                     {-size, -size}, {size, size},  {-size, size}};
        for (int k = 0; k < 6; ++k) {
            // These 14 floats make the 56 bytes of PARTICLE_VERTEX_SIZE. The fourth is the
            // vertex's running number: particle 2, corner 3 gives 15.
            const float v[14] = {
                corners[k][0], corners[k][1], growth, float(6 * p + k), vx, vy, vz, 0, life, 0, red, g, b, a};
            std::copy(v, v + 14, out);
            out += 14;
        }
    }
    UnlockVertexBuffer(r->buffer);
}

void BuildAllParticleVertexBuffers() {
    for (SParticleProperties* r = SParticleProperties::s_First; r; r = r->m_Next)
        BuildParticleVertexBuffer(r);
}

// The records stay, so a later build draws the same particles again from the same ranges and
// seeds.
void ReleaseParticleVertexBuffers() {
    for (SParticleProperties* r = SParticleProperties::s_First; r; r = r->m_Next) ReleaseBuffer(r);
}

CParticleSystem::CParticleSystem(uint16_t poolIndex) : CGameObject(OBJECT_FRAME_MOVE | OBJECT_RENDER) {
    m_Index = poolIndex;
    SetActive(false);
}

// Keeps Create and the count from reading a dead member. If its slot already holds another system,
// nothing matches and the slot is left alone.
CParticleSystem::~CParticleSystem() {
    for (CParticleSystem*& slot : g_pool)
        if (slot == this) slot = nullptr;
}

float CParticleSystem::Elapsed() {
    // Without a timer the time stays 0, and a system with a positive LifespanMax does not end by
    // itself.
    return m_Timer ? m_Timer->GetRunningTime() - startTime : 0.0f;
}

void CParticleSystem::FrameMove() {
    if (properties && Elapsed() >= properties->LifespanMax) SetActive(false);
}

float CParticleSystem::GetBoundingRadius() {
    if (!properties) return 0;
    // The cap stops the radius growing after the end. VelocityMax (3, 4, 0) at 2 seconds with
    // PointSizeMax 1 gives 5 x 2 + 1 = 11.
    const float t = std::min(Elapsed(), properties->LifespanMax);
    return Length(properties->VelocityMax * t) + properties->PointSizeMax;
}

void CParticleSystem::Render(CCamera* camera) {
    if (CCamera::IsSphereInFrustum(Vec3FromTranslation(m_World), camera, GetBoundingRadius()))
        CCamera::AddToTransparentChain(this, camera);
}

void CParticleSystem::RenderTransparent(CCamera*, int) {
    SParticleProperties* r = properties;
    if (!r || !r->buffer || !r->buffer->m_Buffer || !ParticleEffect || !Device) return;
    const float t = std::min(Elapsed(), r->LifespanMax);
    auto* sprite = static_cast<CSpriteSequencer*>(XRefTarget(r->sprite));
    // PORT: without a sprite the particles sample white, so they show their colours.
    IGfxTexture* texture = SpriteTexture(sprite);
    SetTextureCached(0, texture ? texture : WhiteTexture);
    SetStreamSourceCached(r->buffer->m_Buffer, PARTICLE_VERTEX_SIZE);
    SetVertexDeclarationCached(GetVertexDeclaration(PARTICLE_DECLARATION));

    const Vector3 p = Vec3FromTranslation(m_World);
    const float world[4] = {p.x, p.y, p.z, 1};
    if (FAILED(ParticleEffect->SetVector("vecWorld", world))) SetVector("vecWorld", E_FAIL);
    if (FAILED(ParticleEffect->SetVector("fColor", &color.r))) SetVector("fColor", E_FAIL);
    if (FAILED(ParticleEffect->SetVector("vecInstanceDeviation", &instanceDeviation.x)))
        SetVector("vecInstanceDeviation", E_FAIL);
    if (FAILED(ParticleEffect->SetFloat("fElapsedTime", t))) SetFloat("fElapsedTime", E_FAIL);
    FRECT uv{0, 0, 1, 1};
    if (sprite) {
        // The sprite's cycle restarts every second: at 2.25 seconds the phase is 0.25. Systems on
        // one record share the sprite, so the phase must be set before each draw reads the frame.
        sprite->SetPhase(std::fmod(t, 1.0f));
        uv = sprite->GetFrameUV();
    }
    const Vector4 corners[6] = {{0, 0, uv.left, uv.top},     {0, 0, uv.right, uv.top},
                                {0, 0, uv.right, uv.bottom}, {0, 0, uv.left, uv.top},
                                {0, 0, uv.right, uv.bottom}, {0, 0, uv.left, uv.bottom}};
    if (FAILED(ParticleEffect->SetVectorArray("fVertexData", &corners[0].x, 6)))
        SetVectorArray("fVertexData", E_FAIL);

    SetRenderState(1, D3DRS_ALPHABLENDENABLE);
    SetRenderState(1, D3DRS_ALPHATESTENABLE);
    SetRenderState(0, D3DRS_ZWRITEENABLE);
    SetRenderState(D3DCULL_NONE, D3DRS_CULLMODE);
    SetRenderState(D3DBLEND_ONE, D3DRS_DESTBLEND);
    SetupPass(ParticleEffect, PARTICLE_TECHNIQUE);
    ParticleEffect->CommitChanges();
    // Two triangles a particle: 100 particles make 200 triangles from 600 vertices.
    Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(r->Points) * 2);
    RenderStats.vertices += uint32_t(r->Points) * 6;
    RenderStats.drawCalls += 1;
    // A state changed before the draw needs its counterpart here, or it leaks into whatever is
    // drawn next.
    SetRenderState(0, D3DRS_ALPHABLENDENABLE);
    SetRenderState(0, D3DRS_ALPHATESTENABLE);
    SetRenderState(1, D3DRS_ZWRITEENABLE);
    SetRenderState(D3DCULL_CCW, D3DRS_CULLMODE);
    SetRenderState(D3DBLEND_INVSRCALPHA, D3DRS_DESTBLEND);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

CParticleSystem* CParticleSystem::Create(SParticleProperties* props, const Vector3& position,
                                         const SColor& c) {
    if (!props) {
        LogMessage("NULL particle properties in CParticleSystem::Create().", LOG_ERROR);
        return nullptr;
    }
    CParticleSystem* system = nullptr;
    // Takes the first idle member; a full pool refuses the new system and leaves the running ones
    // untouched.
    for (CParticleSystem* member : g_pool)
        if (member && !member->m_Active) {
            system = member;
            break;
        }
    if (!system) {
        LogMessage("Exceeded cache for Particle Systems.", LOG_ERROR);
        return nullptr;
    }
    system->properties = props;
    system->color = c;
    // A draw of 16384 gives 0.25 + 0.5 x 0.25 = 0.375.
    const float d1 = 0.25f + float(g_deviationRand.Next()) * RAND_SCALE * 0.25f;
    const float d2 = 0.25f + float(g_deviationRand.Next()) * RAND_SCALE * 0.25f;
    const float d3 = 0.25f + float(g_deviationRand.Next()) * RAND_SCALE * 0.25f;
    system->instanceDeviation = Vector4{d3, d2, d1, 0};
    // A reused member still holds its previous start; left in place, it could make the first
    // FrameMove end the new system at once.
    system->startTime = system->m_Timer ? system->m_Timer->GetRunningTime() : 0.0f;
    // Only the translation row is written; the rest of the matrix stays as it was.
    system->m_World.m[3][0] = position.x;
    system->m_World.m[3][1] = position.y;
    system->m_World.m[3][2] = position.z;
    system->SetActive(true);
    return system;
}

void CreateParticlePool() {
    g_peakActive = 0;
    for (int i = 0; i < PARTICLE_POOL_SIZE; ++i) g_pool[i] = new CParticleSystem(uint16_t(i));
}

int CountActiveParticleSystems() {
    int active = 0;
    for (CParticleSystem* member : g_pool) active += member && member->m_Active;
    // The peak moves only when this function is called, so a burst that starts and ends between
    // two calls is not counted.
    g_peakActive = std::max(g_peakActive, active);
    return active;
}

int PeakActiveParticleSystems() {
    return g_peakActive;
}

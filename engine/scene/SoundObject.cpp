/*
 * Plays a looping sound from a point in the scene and lets an editor see, pick and drag it. The
 * constructor creates the sound buffer as a child and sets its start position; the first frame
 * step starts it, and each step turns the main camera's matrix into gain and pan. The marker and
 * title share the object's position but are drawn only while the editor switch is on, whereas the
 * sound runs regardless.
 */
#include "engine/scene/SoundObject.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Effect.h"
#include "engine/core/Font.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Registry.h"
#include "engine/core/SoundBuffer.h"
#include "engine/core/Text.h"
#include "engine/core/XMLDocument.h"

namespace {
constexpr float HEARING_DISTANCE = 100.0f;
constexpr float CENTRE_DISTANCE = 5.0f;
constexpr float MARKER_SCALE = 0.3f;
constexpr float TITLE_HEIGHT = 15.0f;
constexpr float HALF_PI = 1.57079633f;
constexpr float PI = 3.14159265f;
const SColor WHITE = {1, 1, 1, 1};
}  // namespace

void ComputeSoundGainAndPan(const Vector3& position, const Matrix& listener, float* gain, float* pan) {
    Vector3 d = position - Vec3FromTranslation(listener);
    float a = Length(d);
    *gain = 0, *pan = 0;
    // Written as a negation so that a distance that is not a number also leaves gain and pan at 0.
    // Within range, a distance of 75 gives sqrt(0.25), a gain of 0.5.
    if (!(a < HEARING_DISTANCE)) return;
    *gain = std::sqrt((HEARING_DISTANCE - a) / HEARING_DISTANCE);
    // The angle is 0 straight ahead and positive to the right. The offset needs no normalising
    // because only the ratio of the two products counts.
    float b = std::atan2(Dot(d, Vec3FromRow0(listener)), Dot(d, Vec3FromRow2(listener)));
    // Angles behind the listener are folded to the front on the same side: 135 degrees becomes 45
    // and pans 0.5, -135 becomes -45 and pans -0.5.
    if (b > HALF_PI) b = PI - b;
    if (b < -HALF_PI) b = -PI - b;
    *pan = b / HALF_PI;
    // Keeps the pan from jumping between sides as the listener passes through the source: at
    // distance 2 it is scaled by 0.4, at 0 it is 0.
    if (a < CENTRE_DISTANCE) *pan *= a / CENTRE_DISTANCE;
}

CSoundObject::CSoundObject(const Matrix& matrix, const char* fileName, float volume, float motionOffset)
    : CModelInstance(OBJECT_FRAME_MOVE | OBJECT_RENDER, matrix, "SoundVisual.obj", 1, 1, 1, 0),
      m_Volume(volume), m_MotionOffset(motionOffset), m_FileName(fileName ? fileName : "") {
    m_DrawMatrix = MatrixScaling(MARKER_SCALE, MARKER_SCALE, MARKER_SCALE);
    // The offset is a fraction of the length, so 0.25 of an 8-second sound starts at second 2.
    // Creation can yield null, in which case the object stays silent.
    if (CSoundBuffer* sound = CSoundBuffer::Create(SOUND_UNLIMITED, m_FileName.c_str(), this, 0))
        sound->SetPositionSeconds(m_MotionOffset * sound->GetDuration());
    m_Title = CText::CTextAnchored(CCamera::s_FirstCamera, m_World, &WHITE, m_FileName.c_str(), TITLE_HEIGHT, this);
}

CSoundObject::~CSoundObject() = default;

void CreateAmbientSound(const Matrix& matrix, const char* fileTitle, float volume, float motionOffset) {
    new CSoundObject(matrix, fileTitle, volume, motionOffset);
}

// Looks the buffer up among the children on each call instead of storing a pointer; callers must
// handle null.
CSoundBuffer* CSoundObject::Sound() {
    return static_cast<CSoundBuffer*>(FindChild(this, 0, SOUND_BUFFER));
}

void CSoundObject::AdjustYawAndHeight(float, float dy) {
    if (DragSoundObjects) m_World.m[3][1] += dy;
}

float CSoundObject::IntersectRay(const Vector3& origin, const Vector3& direction) {
    // While the marker is hidden it must not be picked, so the ray reports a miss.
    return ShowSoundObjects ? CModelInstance::IntersectRay(origin, direction) : NO_HIT_DISTANCE;
}

void CSoundObject::SetPositionXZ(float x, float z) {
    if (ShowSoundObjects && DragSoundObjects) CModelInstance::SetPositionXZ(x, z);
}

void CSoundObject::FrameMove() {
    CSoundBuffer* sound = Sound();
    if (!sound) return;
    if (!m_Started) {
        // PORT: the start position is kept; Play rewinds only a buffer already playing.
        sound->Play(0, 0, m_Loop != 0);
        m_Started = 1;
    }
    // Without a camera these zeros stand and the sound is muted, though it keeps playing.
    float gain = 0, pan = 0;
    if (CCamera* camera = CCamera::s_FirstCamera)
        ComputeSoundGainAndPan(Vec3FromTranslation(m_World), camera->m_World, &gain, &pan);
    sound->SetVolume(m_Volume * gain);
    sound->SetPan(pan);
}

void CSoundObject::Render(CCamera* camera) {
    if (!ShowSoundObjects) return;
    float glow = DragSoundObjects ? 0.5f : 0.0f;
    // Draggable markers glow grey; the emissive alpha is carried over unchanged.
    m_Material.emissive = {glow, glow, glow, m_Material.emissive.a};
    CModelInstance::Render(camera);
    Vector3 toObject = Vec3FromTranslation(m_World) - Vec3FromTranslation(camera->m_World);
    if (Dot(-Vec3FromRow2(camera->m_World), toObject) >= 0) CCamera::AddToTransparentChain(this, camera);
}

void CSoundObject::RenderToShadowMap(CCamera* camera) {
    if (ShowSoundObjects) CModelInstance::RenderToShadowMap(camera);
}

void CSoundObject::RenderTransparent(CCamera* camera, int) {
    Vector3 screen;
    CCamera::ProjectToScreen(camera, &screen, Vec3FromTranslation(m_World), Matrix::Identity());
    // Measured at the height the title is drawn with, so box and text match: a width of 60 at x
    // 400 spans 370 to 430. The box comes first so that the text lies on top.
    float w = GetTextWidth(1, m_FileName.c_str(), TITLE_HEIGHT);
    BeginQuadStates();
    DrawQuad(FRECT{screen.x - w / 2, screen.y, screen.x + w / 2, screen.y + TITLE_HEIGHT}, FRECT{0, 0, 1, 1},
             nullptr, SColor{1, 0, 0, 0.75f}, TECHNIQUE_DEFAULT_WITH_FADE);
    EndQuadStates();
    if (m_Title) {
        m_Title->Set(&WHITE, m_FileName.c_str(), screen.x - w / 2, screen.y, TITLE_HEIGHT);
        m_Title->Draw(TECHNIQUE_TEXT);
    }
}

void CSoundObject::SaveToXML(CXMLDocument*, const XMLNode& parent) {
    if (m_Parent) return;
    XMLNode e = CXMLDocument::AddElement(parent, "AmbientSound", nullptr);
    // Scene files use the other handedness, so a copy is mirrored for saving and the live object
    // stays where it is.
    Matrix m = m_World;
    MirrorMatrix(&m);
    CXMLDocument::SetFloats(e, "Matrix", 16, &m.m[0][0]);
    CXMLDocument::SetFloats(e, "Volume", 1, &m_Volume);
    CXMLDocument::SetFloats(e, "MotionOffset", 1, &m_MotionOffset);
    CXMLDocument::SetAttribute(e, "FileTitle", m_FileName.c_str());
}

#pragma once
// Point lights and the scene's lighting. A scene is lit by one directional light
// (LightMatrix), an ambient colour and fog, all global and set from a scene
// file's "Lighting" element (the globals are declared with the camera constants
// that read them, engine/core/Camera.h), and by the point lights that "Light"
// elements place. A CLight is a model instance showing a bulb mesh, seen and
// dragged only when the editor's switches ShowLights and DragLights allow it.
// Lights keep their own list in creation order, which is also the order of their
// numbers in the shader constants. Main thread (or the level loader while the
// main thread waits).

#include "engine/scene/ModelInstance.h"

class CGfxEffect;
class CXMLDocument;
class XMLNode;

class CLight : public CModelInstance {
public:
    // Construction flags 2 (opaque chains), the mesh "LightBulb.obj", saved with
    // the scene, draw scale 2; appended to the light list.
    CLight(const Matrix& matrix, float range, float r, float g, float b, float a);
    ~CLight() override;  // unlinks from the light list

    // Height only, and only while DragLights is set.
    void AdjustYawAndHeight(float yaw, float dy) override;
    // The model instance's ray test while ShowLights is set; otherwise no hit.
    float IntersectRay(const Vector3& origin, const Vector3& direction) override;
    // Only while ShowLights and DragLights are both set.
    void SetPositionXZ(float x, float z) override;
    uint32_t GetObjectType() override { return LIGHT; }
    // Queues the bulb for the transparent pass when ShowLights is set and it is in
    // view (its glow marks a draggable light; a selected one pulses).
    void Render(CCamera* camera) override;
    void RenderToShadowMap(CCamera* camera) override;
    // The bulb: a glow without depth writes, then the plain mesh over it.
    void RenderTransparent(CCamera* camera, int value) override;
    // "Light" with "Matrix", "Range" and "Color" (when saved with the scene).
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    CLight* m_LightPrev = nullptr;
    CLight* m_LightNext = nullptr;
    float m_Range = 0;
    SColor m_Color{1, 1, 1, 1};

    static CLight* s_First;
    static CLight* s_Last;
};

// The scene element "Light".
void CreateSceneLight(const Matrix& matrix, float range, const SColor& color);

// The scene's "Lighting" element: ambient and diffuse colours, fog switch, start
// and colour, the light direction (required) and the main camera's far plane.
void LoadLighting(const XMLNode& element);
// The "Lighting" element of a saved scene.
void SaveLighting(CXMLDocument* document, const XMLNode& parent);
// LightMatrix from a direction: rows right, up, direction, (0, 0, 0, 1). A
// direction along the vertical axis (or of length 0) shows the "Invalid Light
// Matrix" box; the matrix is stored regardless. A zero or non-finite direction
// gives zero rows, never NaN.
void ValidateLightMatrix(const Vector3& direction);

// The numbers (positions in the light list, counting active lights only) of at
// most five active lights whose squared distance from the centre is below
// (radius + range) squared; returns how many.
int SelectLightIndices(const Vector3& centre, float radius, int32_t out[5]);
// "vecLightPosition", "vecLightColor" (x 10) and "fLightRange" of the first 20
// active lights on the effect (shader mode 0 only).
void SetLightArrayConstants(CGfxEffect* effect);
// "vecLightAndFog[1]": (far, 1 / (1 - f), f, 0) with f = fogStart / far while fog
// is on, else (far, 0, 0, 0). Fog that starts at or beyond the far plane shows
// nowhere and gives (far, 0, 0, 0) as well.
Vector4 FogConstant(float farPlane, float fogStart, bool enabled);

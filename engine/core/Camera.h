#pragma once
// CCamera: a view into the scene with its projection, frustum, an optional
// render-target texture and two render chains: the opaque chain (objects built
// with construction bit 1) and the transparent chain, filled while objects render
// and drawn far to near. Cameras keep their own list in creation order; the first
// is the main camera. Main thread.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "platform/WinTypes.h"

class IGfxTexture;
class CXMLDocument;
class XMLNode;

struct SRenderChainEntry {
    CGameObject* object = nullptr;
    float distanceSquared = 0;  // from the camera, when inserted
    uint16_t value = 0;         // passed to RenderTransparent
};

enum : int { RENDER_CHAIN_SIZE = 10000 };

// The engine's field of view for new cameras (vertical, radians: 50 degrees).
extern float GlobalFieldOfView;

class CCamera : public CGameObject {
public:
    // viewport: left, top, right, bottom as fractions of the back buffer; the
    // render-target texture is widthFactor x back-buffer width by heightFactor x height.
    CCamera(const Matrix& world, float widthFactor, float heightFactor, const Vector4& viewport);
    ~CCamera() override;

    void DeleteDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    uint32_t GetObjectType() override { return CAMERA; }
    void RestoreDeviceObjects() override;
    void SaveToXML(CXMLDocument* document, const XMLNode& parent) override;

    // Projection from the field of view and the back buffer's aspect, frustum
    // planes, then the view update.
    void UpdateProjection();
    // View from the world matrix: eye at its translation, looking along minus its
    // third row, up its second row.
    void UpdateView();

    // 1 when the sphere touches the view frustum (counted in the frame statistics).
    static int IsSphereInFrustum(const Vector3& centre, CCamera* camera, float radius);
    static int IsSphereInShadowFrustum(const Vector3& centre, CCamera* camera, float radius);

    // Appends the object to every camera's opaque chain (a box when there is no camera).
    static void StaticAddToRenderChains(CGameObject* object);
    // Removes the object's entry, keeping the order of the rest. Mended: an object
    // the chain never held is passed over silently.
    static void RemoveFromRenderChain(CGameObject* object, CCamera* camera);
    static void AddToTransparentChain(CGameObject* object, CCamera* camera);
    // Sorts the transparent chain far to near (largest squared distance first).
    void SortTransparentChain();

    static void ProjectToScreen(CCamera* camera, Vector3* out, const Vector3& point, const Matrix& world);
    // The view-plane size of one pixel over the rectangle (x, y).
    static Vector2 GetPixelScale(CCamera* camera, const RECT& rect);
    static CGameObject* PickObject(CCamera* camera);
    // Ends the camera's controller (deferred), detaches the camera, then gives it
    // the controller of the mode (an object type of a camera-controller kind; -1
    // none); mode 30 flies from a's matrix to b's. Another mode shows its type name
    // in the "Error: Unrecognized Camera Mode" box.
    static void SetCameraMode(CCamera* camera, CGameObject* target, int mode, CGameObject* a, CGameObject* b);

    Matrix GetViewProj() const { return m_View * m_Projection; }
    Matrix GetLightViewProj() const { return m_LightViewProj; }
    // With a camera controller as parent, its controller matrix (which steers the
    // camera); without one, the camera's own world matrix.
    Matrix GetControllerMatrix() const;
    void SetControllerMatrix(const Matrix& m);
    // The shadow box of this frame (only when shadows are enabled).
    void ComputeShadowBox(float frustumRadius);

    CCamera* m_CameraPrev = nullptr;
    CCamera* m_CameraNext = nullptr;
    static CCamera* s_FirstCamera;
    static CCamera* s_LastCamera;

    float m_FarHalfWidth = 0, m_FarHalfHeight = 0, m_FarDistanceShape = 0;
    Vector2 m_LeftPlane, m_RightPlane, m_TopPlane, m_BottomPlane;  // (sideways or up, depth) normals
    Matrix m_LightViewProj;
    Vector3 m_ShadowCentre;
    Vector3 m_ShadowHalfExtents;
    uint32_t m_ShadowFlag = 0;
    Matrix m_Projection;
    Matrix m_View;
    float m_FieldOfView;
    float m_Near = 0.1f;
    float m_Far = 400.0f;
    uint16_t m_OpaqueCount = 0;
    SRenderChainEntry* m_Opaque = nullptr;
    uint16_t m_TransparentCount = 0;
    SRenderChainEntry* m_Transparent = nullptr;
    IGfxTexture* m_RenderTarget = nullptr;
    float m_WidthFactor = 1, m_HeightFactor = 1;
    Vector4 m_Viewport;  // left, top, right, bottom fractions
};

// The object model's chain calls: an object joins, and leaves, every camera's
// opaque chain.
void AddToCameraRenderChains(CGameObject* object);
void RemoveFromCameraRenderChains(CGameObject* object);

// Every camera's view update, in list order (frame step 10).
void UpdateCameraViews();
// 1 when ShadowMode is not 3 and the shadow map has not switched shadows off.
int AreShadowsEnabled();

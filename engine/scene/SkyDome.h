#pragma once
// CSkyDome: the one sky mesh of a level, drawn around each camera right after
// its opaque objects, scaled to 0.95 of the far clip plane, optionally turning
// slowly about its own vertical axis and mirrored to close the sphere. Made from
// the level file's "SkyDome" node; SkyDome is the single dome or none. Main thread
// (made on the level loader while the main thread waits).

#include "engine/scene/ModelInstance.h"

class XMLNode;

class CSkyDome : public CModelInstance {
public:
    // Construction flags 0 (no frame-move list, no render chains), scale 1,
    // saved with the scene; registers itself as SkyDome.
    CSkyDome(const char* meshFile, const Matrix& matrix, int rotate, int mirror);
    ~CSkyDome() override;  // clears SkyDome

    void AdjustYawAndHeight(float, float) override {}
    float IntersectRay(const Vector3&, const Vector3&) override { return NO_HIT_DISTANCE; }
    void SetPositionXZ(float, float) override {}
    uint32_t GetObjectType() override { return SKYDOME; }
    void SaveToXML(CXMLDocument*, const XMLNode&) override {}

    // Centred on the camera, scaled to its far plane, drawn inside out (technique
    // 23); twice, the second time turned over, when mirrored.
    void Draw(CCamera* camera);

    int32_t m_Rotate = 0;
    int32_t m_Mirror = 0;
};

extern CSkyDome* SkyDome;

// The level file's "SkyDome" node: nothing while a dome exists; otherwise a dome
// of the mesh named by "FileTitle", "Rotate" and "Mirror" (default 0). A node
// without "FileTitle" (or naming no mesh) makes a dome of an empty mesh after the
// mesh reader's can't-find box.
void CreateSkyDome(const XMLNode& node);
// The render pass's step after the opaque chain.
void DrawSkyDome(CCamera* camera);

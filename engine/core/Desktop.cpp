#include "engine/core/Desktop.h"

#include "engine/core/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/editor/TerrainPatch.h"
#include "engine/scene/ModelInstance.h"
#include "platform/Process.h"

namespace {
constexpr const char* DESKTOP_OPENER = "xdg-open";
constexpr int CC_POINT_TO_POINT_MODE = 30;
}  // namespace

std::string FirstCommandElement(const std::string& command) {
    if (!command.empty() && command[0] == '"') {
        size_t end = command.find('"', 1);
        return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return command.substr(0, command.find(' '));
}

std::string GetDefaultBrowser() {
    // PORT: the desktop's browser command stands for the Windows registry's
    // "http\shell\open\command"; without one the desktop's opener serves, as
    // "IExplore.exe" did there.
    std::string program = FirstCommandElement(DesktopBrowserCommand());
    return program.empty() ? DESKTOP_OPENER : program;
}

bool OpenWebAddress(const std::string& address) {
    // Safe form: only a web address is handed on, so that a setting can neither
    // start another kind of handler nor pass itself off as an option.
    bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    for (char c : address) web = web && static_cast<unsigned char>(c) > 32 && c != 127;
    return web && StartProcess(GetDefaultBrowser(), {address});
}

Matrix DroppedModelCameraMatrix(const Vector3& position, float radius) {
    Matrix m = BuildLookAtMatrix(Vector3{0, 0, -1}, Vector3{0, 0, 0});
    m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
    RotateMatrixAxes(&m, -0.2617994f, 0, 0);
    Vector3 p = position + Vec3FromRow2(m) * (5 * radius);
    p += Vec3FromRow1(m) * (0.5f * radius);
    m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z;
    return m;
}

void FlyCameraToDroppedModel(CModelInstance* model, const Vector3& c) {
    if (!model) return;
    model->m_World = MatrixTranslation(0, GetTerrainHeight(0, 0) - c.y, 0);
    CCamera* camera = CCamera::s_FirstCamera;
    if (!camera) return;
    // The point-to-point controller flies from the camera's matrix to the
    // destination, which it reads from an object holding it (under the model; the
    // next level load clears it, as every object).
    auto* destination = new CGameObject(0);
    destination->m_World = DroppedModelCameraMatrix(Vec3FromTranslation(model->m_World), model->GetRadius());
    CGameObject::AddToChildChain(destination, model);
    CCamera::SetCameraMode(camera, model, CC_POINT_TO_POINT_MODE, camera, destination);
}

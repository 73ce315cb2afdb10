// Stand-ins for the subsystems the spine calls before they exist. Whoever builds
// one deletes its stub here in the same change.
#include "engine/core/EngineStubs.h"

#include <cmath>

void AddToCameraRenderChains(CGameObject*) {}
void RemoveFromCameraRenderChains(CGameObject*) {}

void RotateMatrix(Matrix* matrix, float ax, float ay, float az) {
    auto apply = [matrix](const float r[3][3]) {
        Matrix out = *matrix;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out.m[i][j] = matrix->m[i][0] * r[0][j] + matrix->m[i][1] * r[1][j] + matrix->m[i][2] * r[2][j];
        *matrix = out;
    };
    if (ax != 0) {
        float c = std::cos(ax), s = std::sin(ax);
        const float r[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
        apply(r);
    }
    if (ay != 0) {
        float c = std::cos(ay), s = std::sin(ay);
        const float r[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
        apply(r);
    }
    if (az != 0) {
        float c = std::cos(az), s = std::sin(az);
        const float r[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
        apply(r);
    }
}

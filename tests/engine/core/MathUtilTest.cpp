/*
 * Checks the matrix and vector helpers against values worked out by hand, and by round trips where
 * an operation has an inverse. Points are row vectors multiplied from the left, so the translation
 * sits in row 3 and the leftmost matrix of a product acts first. Views are left-handed with depth
 * along +z, and projection maps depth to the range 0 to 1.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// The tolerance applies to each component separately. Results in pixels run to hundreds, so some
// of those calls pass a wider one.
void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Taking the array by reference keeps its 4 by 4 size and lets callers write the expected matrix
// as a braced list.
void ExpectNear(const Matrix& got, const float (&want)[4][4], float tol = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got.m[i][j], want[i][j], tol) << "[" << i << "][" << j << "]";
}

TEST(MathUtil, LookAtViewMatrices) {
    // Looking along +z from z = -5: identity axes, the eye moved to the origin.
    Matrix v = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(v, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}});
    // Looking along +x: the world's +x is ahead (view z), +z is to the left.
    Matrix side = MatrixLookAtLH({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ExpectNear(side, {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}});
    ExpectNear(Vec3TransformCoord({3, 0, 0}, side), {0, 0, 3});
    ExpectNear(Vec3TransformCoord({0, 0, 2}, side), {-2, 0, 0});
    Matrix moved = MatrixLookAtLH({1, 2, 3}, {1, 2, 4}, {0, 1, 0});
    // The eye must land on the origin whatever its position, because row 3 holds minus the eye's
    // distance along each view axis.
    ExpectNear(Vec3TransformCoord({1, 2, 3}, moved), {0, 0, 0});
}

TEST(MathUtil, ProjectionMatrices) {
    // Half of the 90 degree angle has tangent 1, so y scales by 1 and x by 1 / 2 for the aspect.
    // Depth scales by 101 / (101 - 1) = 1.01.
    Matrix p = MatrixPerspectiveFovLH(kPi / 2, 2.0f, 1.0f, 101.0f);
    ExpectNear(p, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1.01f, 1}, {0, 0, -1.01f, 0}});
    ExpectNear(Vec3TransformCoord({0, 0, 1}, p), {0, 0, 0});    // near plane: depth 0
    ExpectNear(Vec3TransformCoord({0, 0, 101}, p), {0, 0, 1});  // far plane: depth 1
    // Before the divide this is (1, 1, 2 * 1.01 - 1.01 = 1.01) with w = 2, the view depth.
    ExpectNear(Vec3TransformCoord({2, 1, 2}, p), {0.5f, 0.5f, 0.505f});

    Matrix o = MatrixOrthoLH(4, 2, 0, 10);
    ExpectNear(o, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.1f, 0}, {0, 0, 0, 1}});
    ExpectNear(Vec3TransformCoord({2, 1, 5}, o), {1, 1, 0.5f});
    // Bottom is 600 and top is 0, so y grows downward as in pixels and (0, 0) becomes the top left
    // corner, (-1, 1).
    Matrix oc = MatrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1);
    ExpectNear(Vec3TransformCoord({0, 0, 0}, oc), {-1, 1, 0});
    ExpectNear(Vec3TransformCoord({800, 600, 1}, oc), {1, -1, 1});
}

TEST(MathUtil, ProjectToScreenAndBack) {
    Matrix view = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    Matrix proj = MatrixPerspectiveFovLH(kPi / 2, 800.0f / 600.0f, 1, 101);
    SViewport full{0, 0, 800, 600, 0, 1};
    // The point lies 5 in front of the eye: (5 * 1.01 - 1.01) / 5 = 0.808.
    ExpectNear(Vec3Project({0, 0, 0}, full, proj, view, Matrix{}), {400, 300, 0.808f});
    // x: 0.75 / 5 -> 460; y: 1 / 5 -> 240 (screen y grows downward).
    ExpectNear(Vec3Project({1, 1, 0}, full, proj, view, Matrix{}), {460, 240, 0.808f}, 1e-3f);
    // The world matrix moves the point (to ndc 0.15, 0.2); the viewport offsets and scales it.
    SViewport part{100, 50, 200, 100, 0.5f, 1};
    // x is 100 + (1 + 0.15) / 2 * 200 = 215, y is 50 + (1 - 0.2) / 2 * 100 = 90, and depth is 0.5
    // + 0.808 * 0.5 = 0.904.
    ExpectNear(Vec3Project({0, 0, 0}, part, proj, view, MatrixTranslation(1, 1, 0)), {215, 90, 0.904f},
               1e-3f);
    Vector3 screen = Vec3Project({0.3f, -0.7f, 2}, full, proj, view, Matrix{});
    ExpectNear(Vec3Unproject(screen, full, proj, view, Matrix{}), {0.3f, -0.7f, 2}, 1e-3f);
}

TEST(MathUtil, RotationsFollowTheRowVectorConvention) {
    Matrix m;
    RotateMatrix(&m, 0, 0, 0);
    EXPECT_EQ(m, Matrix::Identity());
    // The 7 must survive the turn: the position stays in place, whereas multiplying the whole
    // matrix by the rotation would swing it round to z.
    m.m[3][0] = 7;
    RotateMatrix(&m, 0, kPi / 2, 0);
    ExpectNear(m, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {7, 0, 0, 1}});
    ExpectNear(Vec3TransformNormal({1, 0, 0}, MatrixRotationZ(kPi / 2)), {0, 1, 0});
    // The axis has length 3 and still gives a pure rotation, so callers need not normalise it.
    Matrix axis = MatrixRotationAxis({0, 0, 3}, kPi / 2);
    ExpectNear(Vec3TransformNormal({1, 0, 0}, axis), {0, 1, 0});
    Matrix ypr = MatrixRotationYawPitchRoll(0.3f, -0.2f, 0.1f);
    // Roll about z acts first, then pitch about x, then yaw about y.
    Matrix parts = MatrixRotationZ(0.1f) * MatrixRotationX(-0.2f) * MatrixRotationY(0.3f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(ypr.m[i][j], parts.m[i][j], 1e-6f);

    // Turning about its own axes keeps each axis's length and the position.
    Matrix s = MatrixScaling(2, 3, 0.5f);
    s.m[3][1] = 4;
    RotateMatrixAxes(&s, 0.4f, 1.1f, -0.6f);
    EXPECT_NEAR(Length(Vec3FromRow0(s)), 2, 1e-5f);
    EXPECT_NEAR(Length(Vec3FromRow1(s)), 3, 1e-5f);
    EXPECT_NEAR(Length(Vec3FromRow2(s)), 0.5f, 1e-5f);
    ExpectNear(Vec3FromTranslation(s), {0, 4, 0});
    Matrix ry;
    // The same angle turns the opposite way from RotateMatrix: row 0 ends at +z here and at -z
    // there. The two are not interchangeable.
    RotateMatrixAxes(&ry, 0, kPi / 2, 0);
    ExpectNear(Vec3FromRow0(ry), {0, 0, 1});
    ExpectNear(Vec3FromRow2(ry), {-1, 0, 0});

    // The scale sets the axis length and does not multiply it: the axis of length 3 becomes 5, not
    // 15.
    ScaleMatrixAxes(&s, 5);
    EXPECT_NEAR(Length(Vec3FromRow1(s)), 5, 1e-5f);
}

TEST(MathUtil, LookAtWorldMatrices) {
    Matrix level = BuildLookAtMatrix({0, 0, -1}, {0, 0, 0});
    ExpectNear(level, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 1}});
    // With eye and target at the same point there is no direction to face, so the axes stay
    // unrotated and only the position is filled in.
    Matrix same = BuildLookAtMatrix({1, 2, 3}, {1, 2, 3});
    ExpectNear(same, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
    // Upward at 45 degrees: the camera's minus row 2 points at the target.
    Matrix up = BuildLookAtMatrix({0, 0, 0}, {0, 1, 1});
    const float h = std::sqrt(0.5f);
    ExpectNear(up, {{1, 0, 0, 0}, {0, h, -h, 0}, {0, -h, -h, 0}, {0, 0, 0, 1}});
    // Looking straight up is the special case where the view direction is parallel to world up and
    // their cross product vanishes.
    Matrix vertical = BuildLookAtMatrix({0, 0, 0}, {0, 5, 0});
    ExpectNear(-Vec3FromRow2(vertical), {0, 1, 0});
}

TEST(MathUtil, MirrorRelativeHermiteAndInverse) {
    Matrix m = MatrixRotationYawPitchRoll(0.5f, 0.2f, -0.3f) * MatrixTranslation(1, 2, 3);
    Matrix mirrored = m;
    MirrorMatrix(&mirrored);
    // Mirroring flips the z position but leaves m[2][2] alone, and a second call restores the
    // matrix exactly.
    EXPECT_EQ(mirrored.m[3][2], -3);
    EXPECT_EQ(mirrored.m[2][2], m.m[2][2]);
    MirrorMatrix(&mirrored);
    EXPECT_EQ(mirrored, m);

    Matrix a = MatrixRotationY(kPi / 2) * MatrixTranslation(1, 0, 0);
    Matrix b = MatrixRotationY(kPi / 2) * MatrixTranslation(1, 0, 2);
    // The result is b as seen from a: b lies 2 further along world z, which is -x in the frame of
    // a after its quarter turn.
    ExpectNear(ComputeRelativeTransform(a, b), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-2, 0, 0, 1}});

    Vector3 p0{4, 0, 0}, p1{0, 0, 0}, t{0, 1, 0};
    // The curve runs from the second point to the first: 0 gives p1 and 1 gives p0.
    ExpectNear(HermiteStep(p0, p1, t, t, 0, 1), p1);
    ExpectNear(HermiteStep(p0, p1, t, t, 1, 1), p0);
    ExpectNear(Vec3Hermite({0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, 0.5f), {1, 0, 0});

    Matrix inv;
    ASSERT_TRUE(MatrixInverse(m, &inv));
    Matrix id = m * inv;
    ExpectNear(id, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // A zero scale cannot be inverted. The call reports that and overwrites the earlier inverse
    // with the identity.
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &inv));
    EXPECT_EQ(inv, Matrix::Identity());

    Vector3 v{3, 4, 0};
    SetVectorLength(&v, 10);
    ExpectNear(v, {6, 8, 0});
    Vector3 zero;
    // A zero vector has no direction to stretch, so it stays zero where a division by its length
    // would give NaN.
    SetVectorLength(&zero, 10);
    EXPECT_EQ(zero, Vector3{});
    EXPECT_EQ(Normalize(Vector3{}), Vector3{});
}

}  // namespace

/*
 * Builds matrices, passes points and directions through them, and edits object matrices in place.
 * Each builder starts from a default Matrix, which is the identity, and writes just the entries
 * that differ. Since vectors are rows, the left factor of a product acts first, so world * view *
 * projection reads in the order it is applied. The in-place functions take the axes out with Row
 * and put them back with SetRow, which leaves the fourth column alone. No state is kept between
 * calls.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace {

Vector3 Row(const Matrix& m, int i) {
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}
void SetRow(Matrix* m, int i, const Vector3& v) {
    m->m[i][0] = v.x;
    m->m[i][1] = v.y;
    m->m[i][2] = v.z;
}

}  // namespace

// ---- Building matrices ----

Matrix MatrixTranslation(float x, float y, float z) {
    Matrix m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Matrix MatrixScaling(float x, float y, float z) {
    Matrix m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

Matrix MatrixRotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix m;
    m.m[1][1] = c;
    m.m[1][2] = s;
    m.m[2][1] = -s;
    m.m[2][2] = c;
    return m;
}

Matrix MatrixRotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix m;
    m.m[0][0] = c;
    m.m[0][2] = -s;
    m.m[2][0] = s;
    m.m[2][2] = c;
    return m;
}

Matrix MatrixRotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix m;
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

Matrix MatrixRotationAxis(const Vector3& axis, float angle) {
    Vector3 a = Normalize(axis);
    Matrix m;
    // Normalize leaves a zero axis at zero; going on would scale all three rows by cos(angle)
    // instead of turning them.
    if (a == Vector3{}) return m;
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // For the axis (0, 0, 1) the t products vanish except in [2][2], which becomes c + t = 1, and
    // the rest equals MatrixRotationZ.
    m.m[0][0] = c + t * a.x * a.x;
    m.m[0][1] = t * a.x * a.y + s * a.z;
    m.m[0][2] = t * a.x * a.z - s * a.y;
    m.m[1][0] = t * a.x * a.y - s * a.z;
    m.m[1][1] = c + t * a.y * a.y;
    m.m[1][2] = t * a.y * a.z + s * a.x;
    m.m[2][0] = t * a.x * a.z + s * a.y;
    m.m[2][1] = t * a.y * a.z - s * a.x;
    m.m[2][2] = c + t * a.z * a.z;
    return m;
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Matrix MatrixTranspose(const Matrix& m) {
    Matrix t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.m[i][j] = m.m[j][i];
    return t;
}

// Divides the transposed cofactors by the determinant. The input is copied before out is written,
// so out may point at m itself.
bool MatrixInverse(const Matrix& m, Matrix* out) {
    // Cofactors in double, so well-conditioned matrices invert to float precision.
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m.m[i / 4][i % 4];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the input times column 0 of the cofactor table. A scaling by 2 on x, y and z gives
    // inv[0] = 2 * 2 * 1 = 4 and det = 2 * 4 = 8, so entry [0][0] becomes 4 / 8 = 0.5.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero, an infinity or a NaN is refused: a nearly singular matrix still returns
    // true, with very large entries.
    if (det == 0 || !std::isfinite(det)) {
        *out = Matrix{};
        return false;
    }
    for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return true;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    return a * b;
}

// The eye's axes go into the columns, so that p * M yields the dot product of p with each axis;
// row 3 then moves the eye to the origin. The up hint must not be parallel to the line of sight,
// or the cross product, and with it x and y, would be zero.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    Vector3 z = Normalize(at - eye);
    Vector3 x = Normalize(Cross(up, z));
    Vector3 y = Cross(z, x);
    Matrix m;
    m.m[0][0] = x.x;
    m.m[0][1] = y.x;
    m.m[0][2] = z.x;
    m.m[1][0] = x.y;
    m.m[1][1] = y.y;
    m.m[1][2] = z.y;
    m.m[2][0] = x.z;
    m.m[2][1] = y.z;
    m.m[2][2] = z.z;
    m.m[3][0] = -Dot(x, eye);
    m.m[3][1] = -Dot(y, eye);
    m.m[3][2] = -Dot(z, eye);
    return m;
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY / 2);
    float xScale = yScale / aspect;
    Matrix m;
    m.m[0][0] = xScale;
    m.m[1][1] = yScale;
    m.m[2][2] = zFar / (zFar - zNear);
    // Copies view z into w, so the later division by w shrinks far things. With near 1 and far
    // 101, [2][2] is 1.01 and [3][2] is -1.01: z = 1 gives 0 / 1 = 0, and z = 101 gives 101 / 101
    // = 1.
    m.m[2][3] = 1;
    m.m[3][2] = -zNear * zFar / (zFar - zNear);
    m.m[3][3] = 0;
    return m;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Matrix m;
    m.m[0][0] = 2 / width;
    m.m[1][1] = 2 / height;
    m.m[2][2] = 1 / (zFar - zNear);
    // Shifts the near plane to depth 0: with near 1 and far 5, z = 1 gives 0.25 - 0.25 = 0 and z =
    // 5 gives 1.25 - 0.25 = 1. The fourth column stays that of the identity, so w remains 1.
    m.m[3][2] = zNear / (zNear - zFar);
    return m;
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix m;
    m.m[0][0] = 2 / (right - left);
    m.m[1][1] = 2 / (top - bottom);
    m.m[2][2] = 1 / (zFar - zNear);
    // Maps left to -1 and right to 1: for 0..800 the scale is 2 / 800 and the shift -1. Passing
    // bottom = 600 and top = 0 makes y run downward, with y = 0 at 1 and y = 600 at -1.
    m.m[3][0] = (left + right) / (left - right);
    m.m[3][1] = (top + bottom) / (bottom - top);
    m.m[3][2] = zNear / (zNear - zFar);
    return m;
}

// ---- Transforming vectors ----

Vector4 Vec3Transform(const Vector3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3]};
}

Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m) {
    Vector4 p = Vec3Transform(v, m);
    if (p.w == 0) return {p.x, p.y, p.z};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// The result is not normalised: a scale in the matrix also scales the direction.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Vector3 Vec3Project(const Vector3& v, const SViewport& vp, const Matrix& projection, const Matrix& view,
                    const Matrix& world) {
    Vector3 p = Vec3TransformCoord(v, world * view * projection);
    // Projected x and y run from -1 to 1, with y up, hence the minus for pixels: in an 800 wide
    // viewport at 0, p.x = 0 lands on pixel 400, and p.y = 1 lands on the top edge.
    return {vp.x + (1 + p.x) * vp.width / 2, vp.y + (1 - p.y) * vp.height / 2,
            vp.minZ + p.z * (vp.maxZ - vp.minZ)};
}

Vector3 Vec3Unproject(const Vector3& s, const SViewport& vp, const Matrix& projection, const Matrix& view,
                      const Matrix& world) {
    Matrix inv;
    // The result is not checked: a product that cannot be inverted leaves the identity in inv, and
    // the function then returns the normalised screen point itself.
    MatrixInverse(world * view * projection, &inv);
    // Undoes the viewport mapping of Vec3Project. An empty depth range, width or height gives 0
    // for its coordinate instead of a division by zero.
    float depth = vp.maxZ != vp.minZ ? (s.z - vp.minZ) / (vp.maxZ - vp.minZ) : 0;
    Vector3 ndc{vp.width != 0 ? (s.x - vp.x) * 2 / vp.width - 1 : 0,
                vp.height != 0 ? 1 - (s.y - vp.y) * 2 / vp.height : 0, depth};
    return Vec3TransformCoord(ndc, inv);
}

Vector3 Vec3Hermite(const Vector3& v1, const Vector3& t1, const Vector3& v2, const Vector3& t2, float s) {
    float s2 = s * s, s3 = s2 * s;
    // h1 and h3 weigh the end points and add up to 1; h2 and h4 weigh the tangents and vanish at
    // both ends. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    float h1 = 2 * s3 - 3 * s2 + 1, h2 = s3 - 2 * s2 + s, h3 = -2 * s3 + 3 * s2, h4 = s3 - s2;
    return v1 * h1 + t1 * h2 + v2 * h3 + t2 * h4;
}

// s is not clamped, so values outside 0..1 run on past a or b along the same line.
Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float s) {
    return a + (b - a) * s;
}

// ---- The engine's own operations ----

Vector3 Vec3FromRow0(const Matrix& m) {
    return Row(m, 0);
}
Vector3 Vec3FromRow1(const Matrix& m) {
    return Row(m, 1);
}
Vector3 Vec3FromRow2(const Matrix& m) {
    return Row(m, 2);
}
Vector3 Vec3FromTranslation(const Matrix& m) {
    return Row(m, 3);
}
Vector3 Vec3Subtract(const Vector3& v, float x, float y, float z) {
    return {v.x - x, v.y - y, v.z - z};
}
Vector3 Vec3Add(const Vector3& v, float x, float y, float z) {
    return {v.x + x, v.y + y, v.z + z};
}
Vector3 Vec3Scale(const Vector3& v, float s) {
    return v * s;
}
Vector3 Vec3Divide(const Vector3& v, float s) {
    return v / s;
}

void SetVectorLength(Vector3* v, float length) {
    float l = Length(*v);
    // A negative length reverses the direction as well as setting the size.
    if (l > 0) *v = *v * (length / l);
}

void RotateMatrix(Matrix* matrix, float ax, float ay, float az) {
    auto apply = [matrix](const Matrix& r) {
        // Starting from a copy keeps row 3 and the fourth column. Writing to out rather than in
        // place matters too, as each new entry needs its row's three old values.
        Matrix out = *matrix;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out.m[i][j] =
                    matrix->m[i][0] * r.m[0][j] + matrix->m[i][1] * r.m[1][j] + matrix->m[i][2] * r.m[2][j];
        *matrix = out;
    };
    // The order is part of the result, since rotations do not commute; swapping these lines would
    // turn objects differently.
    if (ax != 0) apply(MatrixRotationX(ax));
    if (ay != 0) apply(MatrixRotationY(ay));
    if (az != 0) apply(MatrixRotationZ(az));
}

void RotateMatrixAxes(Matrix* matrix, float ax, float ay, float az) {
    Vector3 r[3];
    float len[3];
    for (int i = 0; i < 3; ++i) {
        r[i] = Row(*matrix, i);
        len[i] = Length(r[i]);
        // Unit axes let the turns mix rows of different scale without distorting them. A zero axis
        // is not divided, and its stored length of 0 makes it zero again at the end.
        if (len[i] > 0) r[i] = r[i] / len[i];
    }
    // Each turn mixes two rows, both taken from before the turn.
    auto turn = [&r](int a, int b, float angle) {
        float c = std::cos(angle), s = std::sin(angle);
        Vector3 ra = r[a], rb = r[b];
        r[a] = ra * c + rb * s;
        r[b] = rb * c - ra * s;
    };
    if (ax != 0) turn(1, 2, ax);
    // Row 0 gains row 2 times +sin here, whereas row 0 of MatrixRotationY has -sin: a positive ay
    // turns the opposite way to that matrix. The x and z turns agree with theirs. Each turn works
    // on axes already moved by the ones before it.
    if (ay != 0) turn(0, 2, ay);
    if (az != 0) turn(0, 1, az);
    // Lengths belong to the row index, not to the direction: with lengths 1, 2 and 5, row 1 has
    // length 2 again even after a quarter turn about x.
    for (int i = 0; i < 3; ++i) SetRow(matrix, i, r[i] * len[i]);
}

void MirrorMatrix(Matrix* matrix) {
    // Includes row 3, so a position (1, 2, 3) becomes (1, 2, -3). Entry [2][2] is negated here and
    // again in the next loop, so it ends unchanged.
    for (int i = 0; i < 4; ++i) matrix->m[i][2] = -matrix->m[i][2];
    for (int j = 0; j < 3; ++j) matrix->m[2][j] = -matrix->m[2][j];
}

void ScaleMatrixAxes(Matrix* matrix, float length) {
    for (int i = 0; i < 3; ++i) {
        Vector3 r = Row(*matrix, i);
        SetVectorLength(&r, length);
        SetRow(matrix, i, r);
    }
}

Matrix ComputeRelativeTransform(const Matrix& a, const Matrix& b) {
    Vector3 ax[3], bx[3];
    for (int i = 0; i < 3; ++i) {
        // With the scale removed, the offset below comes out in world units: if a has scale 2 and
        // lies 3 units from b, the relative position still has length 3 when the axes are
        // perpendicular.
        ax[i] = Normalize(Row(a, i));
        bx[i] = Normalize(Row(b, i));
    }
    Matrix out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = Dot(ax[i], bx[j]);
    Vector3 d = Row(b, 3) - Row(a, 3);
    SetRow(&out, 3, {Dot(d, ax[0]), Dot(d, ax[1]), Dot(d, ax[2])});
    // Covers the three axes only, so the position just written to row 3 keeps its length.
    for (int i = 0; i < 3; ++i) SetRow(&out, i, Normalize(Row(out, i)));
    return out;
}

Matrix BuildLookAtMatrix(const Vector3& position, const Vector3& target) {
    Matrix m;
    SetRow(&m, 3, position);
    // Without this exit the direction would be zero, and the level case below would write zero
    // into rows 0 and 2.
    if (target == position) return m;
    Vector3 d = Normalize(target - position);
    if (std::fabs(d.y) <= 0.00001f) {
        // Needs no normalising: d has length 1 and almost no y, so its x and z alone already give
        // length 1.
        SetRow(&m, 0, {-d.z, 0, d.x});
        SetRow(&m, 1, {0, 1, 0});
        SetRow(&m, 2, d);
        return m;
    }
    // Straight up or down has no level side direction: take the one a direction
    // tilting toward +z would give.
    Vector3 r = std::fabs(d.y) < 0.99999f ? Normalize(Vector3{-d.z, 0, d.x}) : Vector3{-1, 0, 0};
    Vector3 u = Cross(d, r);
    SetRow(&m, 0, r);
    // The cross product of d and r points down, hence the minus. For d = (0, 0.6, 0.8), r is (-1,
    // 0, 0) and u is (0, -0.8, 0.6), so row 1 becomes (0, 0.8, -0.6).
    SetRow(&m, 1, -u);
    SetRow(&m, 2, d);
    // Half a turn about row 1 negates rows 0 and 2: the example ends with row 0 = (1, 0, 0) and
    // row 2 = (0, -0.6, -0.8), up to rounding.
    RotateMatrixAxes(&m, 0, 3.14159265f, 0);
    return m;
}

Vector3 HermiteStep(const Vector3& p0, const Vector3& p1, const Vector3& tangent0, const Vector3& tangent1,
                    float s, float scale) {
    Vector3 diff = p0 - p1;
    float l = Length(diff) / scale;
    // Written as a negated test so that a NaN, as from 0 / 0 with equal points and a scale of 0,
    // is also replaced by 0.01.
    if (!(l >= 0.01f)) l = 0.01f;
    // The curve is worked out with p1 at the origin and sizes divided by l, then scaled back, so
    // the tangents act as if multiplied by l. Points 10 apart with scale 2 give l = 5, and a
    // tangent of length 1 counts as 5.
    return Vec3Hermite(Vector3{}, tangent0, diff / l, tangent1, s) * l + p1;
}

SColor ColourFromLevel(float level, float alpha) {
    // Level 0.25 gives red 1 and green 0.5, level 0.5 gives full yellow, and level 1 gives green 1
    // with red still at 0.5. The level is not clamped: below 0 green turns negative, and above 1.5
    // red does.
    return {1 - std::max(level - 0.5f, 0.0f), std::min(2 * level, 1.0f), 0, alpha};
}

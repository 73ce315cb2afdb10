#pragma once
// Vector and matrix functions with Direct3D's conventions: row vectors (p * M),
// row-major 4 x 4 matrices whose rows 0, 1, 2 are an object's x, y and z axes
// (their lengths its scale) and row 3 its position; left-handed; angles in
// radians. Normalising a zero vector gives the zero vector. Pure functions; any
// thread.

#include "engine/core/CoreTypes.h"

// ---- Building matrices ----

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Rotations about the axes: about x row 1 = (0, cos, sin), row 2 = (0, -sin, cos);
// about y row 0 = (cos, 0, -sin), row 2 = (sin, 0, cos); about z row 0 =
// (cos, sin, 0), row 1 = (-sin, cos, 0).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// About an axis through the origin (normalised first; a zero axis gives the identity).
Matrix MatrixRotationAxis(const Vector3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixTranspose(const Matrix& m);
// False (and the identity in out) when the matrix cannot be inverted.
bool MatrixInverse(const Matrix& m, Matrix* out);
// a x b: entry [i][j] = sum over k of a[i][k] * b[k][j].
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);

// View matrix of an eye at eye looking at at, with up as the upward hint.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Perspective projection: vertical field of view, width / height, near and far
// distances; depth maps to 0 at near and 1 at far.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Orthographic projection of a width x height box centred on the view axis.
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

// ---- Transforming vectors ----

// (v, 1) * m divided by its w (not divided when w is 0).
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix& m);
// (v, 0) * m: directions, ignoring the position row.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix& m);
// (v, 1) * m with its w.
Vector4 Vec3Transform(const Vector3& v, const Matrix& m);

// A viewport in pixels and its depth range.
struct SViewport {
    float x = 0, y = 0, width = 0, height = 0, minZ = 0, maxZ = 1;
};
// A world point through world x view x projection to viewport pixels (y down) and
// depth; and back again.
Vector3 Vec3Project(const Vector3& v, const SViewport& viewport, const Matrix& projection, const Matrix& view,
                    const Matrix& world);
Vector3 Vec3Unproject(const Vector3& screen, const SViewport& viewport, const Matrix& projection,
                      const Matrix& view, const Matrix& world);

// Hermite interpolation from v1 (s = 0, tangent t1) to v2 (s = 1, tangent t2).
Vector3 Vec3Hermite(const Vector3& v1, const Vector3& t1, const Vector3& v2, const Vector3& t2, float s);
Vector3 Vec3Lerp(const Vector3& a, const Vector3& b, float s);

// ---- The engine's own operations ----

Vector3 Vec3FromRow0(const Matrix& m);
Vector3 Vec3FromRow1(const Matrix& m);
Vector3 Vec3FromRow2(const Matrix& m);
Vector3 Vec3FromTranslation(const Matrix& m);
Vector3 Vec3Subtract(const Vector3& v, float x, float y, float z);
Vector3 Vec3Add(const Vector3& v, float x, float y, float z);
Vector3 Vec3Scale(const Vector3& v, float s);
Vector3 Vec3Divide(const Vector3& v, float s);
// Scales the vector to the length when its length is above 0; a zero vector stays.
void SetVectorLength(Vector3* v, float length);

// Multiplies the 3 x 3 part on the right by the rotations about the world x, then
// y, then z axis (an angle of 0 is skipped); the position row stays. On a world
// matrix this turns the object about the world axes through its own position.
void RotateMatrix(Matrix* matrix, float ax, float ay, float az);
// Turns the matrix about its own axes (x, then y, then z), keeping each axis's length.
void RotateMatrixAxes(Matrix* matrix, float ax, float ay, float az);
// Between the scene files' handedness and the engine's: negates the third entry
// of every row, then the first three of row 2. Applied twice it restores the matrix.
void MirrorMatrix(Matrix* matrix);
// Sets rows 0, 1, 2 to the length, keeping their directions.
void ScaleMatrixAxes(Matrix* matrix, float length);
// With both matrices' axes normalised: entry [i][j] = axis i of a . axis j of b,
// position = (position of b - position of a) in the axes of a; axes normalised.
Matrix ComputeRelativeTransform(const Matrix& a, const Matrix& b);
// A world matrix at the position, its axes taken from the direction d to the
// target. A level direction (|d.y| <= 0.00001) gives row 2 = d, so the matrix's
// row 2 points at the target; any other gives row 2 = -d, so a camera built on
// it (cameras look along minus their row 2) looks at the target. The two cases
// are the engine's own and kept as they are. The target at the position gives
// the identity axes.
Matrix BuildLookAtMatrix(const Vector3& position, const Vector3& target);
// A point on the Hermite curve from p1 (s = 0) to p0 (s = 1), the tangents taken
// relative to the distance / scale (at least 0.01).
Vector3 HermiteStep(const Vector3& p0, const Vector3& p1, const Vector3& tangent0, const Vector3& tangent1,
                    float s, float scale);
// Red through yellow to green as level runs 0..1: red = 1 - max(level - 0.5, 0),
// green = min(2 level, 1), blue 0, with the alpha given (meters and bars).
SColor ColourFromLevel(float level, float alpha);

/*
 * Inverts a 4x4 matrix through its adjugate and prints a matrix as nested rows. The cofactors are
 * built from shared 2x2 minors and then divided by the determinant.
 */
#include "engine/util/Matrix4x4.h"

#include <cmath>
#include <limits>

namespace tarvel2d {

bool Matrix4x4::Invert(const Matrix4x4& m, Matrix4x4& result) {
    const float a = m.M11, b = m.M12, c = m.M13, d = m.M14;
    const float e = m.M21, f = m.M22, g = m.M23, h = m.M24;
    const float i = m.M31, j = m.M32, k = m.M33, l = m.M34;
    const float mm = m.M41, n = m.M42, o = m.M43, p = m.M44;

    // 2x2 minors of the last two rows. They serve both the first-row cofactors and the second
    // column of the result.
    const float kp_lo = k * p - l * o, jp_ln = j * p - l * n, jo_kn = j * o - k * n;
    const float ip_lm = i * p - l * mm, io_km = i * o - k * mm, in_jm = i * n - j * mm;

    // Signed cofactors of the first row; the determinant is their expansion along that row.
    const float a11 = +(f * kp_lo - g * jp_ln + h * jo_kn);
    const float a12 = -(e * kp_lo - g * ip_lm + h * io_km);
    const float a13 = +(e * jp_ln - f * ip_lm + h * in_jm);
    const float a14 = -(e * jo_kn - f * io_km + g * in_jm);
    const float det = a * a11 + b * a12 + c * a13 + d * a14;

    // Only a matrix that has no inverse in floats is refused: a tiny scale (0.0003 gives a
    // determinant below FLT_EPSILON) is still invertible.
    const float inv = 1.0f / det;
    // Besides an exact zero, a determinant so small that its reciprocal overflows to infinity is
    // also refused.
    if (det == 0.0f || !std::isfinite(inv)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        result = {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
        return false;
    }

    // The adjugate is the transposed cofactor matrix, so the first-row cofactors fill the first
    // column.
    result.M11 = a11 * inv;
    result.M21 = a12 * inv;
    result.M31 = a13 * inv;
    result.M41 = a14 * inv;
    result.M12 = -(b * kp_lo - c * jp_ln + d * jo_kn) * inv;
    result.M22 = +(a * kp_lo - c * ip_lm + d * io_km) * inv;
    result.M32 = -(a * jp_ln - b * ip_lm + d * in_jm) * inv;
    result.M42 = +(a * jo_kn - b * io_km + c * in_jm) * inv;

    // Minors of the second and fourth rows, used for the third column.
    const float gp_ho = g * p - h * o, fp_hn = f * p - h * n, fo_gn = f * o - g * n;
    const float ep_hm = e * p - h * mm, eo_gm = e * o - g * mm, en_fm = e * n - f * mm;
    result.M13 = +(b * gp_ho - c * fp_hn + d * fo_gn) * inv;
    result.M23 = -(a * gp_ho - c * ep_hm + d * eo_gm) * inv;
    result.M33 = +(a * fp_hn - b * ep_hm + d * en_fm) * inv;
    result.M43 = -(a * fo_gn - b * eo_gm + c * en_fm) * inv;

    // Minors of the second and third rows, used for the fourth column.
    const float gl_hk = g * l - h * k, fl_hj = f * l - h * j, fk_gj = f * k - g * j;
    const float el_hi = e * l - h * i, ek_gi = e * k - g * i, ej_fi = e * j - f * i;
    result.M14 = -(b * gl_hk - c * fl_hj + d * fk_gj) * inv;
    result.M24 = +(a * gl_hk - c * el_hi + d * ek_gi) * inv;
    result.M34 = -(a * fl_hj - b * el_hi + d * ej_fi) * inv;
    result.M44 = +(a * fk_gj - b * ek_gi + c * ej_fi) * inv;
    return true;
}

// Each row is printed in braces with every entry tagged by its name, as in { {M11:1 M12:0 ...} ...
// }.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    return os << "{ {M11:" << m.M11 << " M12:" << m.M12 << " M13:" << m.M13 << " M14:" << m.M14
              << "} {M21:" << m.M21 << " M22:" << m.M22 << " M23:" << m.M23 << " M24:" << m.M24
              << "} {M31:" << m.M31 << " M32:" << m.M32 << " M33:" << m.M33 << " M34:" << m.M34
              << "} {M41:" << m.M41 << " M42:" << m.M42 << " M43:" << m.M43 << " M44:" << m.M44 << "} }";
}

} // namespace tarvel2d

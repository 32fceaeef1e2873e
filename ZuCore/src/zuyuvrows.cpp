#include "zuyuvrows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZU_YUV_AVX2 1
#endif

namespace {

inline uint clampByte(int value) { return uint(std::clamp(value, 0, 255)); }

inline quint32 pixel(int luma, int red, int green, int blue)
{
    return 0xFF000000u | clampByte((luma + red) >> 8) << 16 | clampByte((luma + green) >> 8) << 8
        | clampByte((luma + blue) >> 8);
}

// Pixels from first on, one at a time.
void rowTail(const uchar *y, const uchar *u, const uchar *v, quint32 *out, int first, int width, const ZuYuvTerms &terms)
{
    for (int j = first; j < width; ++j) {
        const int uu = u[j / 2];
        const int vv = v[j / 2];
        out[j] = pixel(298 * y[j], 409 * vv + terms.red, -100 * uu - 208 * vv + terms.green, 516 * uu + terms.blue);
    }
}

#ifdef ZU_YUV_AVX2
// Eight pixels a step in 32-bit lanes. Each lane holds its pixel's chroma pair as 16-bit (V, U), and
// _mm256_madd_epi16 against the pairs (409, 0), (-208, -100) and (0, 516) gives the three chroma terms.
// The saturating packs to 16 and then 8 bits are the clamp to 0..255, exactly, since the shifted sums
// fit 16 bits for any terms of less than 2^22 in size. Returns the pixels done.
__attribute__((target("avx2"))) int rowAvx2(
    const uchar *y, const uchar *u, const uchar *v, quint32 *out, int width, const ZuYuvTerms &terms)
{
    const __m256i luma298 = _mm256_set1_epi32(298);
    const __m256i factors[3] = { _mm256_set1_epi32(409),
        _mm256_set1_epi32(int(quint32(quint16(-208)) | quint32(quint16(-100)) << 16)), _mm256_set1_epi32(516 << 16) };
    const __m256i constants[3]
        = { _mm256_set1_epi32(terms.red), _mm256_set1_epi32(terms.green), _mm256_set1_epi32(terms.blue) };
    const __m256i alpha = _mm256_set1_epi32(255);
    // Per 128-bit lane the packs leave B0..3 G0..3 R0..3 A0..3; this puts each pixel's four together.
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
        13, 2, 6, 10, 14, 3, 7, 11, 15);
    int j = 0;
    for (; j + 8 <= width; j += 8) {
        const __m256i luma
            = _mm256_madd_epi16(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(y + j))), luma298);
        quint32 u4;
        quint32 v4;
        std::memcpy(&u4, u + j / 2, 4);
        std::memcpy(&v4, v + j / 2, 4);
        const __m128i pairs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v4)), _mm_cvtsi32_si128(int(u4)));
        const __m256i chroma = _mm256_cvtepu8_epi16(_mm_unpacklo_epi16(pairs, pairs)); // each pair twice
        __m256i channel[3];
        for (int c = 0; c < 3; ++c) {
            const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(chroma, factors[c]), constants[c]);
            channel[c] = _mm256_srai_epi32(_mm256_add_epi32(sum, luma), 8);
        }
        const __m256i bytes = _mm256_packus_epi16(
            _mm256_packs_epi32(channel[2], channel[1]), _mm256_packs_epi32(channel[0], alpha));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + j), _mm256_shuffle_epi8(bytes, order));
    }
    return j;
}
#endif

} // namespace

void zuYuvRowToRgb32(
    const uchar *y, const uchar *u, const uchar *v, quint32 *out, int width, const ZuYuvTerms &terms)
{
    int done = 0;
#ifdef ZU_YUV_AVX2
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2)
        done = rowAvx2(y, u, v, out, width, terms);
#endif
    rowTail(y, u, v, out, done, width, terms);
}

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
// Sixteen pixels a step in 16-bit lanes, the chroma terms worked out once for both rows of a pair.
// With C a channel's chroma term (32 bits) split as C = 256 Ch + Cl, 0 <= Cl < 256:
//   (298 Y + C) >> 8 = Y + Ch + ((42 Y + Cl) >> 8),
// exact, and every part fits 16 bits (42 Y + Cl <= 10965; |Ch| < 2^15 for terms below 2^22). The
// saturating pack to bytes is the clamp to 0..255.
//
// Lanes hold pixels 0-3 and 8-11, then 4-7 and 12-15, so that the byte interleave at the end leaves
// pixels 0-7 in one register and 8-15 in the other, in order.
struct ChromaTerms
{
    __m256i redHigh, greenHigh, blueHigh; // Ch per pixel
    __m256i redLow, greenLow, blueLow;    // Cl
};

struct ChromaFactors
{
    // madd against the (V, U) pairs: (409, 0), (-208, -100), (0, 516); then the constant terms.
    __m256i red, green, blue;
    __m256i redTerm, greenTerm, blueTerm;
};

__attribute__((target("avx2"))) inline void splitTerm(__m256i sum, __m256i *high, __m256i *low)
{
    // Each 32-bit lane's low half twice: one chroma sample serves two pixels.
    const __m256i twice = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4,
        5, 8, 9, 8, 9, 12, 13, 12, 13);
    *high = _mm256_shuffle_epi8(_mm256_srai_epi32(sum, 8), twice);
    *low = _mm256_shuffle_epi8(_mm256_and_si256(sum, _mm256_set1_epi32(0xFF)), twice);
}

__attribute__((target("avx2"))) inline ChromaTerms chromaAvx2(const uchar *u, const uchar *v, const ChromaFactors &f)
{
    const __m128i pairs8 = _mm_unpacklo_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(v)), _mm_loadl_epi64(reinterpret_cast<const __m128i *>(u)));
    // (V, U) of samples 0, 1, 4, 5 | 2, 3, 6, 7 in 32-bit lanes.
    const __m256i pairs = _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(pairs8), _MM_SHUFFLE(3, 1, 2, 0));
    ChromaTerms terms;
    splitTerm(_mm256_add_epi32(_mm256_madd_epi16(pairs, f.red), f.redTerm), &terms.redHigh, &terms.redLow);
    splitTerm(_mm256_add_epi32(_mm256_madd_epi16(pairs, f.green), f.greenTerm), &terms.greenHigh, &terms.greenLow);
    splitTerm(_mm256_add_epi32(_mm256_madd_epi16(pairs, f.blue), f.blueTerm), &terms.blueHigh, &terms.blueLow);
    return terms;
}

__attribute__((target("avx2"))) inline __m256i channelAvx2(__m256i luma, __m256i luma42, __m256i high, __m256i low)
{
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(luma42, low), 8), luma), high);
}

__attribute__((target("avx2"))) inline void lumaAvx2(const uchar *y, const ChromaTerms &t, quint32 *out)
{
    const __m256i luma
        = _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(y))),
            _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i luma42 = _mm256_mullo_epi16(luma, _mm256_set1_epi16(42));
    const __m256i red = channelAvx2(luma, luma42, t.redHigh, t.redLow);
    const __m256i green = channelAvx2(luma, luma42, t.greenHigh, t.greenLow);
    const __m256i blue = channelAvx2(luma, luma42, t.blueHigh, t.blueLow);
    // B and R bytes, G and A bytes; interleaved to B G R A per pixel.
    const __m256i blueRed = _mm256_packus_epi16(blue, red);
    const __m256i greenAlpha = _mm256_packus_epi16(green, _mm256_set1_epi16(255));
    const __m256i blueGreen = _mm256_unpacklo_epi8(blueRed, greenAlpha);
    const __m256i redAlpha = _mm256_unpackhi_epi8(blueRed, greenAlpha);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_unpacklo_epi16(blueGreen, redAlpha));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 8), _mm256_unpackhi_epi16(blueGreen, redAlpha));
}

// One row, or two sharing their chroma when y1 is set. Returns the pixels done in each.
__attribute__((target("avx2"))) int rowsAvx2(const uchar *y0, const uchar *y1, const uchar *u, const uchar *v,
    quint32 *out0, quint32 *out1, int width, const ZuYuvTerms &terms)
{
    const ChromaFactors factors { _mm256_set1_epi32(409),
        _mm256_set1_epi32(int(quint32(quint16(-208)) | quint32(quint16(-100)) << 16)), _mm256_set1_epi32(516 << 16),
        _mm256_set1_epi32(terms.red), _mm256_set1_epi32(terms.green), _mm256_set1_epi32(terms.blue) };
    int j = 0;
    if (y1) {
        for (; j + 16 <= width; j += 16) {
            const ChromaTerms chroma = chromaAvx2(u + j / 2, v + j / 2, factors);
            lumaAvx2(y0 + j, chroma, out0 + j);
            lumaAvx2(y1 + j, chroma, out1 + j);
        }
    } else {
        for (; j + 16 <= width; j += 16)
            lumaAvx2(y0 + j, chromaAvx2(u + j / 2, v + j / 2, factors), out0 + j);
    }
    return j;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

namespace {

// One row, or two sharing their chroma when y1 is set.
void rows(const uchar *y0, const uchar *y1, const uchar *u, const uchar *v, quint32 *out0, quint32 *out1, int width,
    const ZuYuvTerms &terms)
{
    int done = 0;
#ifdef ZU_YUV_AVX2
    if (hasAvx2())
        done = rowsAvx2(y0, y1, u, v, out0, out1, width, terms);
#endif
    rowTail(y0, u, v, out0, done, width, terms);
    if (y1)
        rowTail(y1, u, v, out1, done, width, terms);
}

} // namespace

void zuYuvRowToRgb32(
    const uchar *y, const uchar *u, const uchar *v, quint32 *out, int width, const ZuYuvTerms &terms)
{
    rows(y, nullptr, u, v, out, nullptr, width, terms);
}

void zuYuvRowPairToRgb32(const uchar *y0, const uchar *y1, const uchar *u, const uchar *v, quint32 *out0,
    quint32 *out1, int width, const ZuYuvTerms &terms)
{
    rows(y0, y1, u, v, out0, out1, width, terms);
}

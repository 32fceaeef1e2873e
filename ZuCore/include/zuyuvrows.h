#pragma once

// One row of an I420 picture to 32-bit RGB with the fixed-point formula
//   R = (298 Y + 409 V + red) >> 8, G = (298 Y - 100 U - 208 V + green) >> 8, B = (298 Y + 516 U + blue) >> 8,
// each clamped to 0..255, alpha 255. The constant terms carry the chroma offset, any black-level offset
// and the rounding, so the meeting's form (no black level) and the limited-range form differ only in
// them. Pixel j takes chroma sample j / 2; an odd width reads sample width / 2 for its last pixel.

#include "zucore_global.h"

#include <QtGlobal>

// Each term below 2^22 in size.
struct ZuYuvTerms
{
    int red;
    int green;
    int blue;
};

// out receives width pixels as 0xAARRGGBB words (QImage::Format_RGB32). Any thread.
ZUCORE_EXPORT void zuYuvRowToRgb32(
    const uchar *y, const uchar *u, const uchar *v, quint32 *out, int width, const ZuYuvTerms &terms);
// Two luma rows that share one chroma row (rows 2k and 2k + 1 of I420), the chroma terms worked out once.
ZUCORE_EXPORT void zuYuvRowPairToRgb32(const uchar *y0, const uchar *y1, const uchar *u, const uchar *v, quint32 *out0,
    quint32 *out1, int width, const ZuYuvTerms &terms);

#pragma once
// The colour bars that bin/peers/colourbars shows: eight vertical bars of equal width over the whole
// screen, left to right, as 0xRRGGBB. Bar i covers the columns [i x width / 8, (i + 1) x width / 8).
#include <QtGlobal>

namespace colourbars {
constexpr quint32 kBars[8] = { 0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000 };
inline int barAt(int x, int width) { return int(qint64(x) * 8 / width); }
} // namespace colourbars

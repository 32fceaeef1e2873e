// Records replies of the snapshot service, as a member joining late loads them: a gzip stream holding
// {"code", "data": [{"brushstr": record text}], "newuuid"}, inflated, parsed, its strokes redrawn and
// its pictures added (each picture's download taken as done, without a file). The first byte chooses:
//   bit 0   0: the rest is the plain reply, gzip-compressed here; 1: the rest is the body as it came
//   bit 1   the board is in vertical mode (every stroke is drawn, whatever its page)
#include "boardfuzz.h"

#include <zlib.h>

namespace {

QByteArray gzipOf(const std::string &plain)
{
    z_stream stream {};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int answer = deflate(&stream, Z_FINISH);
    out.resize(answer == Z_STREAM_END ? int(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return boardfuzz::runInput(data, size, [](uint8_t choice, const std::string &rest) {
        const QByteArray body = (choice & 1) ? QByteArray::fromStdString(rest) : gzipOf(rest);
        ZuBroadBrushObject *board = boardfuzz::board();
        BoardFuzzAccess::setVertical(board, choice & 2);
        BoardFuzzAccess::loadRecords(board, body);
        BoardFuzzAccess::finishDownloads(board);
    });
}

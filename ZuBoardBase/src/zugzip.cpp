#include "zugzip.h"

#include <zlib.h>

namespace {
constexpr int kChunkBytes = 32768;
}

bool gzipDecompress(const QByteArray &input, QByteArray &output, qint64 maxOutputBytes)
{
    output.clear();
    if (maxOutputBytes < 0)
        return false;
    if (input.isEmpty())
        return true;
    z_stream stream {};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return false;
    char buffer[kChunkBytes];
    int answer = Z_OK;
    int offset = 0;
    while (offset < input.size() && answer != Z_STREAM_END) {
        const int piece = qMin(kChunkBytes, input.size() - offset);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData() + offset));
        stream.avail_in = uInt(piece);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = kChunkBytes;
            answer = inflate(&stream, Z_NO_FLUSH);
            if (answer == Z_STREAM_ERROR || answer == Z_NEED_DICT || answer == Z_DATA_ERROR || answer == Z_MEM_ERROR) {
                inflateEnd(&stream);
                return false;
            }
            const int produced = kChunkBytes - int(stream.avail_out);
            if (output.size() + qint64(produced) > maxOutputBytes) {
                inflateEnd(&stream); // a bomb: a few KiB that would inflate past the cap
                return false;
            }
            output.append(buffer, produced);
            // Z_BUF_ERROR: no progress possible with this piece; the next piece goes on.
        } while (stream.avail_out == 0 && answer != Z_STREAM_END);
        offset += piece - int(stream.avail_in);
        if (stream.avail_in != 0 && answer != Z_STREAM_END)
            break; // cannot happen with avail_out left over; guards against a loop without progress
    }
    inflateEnd(&stream);
    return answer == Z_STREAM_END;
}

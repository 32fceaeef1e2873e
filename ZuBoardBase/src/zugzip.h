#pragma once

#include "zuboardbase_global.h"

#include <QByteArray>

// Inflates one gzip member (window bits 31). True only when the stream ended; output keeps what was
// produced before an error. An empty input is a success with an empty output. Bytes after the member
// are ignored. With maxOutputBytes (>= 0), a stream that would inflate past it is a failure; output
// then keeps at most that many bytes.
ZUBOARDBASE_EXPORT bool gzipDecompress(const QByteArray &input, QByteArray &output, qint64 maxOutputBytes = -1);

#pragma once

#include "zuboardbase_global.h"

#include <QByteArray>

// Inflates one gzip member (window bits 31). True only when the stream ended; output keeps what was
// produced before an error. An empty input is a success with an empty output. Bytes after the member
// are ignored. A stream that would inflate past maxOutputBytes is a failure (a few KiB from outside can
// inflate to gigabytes), and output then keeps at most that many bytes; a negative bound refuses all input.
ZUBOARDBASE_EXPORT bool gzipDecompress(const QByteArray &input, QByteArray &output, qint64 maxOutputBytes);

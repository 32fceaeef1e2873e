#pragma once

#include "zuboardbase_global.h"

#include <QByteArray>

// Inflates one gzip member (window bits 31). True only when the stream ended; output keeps what was
// produced before an error. An empty input is a success with an empty output. Bytes after the member
// are ignored.
ZUBOARDBASE_EXPORT bool gzipDecompress(const QByteArray &input, QByteArray &output);

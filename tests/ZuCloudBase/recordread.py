#!/usr/bin/python3
"""Reads one transfer record file with struct alone and prints its fields as JSON.

Usage: recordread.py download|upload|history PATH
A text is a big-endian u32 byte count (0xFFFFFFFF: null) and UTF-16BE bytes; integers are
big-endian. Exits 1 when the file is short or has bytes left over.
"""

import json
import struct
import sys

LAYOUTS = {
    "download": [("fileId", "s"), ("fileName", "s"), ("filePath", "s"), ("fileMd5", "s"), ("fileUrl", "s"),
                 ("totalSize", "q"), ("receivedSize", "q"), ("blockSize", "i")],
    "history": [("type", "i"), ("fileName", "s"), ("fileMd5", "s"), ("filePath", "s"), ("fileSizeStr", "s"),
                ("fileTime", "s")],
    "upload": [("fileName", "s"), ("fileMd5", "s"), ("filePath", "s"), ("uploadId", "s"), ("fileUrl", "s"),
               ("totalSize", "q"), ("uploadedSize", "q"), ("blockSize", "i"), ("partNumber", "i"),
               ("createTime", "q"), ("step", "i"), ("folderId", "s")],
}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read()
    pos, fields = 0, {}
    for name, code in LAYOUTS[kind]:
        if code == "s":
            (count,) = struct.unpack_from(">I", data, pos)
            pos += 4
            if count == 0xFFFFFFFF:
                fields[name] = None
                continue
            fields[name] = data[pos:pos + count].decode("utf-16-be")
            if len(data) < pos + count:
                sys.exit(1)
            pos += count
        else:
            fmt = ">" + code
            (fields[name],) = struct.unpack_from(fmt, data, pos)
            pos += struct.calcsize(fmt)
    if pos != len(data):
        sys.exit(1)
    print(json.dumps(fields, ensure_ascii=False))


main()

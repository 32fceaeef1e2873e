#!/usr/bin/python3
"""Compares two 8-bit RGB or RGBA PNG files with the standard library only (zlib and the PNG filters).

comparepng.py A B [x y w h]  prints "identical", or "psnr <dB>" over the RGB channels, or "size WxH WxH"
when the pictures (or the areas) differ in size. An area is taken from each picture at the same place.
Exit code 0 when it could compare, 2 when a file is no PNG this reader understands."""
import struct
import sys
import zlib
import math


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, idat, ihdr = 8, bytearray(), None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = ihdr
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unsupported PNG form")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(bytes(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line) if bpp == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return width, height, rows


def main():
    try:
        wa, ha, a = read_png(sys.argv[1])
        wb, hb, b = read_png(sys.argv[2])
    except (ValueError, OSError, zlib.error) as e:
        print("error", e)
        return 2
    if len(sys.argv) == 7:
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        if x + w > min(wa, wb) or y + h > min(ha, hb):
            print("size outside")
            return 0
        a = [r[x * 3:(x + w) * 3] for r in a[y:y + h]]
        b = [r[x * 3:(x + w) * 3] for r in b[y:y + h]]
        wa = wb = w
        ha = hb = h
    if (wa, ha) != (wb, hb):
        print("size %dx%d %dx%d" % (wa, ha, wb, hb))
        return 0
    if a == b:
        print("identical")
        return 0
    se = 0
    for ra, rb in zip(a, b):
        se += sum((p - q) * (p - q) for p, q in zip(ra, rb))
    mse = se / (wa * ha * 3)
    print("psnr %.2f" % (10 * math.log10(255 * 255 / mse)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

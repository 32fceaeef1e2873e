#!/usr/bin/python3
"""Writes the PDF fixtures of the document window tests with the standard library only.

makepdf.py pages OUT   an A4 document of that many pages: a page number, a line of text and filled
                        shapes whose colours and places change with the page (0 pages: an empty page tree)
makepdf.py cut IN OUT  the first half of IN's bytes
makepdf.py page W H OUT  one page of W x H points (PDF allows up to 14400 a side)

Page objects come first and the page tree, catalogue, cross-reference table and trailer last, so a copy
cut in half has lost every way to its pages."""
import sys


def content(n):
    r, g, b = (n * 37 % 255) / 255, (n * 91 % 255) / 255, (n * 53 % 255) / 255
    y = 520 + (n * 13) % 200
    ops = [
        "%.3f %.3f %.3f rg 60 %d 200 120 re f" % (r, g, b, y),
        "%.3f %.3f %.3f rg 320 %d 180 90 re f" % (b, r, g, 760 - y),
        "0 0 0 RG 4 w 60 120 m 535 200 l S",
        "BT /F1 48 Tf 0 0 0 rg 72 760 Td (Page %d) Tj ET" % n,
        "BT /F1 14 Tf 0.2 0.2 0.2 rg 72 300 Td (Lesson notes, page %d of the fixture document.) Tj ET" % n,
    ]
    return "\n".join(ops).encode("latin-1")


def write(pages, out, box=(595, 842)):
    objects = {}
    font = 3
    objects[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    kids = []
    num = 4
    for n in range(1, pages + 1):
        data = content(n)
        objects[num] = b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"
        objects[num + 1] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] " % box
                            + b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % num)
        kids.append(num + 1)
        num += 2
    objects[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), pages)
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    order = [font] + list(range(4, num)) + [2, 1]
    body = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for o in order:
        offsets[o] = len(body)
        body += b"%d 0 obj\n" % o + objects[o] + b"\nendobj\n"
    xref = len(body)
    count = max(order) + 1
    body += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for o in range(1, count):
        body += b"%010d 00000 n \n" % offsets[o]
    body += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (count, xref)
    with open(out, "wb") as f:
        f.write(body)


def main():
    if sys.argv[1] == "page":
        write(1, sys.argv[4], (int(sys.argv[2]), int(sys.argv[3])))
        return
    if sys.argv[1] == "cut":
        data = open(sys.argv[2], "rb").read()
        with open(sys.argv[3], "wb") as f:
            f.write(data[: len(data) // 2])
    else:
        write(int(sys.argv[1]), sys.argv[2])


if __name__ == "__main__":
    main()

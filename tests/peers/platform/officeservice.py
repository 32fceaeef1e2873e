"""The office-document service of the platform stand-in: routes under "/oss/" on the "zu-domain" port,
no "/gateway" and no token.

  POST /oss/osstest       multipart form data with exactly the text parts "inUrl" then "md5": data is a
                          new id "office-N"; other bodies give code 400 with a message.
  POST /oss/zuoffice      {"name": id}: data is the preview address "http://<host>/oss/preview.html?name=id"
                          on this port; a name that was never handed out gives code 500 "no such file".
  POST /oss/wordChangePdf {"url"}: a url whose path ends in ".doc" or ".docx" gives the address of the
                          served PDF "http://<host>/oss/files/converted.pdf"; others code 500.
  GET  /oss/files/NAME    a served fixture: "converted.pdf" (a one-page PDF), "pages.pdf?n=N" (N blank
                          pages, 5 by default, at most 50), "picture.png"; "big.pdf"
                          with the query "mib=N" is N MiB of PDF header and padding; "tofile.pdf"
                          redirects to file:///etc/hostname, "toforeign.pdf" to a foreign host, "hop.pdf"
                          to "converted.pdf" on this port.
  GET  /oss/preview.html  the test preview page (officepreview.html beside this file).
  {"cmd": "previewQuery", "query": Q}  Q (for example "&reports=0,10,1,1,1,1,1,m1") ends every preview
                          address handed out from then on.
The generic knobs ("codes", "body", "delayMs", "close", "status") apply to these paths as to any other.
"""

import email.parser
import email.policy
import itertools
import json
import os
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ids = {}                     # id -> inUrl
next_id = itertools.count(1)
preview_extra = {"query": ""}  # appended to every preview address ({"cmd": "previewQuery", "query": Q})

PDF = (b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
       b"2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
       b"3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
       b"trailer<</Root 1 0 R>>\n%%EOF\n")
PNG = bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                    "0000000d49444154789c6360f8cfc0f01f0005000201e5275ee60000000049454e44ae426082")


def envelope(data=None, code=200, msg=""):
    return {"code": code, "msg": msg, "data": data if data is not None else ""}


def form_parts(content_type, body):
    """[(name, part content type, text)] of a multipart/form-data body, in order; None when it is not one."""
    if not content_type.startswith("multipart/form-data"):
        return None
    raw = ("Content-Type: %s\r\n\r\n" % content_type).encode() + body
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(raw)
    if not message.is_multipart():
        return None
    parts = []
    for part in message.iter_parts():
        parts.append((part.get_param("name", header="content-disposition"), part.get_content_type(),
                      part.get_payload(decode=True).decode("utf-8", "replace")))
    return parts


def op_upload(content_type, body, ctx):
    parts = form_parts(content_type, body)
    if parts is None or [p[0] for p in parts] != ["inUrl", "md5"] or any(p[1] != "text/plain" for p in parts):
        return envelope(code=400, msg="expected the text parts inUrl and md5")
    new_id = "office-%d" % next(next_id)
    ids[new_id] = parts[0][2]
    return envelope(new_id)


def op_preview(body, ctx):
    name = body.get("name") if isinstance(body, dict) else None
    if name not in ids:
        return envelope(code=500, msg="no such file")
    return envelope("http://%s/oss/preview.html?name=%s%s" % (ctx["origin"], urllib.parse.quote(name),
                                                             preview_extra["query"]))


def op_convert(body, ctx):
    url = body.get("url") if isinstance(body, dict) else None
    path = urllib.parse.urlsplit(url).path.lower() if isinstance(url, str) else ""
    if not path.endswith((".doc", ".docx")):
        return envelope(code=500, msg="not a word document")
    return envelope("http://%s/oss/files/converted.pdf" % ctx["origin"])


def pages_pdf(count):
    """A PDF of count blank 600 x 800 pages."""
    kids = " ".join("%d 0 R" % (3 + i) for i in range(count))
    out = b"%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    out += ("2 0 obj<</Type/Pages/Kids[%s]/Count %d>>endobj\n" % (kids, count)).encode("ascii")
    for i in range(count):
        out += ("%d 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 600 800]>>endobj\n" % (3 + i)).encode("ascii")
    return out + b"trailer<</Root 1 0 R>>\n%%EOF\n"


def file_reply(name, query, ctx):
    """(status, content type, bytes[, headers]) of a served file."""
    if name == "pages.pdf":
        return 200, "application/pdf", pages_pdf(max(1, min(50, int(query.get("n", ["5"])[0]))))
    if name == "converted.pdf":
        return 200, "application/pdf", PDF
    if name == "picture.png":
        return 200, "image/png", PNG
    if name == "big.pdf":
        size = int(query.get("mib", ["1"])[0]) * 1024 * 1024
        return 200, "application/pdf", PDF + bytes(max(0, size - len(PDF)))
    redirects = {"tofile.pdf": "file:///etc/hostname", "toforeign.pdf": "http://foreign.invalid/x.pdf",
                 "hop.pdf": "http://%s/oss/files/converted.pdf" % ctx["origin"]}
    if name in redirects:
        return 302, "text/plain", b"", {"Location": redirects[name]}
    return 404, "text/plain", b"no such file"


def reply(method, path, query, body_bytes, ctx):
    """(status, content type, bytes[, extra headers]) of an office route; None for an unknown path."""
    content_type = ctx["headers"].get("Content-Type", "")
    if method == "POST" and path == "/oss/osstest":
        return 200, "application/json", json.dumps(op_upload(content_type, body_bytes, ctx)).encode()
    if method == "POST" and path in ("/oss/zuoffice", "/oss/wordChangePdf"):
        try:
            body = json.loads(body_bytes.decode("utf-8") or "{}")
        except ValueError:
            body = None
        op = op_preview if path == "/oss/zuoffice" else op_convert
        return 200, "application/json", json.dumps(op(body, ctx)).encode()
    if method == "GET" and path.startswith("/oss/files/"):
        return file_reply(path[len("/oss/files/"):], query, ctx)
    if method == "GET" and path == "/oss/preview.html":
        with open(os.path.join(HERE, "officepreview.html"), "rb") as page:
            return 200, "text/html; charset=utf-8", page.read()
    return None

"""The quiz's class-record routes of the platform stand-in, under "/gateway":

  POST .../basic/oss/osssimple/display (multipart, a part "files"; a query "?convertType=1" accepted):
       stores each file and answers {"code": 200, "data": [address, ...]}, the addresses served by
       GET /quizfiles/<n>/<file name> on the same port.
  POST .../basic/deliverClass/add/point/info (multipart "accUrl", "courseSectionId", "teaId", "type"):
       {"code": 200, "data": {"pointId": "point-<n>"}}; a missing part gives 400.
  POST .../basic/deliverClass/add/question/info (a JSON array): journaled; {"code": 200, "data": null};
       anything but an array gives 400.
Each is reported as {"event": "quizUpload" | "pointRecord" | "questionRecord", ...} beside the request
event (which carries the headers). The header "access_token" must be non-empty (else 401); the knob
"issuedToken": true asks for a token the stand-in issued. Failures (500, a non-JSON body, an empty
"data", a stall) are the generic knobs "status"/"failTimes", "body", "json" and "delayMs".
"""

import itertools
import threading

UPLOAD = "/basic/oss/osssimple/display"
POINT = "/basic/deliverClass/add/point/info"
QUESTION = "/basic/deliverClass/add/question/info"
PATHS = (UPLOAD, POINT, QUESTION)
FILES_PREFIX = "/quizfiles/"

_lock = threading.Lock()
_files = {}
_next_file = itertools.count(1)
_next_point = itertools.count(1)


def token_ok(headers, knobs, issued_tokens):
    token = headers.get("access_token") or ""
    if knobs.get("issuedToken"):
        return token in issued_tokens
    return token != ""


def reply(method, rest, raw, ctx, parse_multipart, issued_tokens, emit):
    """The envelope of a quiz route (rest is the path below the prefix); None for another path."""
    if method != "POST" or rest not in PATHS:
        return None
    if not token_ok(ctx["headers"], ctx["knobs"], issued_tokens):
        return {"code": 401, "msg": "token invalid", "errorMsg": "token invalid"}
    if rest == QUESTION:
        import json
        try:
            records = json.loads(raw.decode("utf-8"))
        except ValueError:
            records = None
        if not isinstance(records, list):
            return {"code": 400, "msg": "body is no JSON array", "errorMsg": "body is no JSON array"}
        emit({"event": "questionRecord", "records": records})
        return {"code": 200, "msg": "", "errorMsg": "", "data": None}
    form = parse_multipart(ctx["headers"].get("Content-Type", ""), raw)
    parts = {p["name"]: p for p in form["parts"]}
    if rest == UPLOAD:
        import base64
        files = [p for p in form["parts"] if p["name"] == "files"]
        if not form["wellFormed"] or not files:
            return {"code": 400, "msg": "no files", "errorMsg": "no files"}
        addresses = []
        for part in files:
            with _lock:
                key = "%d/%s" % (next(_next_file), part["filename"] or "file")
                _files[key] = base64.b64decode(part["body"])
            addresses.append("http://%s%s%s" % (ctx["origin"], FILES_PREFIX, key))
            emit({"event": "quizUpload", "filename": part["filename"], "headers": part["headers"],
                  "address": addresses[-1], "bytes": len(_files[key])})
        return {"code": 200, "msg": "", "errorMsg": "", "data": addresses}
    import base64
    names = ("accUrl", "courseSectionId", "teaId", "type")
    if any(name not in parts for name in names):
        return {"code": 400, "msg": "missing part", "errorMsg": "missing part"}
    point_id = "point-%d" % next(_next_point)
    record = {name: base64.b64decode(parts[name]["body"]).decode("utf-8", "replace") for name in names}
    emit({"event": "pointRecord", "record": record, "pointId": point_id})
    return {"code": 200, "msg": "", "errorMsg": "", "data": {"pointId": point_id}}


def file_reply(path):
    """(status, content type, bytes) of a stored file, or None."""
    if not path.startswith(FILES_PREFIX):
        return None
    with _lock:
        data = _files.get(path[len(FILES_PREFIX):])
    if data is None:
        return 404, "text/plain", b""
    return 200, "image/png" if path.endswith(".png") else "application/octet-stream", data

"""The board snapshot service's routes, shared by the HTTP peer and the platform stand-in: POST
"/snapshots/newadd", "/snapshots/newdelete", "/snapshots/newselectpage" and "/snapshots/selectzippage"
(records kept per room, board, page and id, in the order written; a record re-added moves to the end)."""

import json
import zlib


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=True)


SNAPSHOT_PATHS = ("/snapshots/newadd", "/snapshots/newdelete", "/snapshots/newselectpage",
                  "/snapshots/selectzippage")
shots = []  # {"roomid", "officeid", "page", "id", "uuid", "brushstr"}, oldest first; guarded by lock


def in_scope(shot, query):
    if shot["roomid"] != query.get("roomid", "") or shot["officeid"] != query.get("officeid", ""):
        return False
    return "page" not in query or shot["page"] == int(query["page"])


def padded_gzip(text, pad, level):
    """The gzip form of the JSON object text with a "pad" of that many spaces put in front, compressed
    piece by piece: tens of MiB in one piece take seconds on a loaded machine."""
    stream = zlib.compressobj(level, zlib.DEFLATED, 31)
    out = []
    if pad:
        out.append(stream.compress(b'{"pad":"'))
        piece = b" " * (1 << 20)
        for start in range(0, pad, len(piece)):
            out.append(stream.compress(piece[:min(len(piece), pad - start)]))
        text = b'",' + text[1:]
    out.append(stream.compress(text))
    out.append(stream.flush())
    return b"".join(out)


def snapshot_reply(path, query, path_knobs):
    """The reply text or bytes of a snapshot request; runs under lock."""
    if path == "/snapshots/newadd":
        for shot in query.get("shot", []):
            entry = {"roomid": shot.get("roomid", ""), "officeid": shot.get("officeid", ""),
                     "page": int(shot.get("page", 0)), "id": shot.get("id", ""), "uuid": shot.get("uuid", ""),
                     "brushstr": shot.get("brushstr", "")}
            shots[:] = [s for s in shots if not (s["id"] == entry["id"] and s["roomid"] == entry["roomid"])]
            shots.append(entry)
        return compact({"code": 0})
    if path == "/snapshots/newdelete":
        room = query.get("roomid", "")
        if "id" in query:
            ids = set(json.loads(query["id"]))
            shots[:] = [s for s in shots if not (s["roomid"] == room and s["id"] in ids)]
        else:
            board = query.get("officeid", "")
            shots[:] = [s for s in shots if not (s["roomid"] == room and s["officeid"] == board)]
        return compact({"code": 0})
    if path == "/snapshots/newselectpage":
        pages = sorted({s["page"] for s in shots if in_scope(s, {k: v for k, v in query.items() if k != "page"})})
        return compact({"code": 0, "data": [str(p) for p in pages]})
    scope = [s for s in shots if in_scope(s, query)]
    newuuid = scope[-1]["uuid"] if scope else ""
    if "uuidone" in query:
        uuids = [s["uuid"] for s in scope]
        start = uuids.index(query["uuidone"]) + 1 if query["uuidone"] in uuids else 0
        end = uuids.index(query["uuidtwo"]) if query.get("uuidtwo") in uuids else len(scope)
        scope = scope[start:end]
    reply = {"code": int(path_knobs.get("code", 0)), "data": [{"brushstr": s["brushstr"]} for s in scope],
             "newuuid": newuuid}
    text = compact(reply).encode("utf-8")
    data = padded_gzip(text, int(path_knobs.get("padBytes", 0)), int(path_knobs.get("gzipLevel", 9)))
    if path_knobs.get("truncateGzip"):
        data = data[:-8]
    return data

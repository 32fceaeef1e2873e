#!/usr/bin/python3
"""Cloud-disk API stand-in: the platform's "/basic/uploader/..." operations under "/gateway".

Written from the wire format alone (standard library only); it shares no code with the client.
Listens on 127.0.0.1 port 0 and prints the port it got as its first line. Holds the user's disk in
memory: folders, files and shares received from other users. Times go out as local
"yyyy-MM-dd hh:mm:ss"; the quota is 53687091200 bytes; a name that a sibling already has is
refused with code 2004.

Control, one JSON object per line on standard input; each is answered with {"event": "ack"}.
The first two are the control lines of tests/peers/httppeer, so HttpPeerProcess drives this peer:
  {"cmd": "set", "path": P, knob: value, ...}  knobs of path P (full path, "/gateway/..."):
      "status"     HTTP status of the reply (default 200)
      "body"       reply body text, sent as it is (odd replies)
      "json"       reply body as a JSON value (compact)
      "delayMs"    wait this long before replying
      "failTimes"  answer the next N requests with "failStatus" (default 500) and an empty body
      "close"      true: close the connection without any reply
      "bodyBytes"  the reply padded with spaces to this many bytes
      "dripMs"     send the body one byte at a time, this long apart
      "endless"    true: the reply, then zeros without end (no Content-Length) until the client hangs up
      "hold"       hold the next N answers of P until {"cmd": "release", "path": P}; with
                   "holdSkip" K the first K answers go first
    knobs of the download path (with its "?id=", else the bare path):
      "fault"      "full200" (200 and the whole file in place of 206), "short" (a 206 that
                   leaves out "shortBy" bytes, default 1000) or "reset" (the 206 headers and
                   "resetAfter" bytes, then a TCP reset); for the next "faultTimes" answers (1)
      "slowBody"   send bodies in 64 KiB pieces 2 ms apart (so a kill lands inside a body)
      "bodyBytes", "dripMs", "endless"  as above, for a 206 with its Content-Range: the range padded
                   with zeros to that length, dripped, or followed by zeros without end
  {"cmd": "reset"}                              forget every knob
  {"cmd": "release", "path": P}                 lets the held answers of P go
  {"cmd": "seed", "folders": [...], "files": [...], "shares": [...], "friends": [...],
   "sharePersons": [...]}
      replaces the disk; records use the platform's own field names (below), missing ones defaulted.
      A file's bytes: "contentSeed" (int: totalSize bytes of a fixed pattern, see pattern_block) or
      "contentText"; its "identifier" defaults to their MD5.
Every request is reported on standard output as
  {"event": "request", "method": M, "path": P, "contentType": T, "headers": [[name, value], ...],
   "body": B, "connection": C}
with the headers in the order they arrived and C the number of the TCP connection it came on. A
multipart body is reported as "form": {field: text, "file": {"filename", "contentType", "size",
"md5"}} with an empty "body". Closing standard input ends the peer.

Download: GET "/gateway/basic/uploader/download?id=" with "Range: bytes=a-b" answers 206 with
"Content-Range: bytes a-b/total"; without Range, 200 and the whole file.
Multipart upload under "/gateway/basic/oss/": "get/has/upload" {"md5"} answers "uploadFlag" "0"
(a file with that identifier exists; "url"), "1" ("uploadId" and "list" of the parts held, 1..n) or
"2"; "init/uploadId/oss" gives a new id; "continue/upload/oss" stores one part from its four form
fields; "merge/oss" joins the parts (checking size and MD5) or takes the held file, and adds the
file to the tree; "/gateway/BaseDocument/partupload/cancel.do" forgets an upload.

Records:
  folder {"folderId", "folderName", "folderParentidd" ("0": top level), "folderUpdatetime"}
  file   {"fileId", "fileName", "folderId" (its folder, "0": top level), "accLocation", "identifier",
          "totalSize", "updateTime"}
  share  {"shareId" (number), "shareType" ("2": folder, else file), "shareFolderid", "shareFileid",
          "shareFilename", "shareTime", "shareName", "shareFilesize"}
  friend {"id", "name", "username" (phone number), "noteName" (remark)}: "/user/edu/query/friend/list"
  sharePerson {"id", "name", "mobile"}: "/basic/uploader/selectSharePerson", the numbers shared to before

Sharing: "/basic/uploader/shareFile" checks the body's kinds (numbers "loginFlag", "shareForm",
"shareValidity"; text "shareType"; exactly one of the texts "shareFileid"/"shareFolderid", the one
"shareType" names). "shareForm" 0 needs a non-empty "sharePersons" array of texts, which join the
share persons; 1 (private link) needs a "sharePassword" of four characters of [0-9A-Z], 2 (public)
an empty one; a link share answers "data" = the link, "http://<host>/s/<share id>".
"""

import hashlib
import itertools
import json
import os
import socket
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "httppeer"))
from peerbase import Peer, send_endless  # noqa: E402  (the control lines are httppeer's)

PREFIX = "/gateway"
MAX_SIZE = 53687091200
CODE_OK = 200
CODE_DUPLICATE = 2004
CODE_BAD_REQUEST = 400
CODE_NOT_FOUND = 404

peer = Peer(ascii_only=False)
lock, knobs, emit, compact = peer.lock, peer.knobs, peer.emit, peer.compact
disk = {"folders": {}, "files": {}, "shares": {}, "friends": [], "sharePersons": []}
next_id = itertools.count(5001)
next_connection = itertools.count(1)
contents = {}      # fileId -> bytes or ("gen", size, seed)
uploads = {}       # uploadId -> {"md5", "fileName", "parts": {number: bytes}}
holds = {}         # path -> threading.Event of the answers held now
PATTERN_PERIOD = 1048573  # prime: a range taken from the wrong offset never matches
pattern_cache = {}


def now_text():
    return time.strftime("%Y-%m-%d %H:%M:%S", time.localtime())


def new_id():
    return str(next(next_id))


def envelope(data=None, code=CODE_OK, error=""):
    reply = {"code": code, "errorMsg": error}
    if data is not None:
        reply["data"] = data
    return reply


def failure(code, error):
    return envelope(code=code, error=error)


# --- file bytes -----------------------------------------------------------------------------------

def pattern_block(seed):
    """PATTERN_PERIOD bytes: SHA-256 of "seed:i" for i = 0, 1, ... joined; a file of the pattern is
    this block repeated."""
    block = pattern_cache.get(seed)
    if block is None:
        pieces = [hashlib.sha256(b"%d:%d" % (seed, i)).digest() for i in range(PATTERN_PERIOD // 32 + 1)]
        block = b"".join(pieces)[:PATTERN_PERIOD]
        pattern_cache[seed] = block
    return block


def content_size(content):
    return content[1] if isinstance(content, tuple) else len(content)


def content_slice(content, start, end):
    """Bytes [start, end) of a file."""
    if not isinstance(content, tuple):
        return content[start:end]
    block, out, pos = pattern_block(content[2]), [], start
    while pos < end:
        offset = pos % PATTERN_PERIOD
        take = min(end - pos, PATTERN_PERIOD - offset)
        out.append(block[offset:offset + take])
        pos += take
    return b"".join(out)


def content_md5(content):
    digest, size, pos = hashlib.md5(), content_size(content), 0
    while pos < size:
        end = min(size, pos + 4 * 1048576)
        digest.update(content_slice(content, pos, end))
        pos = end
    return digest.hexdigest()


# --- the disk -------------------------------------------------------------------------------------

def seed(command):
    folders, files, shares = {}, {}, {}
    for f in command.get("folders", []):
        record = {"folderId": str(f.get("folderId") or new_id()), "folderName": f.get("folderName", ""),
                  "folderParentidd": str(f.get("folderParentidd", "0")),
                  "folderUpdatetime": f.get("folderUpdatetime", now_text())}
        folders[record["folderId"]] = record
    contents.clear()
    uploads.clear()
    for f in command.get("files", []):
        record = {"fileId": str(f.get("fileId") or new_id()), "fileName": f.get("fileName", ""),
                  "folderId": str(f.get("folderId", "0")), "accLocation": f.get("accLocation", ""),
                  "identifier": f.get("identifier", ""), "totalSize": f.get("totalSize", 0),
                  "updateTime": f.get("updateTime", now_text())}
        content = None
        if "contentSeed" in f:
            content = ("gen", size_value(record["totalSize"]), int(f["contentSeed"]))
        elif "contentText" in f:
            content = f["contentText"].encode("utf-8")
            record["totalSize"] = len(content)
        if content is not None:
            contents[record["fileId"]] = content
            if not record["identifier"]:
                record["identifier"] = content_md5(content)
        files[record["fileId"]] = record
    for s in command.get("shares", []):
        record = dict(s)
        record.setdefault("shareId", int(new_id()))
        record.setdefault("shareTime", now_text())
        shares[int(record["shareId"])] = record
    disk["folders"], disk["files"], disk["shares"] = folders, files, shares
    disk["friends"] = [dict(f) for f in command.get("friends", [])]
    disk["sharePersons"] = [dict(p) for p in command.get("sharePersons", [])]


def folder_exists(folder_id):
    return folder_id == "0" or folder_id in disk["folders"]


def subfolders(parent_id):
    return [f for f in disk["folders"].values() if f["folderParentidd"] == parent_id]


def files_in(folder_id):
    return [f for f in disk["files"].values() if f["folderId"] == folder_id]


def descendants(folder_id):
    found, pending = set(), [folder_id]
    while pending:
        current = pending.pop()
        for sub in subfolders(current):
            if sub["folderId"] not in found:
                found.add(sub["folderId"])
                pending.append(sub["folderId"])
    return found


def nested_folder(folder):
    node = dict(folder)
    node["fileVoList"] = [nested_folder(sub) for sub in subfolders(folder["folderId"])]
    node["fileInfoList"] = [dict(f) for f in files_in(folder["folderId"])]
    return node


def size_value(value):
    try:
        return int(value)
    except (TypeError, ValueError):
        return 0


# --- operations -----------------------------------------------------------------------------------

def op_list(body):
    return envelope({"fileFolder": [nested_folder(f) for f in subfolders("0")],
                     "file": [dict(f) for f in files_in("0")],
                     "shareList": list(disk["shares"].values())})


def op_used(body):
    used = sum(size_value(f["totalSize"]) for f in disk["files"].values())
    return envelope({"usedSize": used, "maxSize": MAX_SIZE})


def op_new_folder(body):
    parent, name = str(body.get("folderParentidd", "")), body.get("folderName", "")
    if not name or not folder_exists(parent):
        return failure(CODE_BAD_REQUEST, "no such folder")
    if any(f["folderName"] == name for f in subfolders(parent)):
        return failure(CODE_DUPLICATE, "folder name exists")
    record = {"folderId": new_id(), "folderName": name, "folderParentidd": parent, "folderUpdatetime": now_text()}
    disk["folders"][record["folderId"]] = record
    return envelope(dict(record))


def op_file_rename(body):
    record = disk["files"].get(str(body.get("id", "")))
    name = body.get("filename", "")
    if record is None or not name:
        return failure(CODE_NOT_FOUND, "no such file")
    if any(f["fileName"] == name and f is not record for f in files_in(record["folderId"])):
        return failure(CODE_DUPLICATE, "file name exists")
    record["fileName"], record["updateTime"] = name, now_text()
    return envelope()


def op_folder_rename(body):
    record = disk["folders"].get(str(body.get("folderId", "")))
    name = body.get("folderName", "")
    if record is None or not name:
        return failure(CODE_NOT_FOUND, "no such folder")
    if any(f["folderName"] == name and f is not record for f in subfolders(record["folderParentidd"])):
        return failure(CODE_DUPLICATE, "folder name exists")
    record["folderName"], record["folderUpdatetime"] = name, now_text()
    return envelope()


def op_move_file(body):
    dest, ids = str(body.get("folderId", "")), body.get("fileIds", [])
    if not folder_exists(dest) or not all(str(i) in disk["files"] for i in ids):
        return failure(CODE_NOT_FOUND, "no such file or folder")
    for i in ids:
        disk["files"][str(i)]["folderId"] = dest
    return envelope()


def op_move_folder(body):
    dest, ids = str(body.get("destId", "")), [str(i) for i in body.get("sourceIds", [])]
    if not folder_exists(dest) or not all(i in disk["folders"] for i in ids):
        return failure(CODE_NOT_FOUND, "no such folder")
    if any(dest == i or dest in descendants(i) for i in ids):
        return failure(CODE_BAD_REQUEST, "a folder cannot move into itself")
    for i in ids:
        disk["folders"][i]["folderParentidd"] = dest
    return envelope()


def op_delete_file(body):
    ids = [str(i) for i in body.get("fileIds", [])]
    if not all(i in disk["files"] for i in ids):
        return failure(CODE_NOT_FOUND, "no such file")
    for i in ids:
        del disk["files"][i]
    return envelope()


def op_delete_folder(body):
    ids = [str(i) for i in body.get("folderIds", [])]
    if not all(i in disk["folders"] for i in ids):
        return failure(CODE_NOT_FOUND, "no such folder")
    gone = set(ids)
    for i in ids:
        gone |= descendants(i)
    for i in gone:
        disk["folders"].pop(i, None)
    for f in [f for f in disk["files"].values() if f["folderId"] in gone]:
        del disk["files"][f["fileId"]]
    return envelope()


def op_accept(body):
    share = disk["shares"].get(size_value(body.get("shareId")))
    is_folder = "folderId" in body
    ids = body.get("folderId" if is_folder else "fileId")
    if share is None or not isinstance(ids, list) or not ids:
        return failure(CODE_NOT_FOUND, "no such share")
    if is_folder:
        record = {"folderId": new_id(), "folderName": share.get("shareFilename", ""), "folderParentidd": "0",
                  "folderUpdatetime": now_text()}
        disk["folders"][record["folderId"]] = record
    else:
        record = {"fileId": new_id(), "fileName": share.get("shareFilename", ""), "folderId": "0",
                  "accLocation": "", "identifier": "", "totalSize": size_value(share.get("shareFilesize")),
                  "updateTime": now_text()}
        disk["files"][record["fileId"]] = record
    del disk["shares"][size_value(body.get("shareId"))]
    return envelope()


def op_ignore(body):
    share_id = size_value(body.get("shareId"))
    if share_id not in disk["shares"]:
        return failure(CODE_NOT_FOUND, "no such share")
    del disk["shares"][share_id]
    return envelope()


def file_by_md5(md5):
    for f in disk["files"].values():
        if md5 and f["identifier"] == md5 and f["fileId"] in contents:
            return f
    return None


def held_parts(upload):
    """Parts 1..n without a gap."""
    parts, number = [], 1
    while number in upload["parts"]:
        parts.append({"partNumber": number, "size": len(upload["parts"][number])})
        number += 1
    return parts


def op_has_upload(body):
    md5 = str(body.get("md5", ""))
    held = file_by_md5(md5)
    if held is not None:
        return envelope({"uploadFlag": "0", "url": held["accLocation"] or "oss/" + md5})
    for upload_id, upload in uploads.items():
        if upload["md5"] == md5 and held_parts(upload):
            return envelope({"uploadFlag": "1", "uploadId": upload_id, "list": held_parts(upload)})
    return envelope({"uploadFlag": "2"})


def op_init_upload(body):
    upload_id = "up" + new_id()
    uploads[upload_id] = {"md5": str(body.get("md5", "")), "fileName": body.get("fileName", ""), "parts": {}}
    return envelope(upload_id)


def op_merge(body):
    upload_id, md5 = str(body.get("uploadId", "")), str(body.get("uniqueIdentifier", ""))
    size = size_value(body.get("size"))
    upload = uploads.get(upload_id)
    held = file_by_md5(md5)
    if upload is not None and upload["parts"]:
        data = b"".join(upload["parts"][p["partNumber"]] for p in held_parts(upload))
        if len(data) != size or hashlib.md5(data).hexdigest() != md5:
            return failure(CODE_BAD_REQUEST, "parts do not make the file")
        content = data
    elif held is not None:
        content = contents[held["fileId"]]
    else:
        return failure(CODE_NOT_FOUND, "no such upload")
    parent = str(body.get("parentId", "0"))
    if not folder_exists(parent):
        return failure(CODE_NOT_FOUND, "no such folder")
    record = {"fileId": new_id(), "fileName": body.get("name", ""), "folderId": parent,
              "accLocation": body.get("relativePath", ""), "identifier": md5, "totalSize": size,
              "updateTime": now_text()}
    disk["files"][record["fileId"]] = record
    contents[record["fileId"]] = content
    uploads.pop(upload_id, None)
    return envelope({"id": record["fileId"], "totalSize": size, "updateTime": record["updateTime"]})


def op_cancel_upload(body):
    uploads.pop(str(body.get("uploadId", "")), None)
    return envelope()


def op_friends(body):
    return envelope(list(disk["friends"]))


def op_share_persons(body):
    return envelope(list(disk["sharePersons"]))


def share_fault(body):
    """Why a share request is malformed, or None."""
    def number(key):
        return isinstance(body.get(key), (int, float)) and not isinstance(body.get(key), bool)
    if not all(number(k) for k in ("loginFlag", "shareForm", "shareValidity")):
        return "loginFlag, shareForm and shareValidity must be numbers"
    kind = body.get("shareType")
    if kind not in ("1", "2"):
        return "shareType must be the text 1 or 2"
    wanted, other = ("shareFolderid", "shareFileid") if kind == "2" else ("shareFileid", "shareFolderid")
    if not isinstance(body.get(wanted), str) or not body[wanted] or other in body:
        return "exactly the id that shareType names"
    form = body["shareForm"]
    if form == 0:
        persons = body.get("sharePersons")
        if not isinstance(persons, list) or not persons or not all(isinstance(p, str) for p in persons):
            return "sharePersons must be a non-empty array of texts"
        return None
    password = body.get("sharePassword")
    if form == 1 and not (isinstance(password, str) and len(password) == 4
                          and all(c in "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" for c in password)):
        return "a private link needs four characters of [0-9A-Z]"
    if form == 2 and password != "":
        return "a public link has an empty password"
    if form not in (1, 2):
        return "shareForm must be 0, 1 or 2"
    return None


def op_share_file(body, host):
    fault = share_fault(body)
    if fault:
        return failure(CODE_BAD_REQUEST, fault)
    share_id = new_id()
    if body["shareForm"] == 0:
        for person in body["sharePersons"]:
            if all(p.get("mobile") != person for p in disk["sharePersons"]):
                disk["sharePersons"].append({"id": new_id(), "name": "", "mobile": person})
        return envelope()
    return envelope("http://%s/s/%s" % (host, share_id))


OPERATIONS = {
    "/user/edu/query/friend/list": op_friends,
    "/basic/uploader/selectSharePerson": op_share_persons,
    "/basic/uploader/shareFile": op_share_file,
    "/basic/oss/get/has/upload": op_has_upload,
    "/basic/oss/init/uploadId/oss": op_init_upload,
    "/basic/oss/merge/oss": op_merge,
    "/BaseDocument/partupload/cancel.do": op_cancel_upload,
    "/basic/uploader/selectFileList": op_list,
    "/basic/uploader/countCloudDiskSize": op_used,
    "/basic/uploader/newFileFolder": op_new_folder,
    "/basic/uploader/fileRename": op_file_rename,
    "/basic/uploader/changeFileFolder": op_folder_rename,
    "/basic/uploader/moveFile": op_move_file,
    "/basic/uploader/moveFileFolder": op_move_folder,
    "/basic/uploader/deleteFile": op_delete_file,
    "/basic/uploader/delFileFolder": op_delete_folder,
    "/basic/uploader/acceptFile": op_accept,
    "/basic/uploader/ignoreFile": op_ignore,
}


def operation_reply(path, body_text, host=""):
    if not path.startswith(PREFIX + "/"):
        return None
    operation = OPERATIONS.get(path[len(PREFIX):])
    if operation is None:
        return None
    try:
        body = json.loads(body_text) if body_text else {}
    except ValueError:
        return compact(failure(CODE_BAD_REQUEST, "body is no JSON"))
    if not isinstance(body, dict):
        return compact(failure(CODE_BAD_REQUEST, "body is no JSON object"))
    if operation is op_share_file:
        return compact(operation(body, host))
    return compact(operation(body))


def parse_multipart(content_type, data):
    """{field: text} and the "file" part as {"filename", "contentType", "bytes"}."""
    boundary = None
    for piece in content_type.split(";"):
        piece = piece.strip()
        if piece.startswith("boundary="):
            boundary = piece[len("boundary="):].strip('"').encode("latin-1")
    fields, file_part = {}, None
    if not boundary:
        return fields, file_part
    for chunk in data.split(b"--" + boundary):
        if chunk in (b"", b"--", b"--\r\n") or chunk.startswith(b"--"):
            continue
        chunk = chunk[2:] if chunk.startswith(b"\r\n") else chunk
        head, _, payload = chunk.partition(b"\r\n\r\n")
        payload = payload[:-2] if payload.endswith(b"\r\n") else payload
        headers = {}
        for line in head.decode("utf-8", "replace").split("\r\n"):
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        params = {}
        for piece in headers.get("content-disposition", "").split(";")[1:]:
            key, _, value = piece.strip().partition("=")
            params[key] = value.strip('"')
        if params.get("name") == "file":
            file_part = {"filename": params.get("filename", ""),
                         "contentType": headers.get("content-type", ""), "bytes": payload}
        elif "name" in params:
            fields[params["name"]] = payload.decode("utf-8", "replace")
    return fields, file_part


def continue_upload(fields, file_part):
    upload = uploads.get(fields.get("uploadId", ""))
    if upload is None or file_part is None:
        return failure(CODE_NOT_FOUND, "no such upload")
    try:
        number = int(fields.get("part", ""))
    except ValueError:
        return failure(CODE_BAD_REQUEST, "bad part number")
    upload["parts"][number] = file_part["bytes"]
    return {"code": CODE_OK, "errorMsg": "", "url": "oss/%s/%s" % (upload["md5"], fields.get("fileName", ""))}


# --- HTTP and control -----------------------------------------------------------------------------

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            pass  # the client hung up on a reply it would not take whole (a size or time test)

    def setup(self):
        super().setup()
        self.connection_number = next(next_connection)

    def wait_if_held(self):
        with lock:
            path_knobs = knobs.setdefault(self.path, {})
            if not path_knobs.get("hold"):
                return
            if int(path_knobs.get("holdSkip", 0)) > 0:
                path_knobs["holdSkip"] = int(path_knobs["holdSkip"]) - 1
                return
            path_knobs["hold"] = int(path_knobs["hold"]) - 1
            event = holds.setdefault(self.path, threading.Event())
        event.wait()

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        data = self.rfile.read(length) if length else b""
        content_type = self.headers.get("Content-Type", "")
        event = {"event": "request", "method": method, "path": self.path, "contentType": content_type,
                 "headers": [[k, v] for k, v in self.headers.items()], "connection": self.connection_number}
        form = None
        if content_type.startswith("multipart/form-data"):
            fields, file_part = parse_multipart(content_type, data)
            form = dict(fields)
            if file_part is not None:
                form["file"] = {"filename": file_part["filename"], "contentType": file_part["contentType"],
                                "size": len(file_part["bytes"]),
                                "md5": hashlib.md5(file_part["bytes"]).hexdigest()}
            event["form"], event["body"] = form, ""
            body = ""
        else:
            body = data.decode("utf-8", "replace")
            event["body"] = body
        emit(event)
        self.wait_if_held()
        if urllib.parse.urlsplit(self.path).path == PREFIX + "/basic/uploader/download":
            self.send_download()
            return
        with lock:
            path_knobs = knobs.setdefault(self.path, {})
            delay_ms = path_knobs.get("delayMs", 0)
            close = path_knobs.get("close", False)
            status = path_knobs.get("status", 200)
            if path_knobs.get("failTimes", 0) > 0:
                path_knobs["failTimes"] -= 1
                status, reply = path_knobs.get("failStatus", 500), ""
            elif "body" in path_knobs:
                reply = path_knobs["body"]
            elif "json" in path_knobs:
                reply = compact(path_knobs["json"])
            elif self.path == PREFIX + "/basic/oss/continue/upload/oss":
                reply = compact(continue_upload(*parse_multipart(content_type, data)))
            else:
                reply = operation_reply(self.path, body, self.headers.get("Host", ""))
        if delay_ms:
            time.sleep(delay_ms / 1000.0)
        if close:
            self.close_connection = True
            return
        if reply is None:
            status, reply = 404, ""
        if "bodyBytes" in path_knobs:
            reply += " " * max(0, int(path_knobs["bodyBytes"]) - len(reply))
        if path_knobs.get("endless") or path_knobs.get("dripMs"):
            self.send_unbounded(status, reply.encode("utf-8"), path_knobs)
            return
        self.send_bytes(status, reply.encode("utf-8"), "application/json", [])

    def send_unbounded(self, status, data, path_knobs, content_type="application/json", extra_headers=()):
        """A body without end, or one dripped a byte at a time: replies past a client's limits."""
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        for name, value in extra_headers:
            self.send_header(name, value)
        if path_knobs.get("endless"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            if path_knobs.get("endless"):
                send_endless(self.wfile, data)
                return
            for at in range(len(data)):
                self.wfile.write(data[at:at + 1])
                self.wfile.flush()
                time.sleep(path_knobs["dripMs"] / 1000.0)
        except OSError:
            pass  # the client gave up

    def send_bytes(self, status, data, content_type, extra_headers, slow=False, reset_after=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra_headers:
            self.send_header(name, value)
        self.end_headers()
        if reset_after is not None:
            self.wfile.write(data[:reset_after])
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            return
        if not slow:
            self.wfile.write(data)
            return
        for pos in range(0, len(data), 65536):
            self.wfile.write(data[pos:pos + 65536])
            time.sleep(0.002)

    def send_whole(self, content, total, slow):
        """200 and the whole file, streamed 4 MiB at a time (large files are never held whole)."""
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(total))
        self.end_headers()
        for pos in range(0, total, 4 * 1048576):
            self.wfile.write(content_slice(content, pos, min(total, pos + 4 * 1048576)))
            if slow:
                time.sleep(0.002)

    def download_knobs(self):
        bare = urllib.parse.urlsplit(self.path).path
        with lock:
            chosen = knobs.get(self.path) or {}
            if not any(k in chosen for k in ("fault", "slowBody")):
                chosen = knobs.get(bare) or chosen
            fault = None
            if chosen.get("fault") and int(chosen.get("faultTimes", 1)) > 0:
                chosen["faultTimes"] = int(chosen.get("faultTimes", 1)) - 1
                fault = chosen["fault"]
            return fault, dict(chosen)

    def send_download(self):
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        file_id = (query.get("id") or [""])[0]
        with lock:
            content = contents.get(file_id)
        if content is None:
            self.send_bytes(404, compact(failure(CODE_NOT_FOUND, "no such file")).encode(), "application/json", [])
            return
        fault, path_knobs = self.download_knobs()
        slow = bool(path_knobs.get("slowBody"))
        total = content_size(content)
        wanted = self.headers.get("Range", "")
        if not wanted.startswith("bytes=") or fault == "full200":
            self.send_whole(content, total, slow)
            return
        first_text, _, last_text = wanted[len("bytes="):].partition("-")
        try:
            first, last = int(first_text), min(int(last_text), total - 1)
        except ValueError:
            first, last = -1, -1
        if first < 0 or first > last:
            self.send_bytes(416, b"", "application/octet-stream", [("Content-Range", "bytes */%d" % total)])
            return
        if fault == "short":
            last = max(first, last - int(path_knobs.get("shortBy", 1000)))
        data = content_slice(content, first, last + 1)
        reset_after = int(path_knobs.get("resetAfter", len(data) // 2)) if fault == "reset" else None
        headers = [("Content-Range", "bytes %d-%d/%d" % (first, last, total))]
        if "bodyBytes" in path_knobs:
            data += bytes(max(0, int(path_knobs["bodyBytes"]) - len(data)))
        if path_knobs.get("endless") or path_knobs.get("dripMs"):
            self.send_unbounded(206, data, path_knobs, "application/octet-stream", headers)
            return
        self.send_bytes(206, data, "application/octet-stream", headers, slow, reset_after)

    def do_POST(self):
        self.handle_request("POST")

    def do_GET(self):
        self.handle_request("GET")


def own_command(command):
    if command.get("cmd") == "seed":
        seed(command)
    elif command.get("cmd") == "release":
        event = holds.pop(command.get("path", ""), None)
        knobs.setdefault(command.get("path", ""), {})["hold"] = 0
        if event is not None:
            event.set()


peer.serve(Handler, own_command)

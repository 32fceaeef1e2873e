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
  {"cmd": "reset"}                              forget every knob
  {"cmd": "seed", "folders": [...], "files": [...], "shares": [...]}
      replaces the disk; records use the platform's own field names (below), missing ones defaulted
Every request is reported on standard output as
  {"event": "request", "method": M, "path": P, "contentType": T, "headers": [[name, value], ...], "body": B}
with the headers in the order they arrived. Closing standard input ends the peer.

Records:
  folder {"folderId", "folderName", "folderParentidd" ("0": top level), "folderUpdatetime"}
  file   {"fileId", "fileName", "folderId" (its folder, "0": top level), "accLocation", "identifier",
          "totalSize", "updateTime"}
  share  {"shareId" (number), "shareType" ("2": folder, else file), "shareFolderid", "shareFileid",
          "shareFilename", "shareTime", "shareName", "shareFilesize"}
"""

import itertools
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PREFIX = "/gateway"
MAX_SIZE = 53687091200
CODE_OK = 200
CODE_DUPLICATE = 2004
CODE_BAD_REQUEST = 400
CODE_NOT_FOUND = 404

lock = threading.Lock()
out_lock = threading.Lock()
knobs = {}
disk = {"folders": {}, "files": {}, "shares": {}}
next_id = itertools.count(5001)


def emit(event):
    with out_lock:
        sys.stdout.write(json.dumps(event, separators=(",", ":"), ensure_ascii=False) + "\n")
        sys.stdout.flush()


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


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


# --- the disk -------------------------------------------------------------------------------------

def seed(command):
    folders, files, shares = {}, {}, {}
    for f in command.get("folders", []):
        record = {"folderId": str(f.get("folderId") or new_id()), "folderName": f.get("folderName", ""),
                  "folderParentidd": str(f.get("folderParentidd", "0")),
                  "folderUpdatetime": f.get("folderUpdatetime", now_text())}
        folders[record["folderId"]] = record
    for f in command.get("files", []):
        record = {"fileId": str(f.get("fileId") or new_id()), "fileName": f.get("fileName", ""),
                  "folderId": str(f.get("folderId", "0")), "accLocation": f.get("accLocation", ""),
                  "identifier": f.get("identifier", ""), "totalSize": f.get("totalSize", 0),
                  "updateTime": f.get("updateTime", now_text())}
        files[record["fileId"]] = record
    for s in command.get("shares", []):
        record = dict(s)
        record.setdefault("shareId", int(new_id()))
        record.setdefault("shareTime", now_text())
        shares[int(record["shareId"])] = record
    disk["folders"], disk["files"], disk["shares"] = folders, files, shares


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


OPERATIONS = {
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


def operation_reply(path, body_text):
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
    return compact(operation(body))


# --- HTTP and control -----------------------------------------------------------------------------

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        emit({"event": "request", "method": method, "path": self.path,
              "contentType": self.headers.get("Content-Type", ""),
              "headers": [[k, v] for k, v in self.headers.items()], "body": body})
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
            else:
                reply = operation_reply(self.path, body)
        if delay_ms:
            time.sleep(delay_ms / 1000.0)
        if close:
            self.close_connection = True
            return
        if reply is None:
            status, reply = 404, ""
        data = reply.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        self.handle_request("POST")

    def do_GET(self):
        self.handle_request("GET")


def control_loop():
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            command = json.loads(line)
        except ValueError:
            emit({"event": "error", "text": "not JSON"})
            continue
        with lock:
            if command.get("cmd") == "reset":
                knobs.clear()
            elif command.get("cmd") == "set":
                path_knobs = knobs.setdefault(command.get("path", ""), {})
                path_knobs.update({k: v for k, v in command.items() if k not in ("cmd", "path")})
            elif command.get("cmd") == "seed":
                seed(command)
        emit({"event": "ack"})
    # Standard input closed: the test is done with us.
    server.shutdown()


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with out_lock:
    sys.stdout.write(str(server.server_address[1]) + "\n")
    sys.stdout.flush()
threading.Thread(target=control_loop, daemon=True).start()
server.serve_forever()

#!/usr/bin/python3
"""Scriptable HTTP peer: scheduler, stream-id service and log server of the media library.

Serves POST "/v1/newSchedServer" (scheduler), POST "/snapshots/getstreamid" (stream ids),
GET "/datetime" and POST "/transition" (log server), and the board snapshot service: POST
"/snapshots/newadd", "/snapshots/newdelete", "/snapshots/newselectpage" and "/snapshots/selectzippage"
(records kept per room, board, page and id, in the order written; a record re-added moves to the end).
With "--files DIR", GET "/files/NAME" serves the file NAME of DIR (pictures for the board's downloads;
NAME ending in ".html" is served as a page).
Listens on 127.0.0.1 port 0 and prints the port it got as its first line.

Control, one JSON object per line on standard input; each is answered with {"event": "ack"}:
  {"cmd": "set", "path": P, knob: value, ...}  knobs of path P (they stay until reset):
      "status"     HTTP status of the reply (default 200)
      "body"       reply body text, sent as it is (odd replies)
      "json"       reply body as a JSON value (compact)
      "delayMs"    wait this long before replying
      "failTimes"  answer the next N requests with "failStatus" (default 500) and an empty body
      "close"      true: close the connection without any reply
      "bodyBytes"  a reply body of this many bytes ("json", else an empty object, padded with spaces)
      "dripMs"     send the body one byte at a time, this long apart
      "endless"    true: the reply's body, then zeros without end (no Content-Length) until the client hangs up
      "streamIds"  ids of the next stream-id replies, handed out in order, "perReply" at a time (4)
      "truncateGzip"  records replies lose their last 8 bytes
      "brotli"     records replies claim Content-Encoding "br" (the body stays gzip)
      "code"       records replies carry this "code" (default 0)
      "padBytes"   records replies carry a "pad" text of this many spaces (a reply that is big, or inflates big)
      "gzipLevel"  compression level of records replies (default 9; 0 stores them)
      "token"      snapshot requests without "access_token" equal to it get 401
      "location"   answer 302 with this Location header
  {"cmd": "reset"}                              forget every knob
Every request is reported on standard output as
  {"event": "request", "method": M, "path": P, "contentType": T, "body": B, "headers": [[name, value], ...]}
"""

import json
import os
import sys
import time
from http.server import BaseHTTPRequestHandler

from mediaroutes import SCHED_PATH, STREAM_ID_PATH, StreamIds, sched_reply
from snapshotroutes import SNAPSHOT_PATHS, snapshot_reply
from peerbase import Peer, send_endless

LOG_PATHS = ("/datetime", "/transition")

peer = Peer()
lock, knobs, emit, compact = peer.lock, peer.knobs, peer.emit, peer.compact
stream_ids = StreamIds()


FILES_DIR = sys.argv[sys.argv.index("--files") + 1] if "--files" in sys.argv else None
FILES_PREFIX = "/files/"


def file_reply(path):
    """The bytes of a served file, or None."""
    name = path[len(FILES_PREFIX):]
    if FILES_DIR is None or not name or "/" in name or name in (".", ".."):
        return None
    try:
        with open(os.path.join(FILES_DIR, name), "rb") as f:
            return f.read()
    except OSError:
        return None


def default_reply(path, path_knobs):
    if path == SCHED_PATH:
        return compact(sched_reply())
    if path == STREAM_ID_PATH:
        return compact(stream_ids.reply(path_knobs))
    if path in LOG_PATHS:
        return compact({"code": 200, "data": int(time.time() * 1000)})
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            pass  # the client hung up on a reply it would not take whole (a size or time test)

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        emit({"event": "request", "method": method, "path": self.path,
              "contentType": self.headers.get("Content-Type", ""), "body": body,
              "headers": [[k, v] for k, v in self.headers.items()]})
        extra_headers = []
        with lock:
            path_knobs = knobs.setdefault(self.path, {})
            delay_ms = path_knobs.get("delayMs", 0)
            close = path_knobs.get("close", False)
            drip_ms = path_knobs.get("dripMs", 0)
            endless = path_knobs.get("endless", False)
            status = path_knobs.get("status", 200)
            reply = None
            if path_knobs.get("failTimes", 0) > 0:
                path_knobs["failTimes"] -= 1
                status, reply = path_knobs.get("failStatus", 500), ""
            elif "bodyBytes" in path_knobs:
                head = compact(path_knobs["json"]) if "json" in path_knobs else "{}"
                reply = head + " " * max(0, int(path_knobs["bodyBytes"]) - len(head))
            elif "body" in path_knobs:
                reply = path_knobs["body"]
            elif "json" in path_knobs:
                reply = compact(path_knobs["json"])
            elif "location" in path_knobs:
                status, reply = 302, ""
                extra_headers.append(("Location", path_knobs["location"]))
            elif self.path.startswith(FILES_PREFIX):
                reply = file_reply(self.path)
            elif self.path in SNAPSHOT_PATHS:
                token = path_knobs.get("token")
                if token is not None and self.headers.get("access_token") != token:
                    status, reply = 401, ""
                else:
                    try:
                        query = json.loads(body) if body else {}
                        reply = snapshot_reply(self.path, query, path_knobs)
                    except (ValueError, TypeError, KeyError) as e:
                        status, reply = 400, compact({"code": 1, "msg": str(e)})
                    if isinstance(reply, bytes):
                        encoding = "br" if path_knobs.get("brotli") else "gzip"
                        extra_headers.append(("Content-Encoding", encoding))
            else:
                reply = default_reply(self.path, path_knobs)
        if delay_ms:
            time.sleep(delay_ms / 1000.0)
        if close:
            self.close_connection = True
            return
        if reply is None:
            status, reply = 404, ""
        data = reply if isinstance(reply, bytes) else reply.encode("utf-8")
        self.send_response(status)
        # Served pages must render in a browser; everything else keeps the JSON type.
        is_page = self.path.startswith(FILES_PREFIX) and self.path.endswith(".html") and status == 200
        self.send_header("Content-Type", "text/html; charset=utf-8" if is_page else "application/json")
        for name, value in extra_headers:
            self.send_header(name, value)
        if endless:
            self.send_header("Connection", "close")
            self.close_connection = True
            self.end_headers()
            try:
                send_endless(self.wfile, data)
            except OSError:
                pass  # the client gave up
            return
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not drip_ms:
            self.wfile.write(data)
            return
        try:
            for at in range(len(data)):
                self.wfile.write(data[at:at + 1])
                self.wfile.flush()
                time.sleep(drip_ms / 1000.0)
        except OSError:
            pass  # the client gave up

    def do_POST(self):
        self.handle_request("POST")

    def do_GET(self):
        self.handle_request("GET")


peer.serve(Handler)

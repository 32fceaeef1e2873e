#!/usr/bin/python3
"""Stand-in of the log server on 127.0.0.1, for log uploads and crash-dump uploads.

Binds port 0 and prints the port as its first line on stdout. Every request is appended to the
records file (--records) as one JSON line:

  {"method", "path", "status", "user_agent", "content_type", "kind", ...}

  kind "datetime"   GET .../datetime          reply {"code": 200, "data": <time ms>}
  kind "transition" POST .../transition       reply {"code": 200, "data": <time ms>};
                                              adds "body" (the text) and "json" (parsed, or null)
  kind "multipart"  POST multipart/form-data  reply "ok"; adds "parts": [{"name", "filename",
                                              "content_type", "size", "sha256"}] in body order
  kind "report"     POST /api/<project>/report  the main program's crash, session and timing reports
                                              (JSON); reply {"id": <n>}; adds "project", "auth" (the
                                              X-Zu-Auth header) and "json" (parsed, or null)
  kind "other"      anything else             404

Commands on stdin, one per line, each answered with "ok <command>" on stdout once in force:
  fail N        the next N requests get 500 (still recorded, with their parsed content)
  time MS       "data" answers MS from now on; "time now" returns to the real clock
  report MODE   how the report route answers from now on: "ok" (the reply above), "drip" (a 200 whose
                chunked body is one byte every 2 s, never ending) or "endless" (a 200 whose chunked body
                never ends, sent as fast as the client reads, up to a ceiling of 64 MiB that keeps a
                client without limits from filling the machine). Their record is written when the
                client stops reading (or the ceiling is reached) and adds "sent", the body bytes sent.
"""

import argparse
import email.parser
import email.policy
import hashlib
import http.server
import itertools
import json
import re
import sys
import threading
import time

state_lock = threading.Lock()
state = {"fail": 0, "time": None, "report": "ok"}
ENDLESS_CEILING = 64 * 1024 * 1024
REPORT_MODES = ("ok", "drip", "endless")
records_file = None
report_ids = itertools.count(1)


def next_report_id():
    with state_lock:
        return next(report_ids)


def server_time():
    with state_lock:
        chosen = state["time"]
    return chosen if chosen is not None else int(time.time() * 1000)


def take_failure():
    with state_lock:
        if state["fail"] > 0:
            state["fail"] -= 1
            return True
    return False


def write_record(record):
    line = json.dumps(record, sort_keys=True)
    with state_lock:
        records_file.write(line + "\n")
        records_file.flush()


def parse_multipart(content_type, body):
    # Parsed by the standard library's MIME parser, independently of the client's multipart writer.
    head = ("Content-Type: " + content_type + "\r\nMIME-Version: 1.0\r\n\r\n").encode("latin-1")
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head + body)
    parts = []
    for part in message.iter_parts():
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "content_type": part.get_content_type() if part.get("content-type") else None,
            "size": len(payload),
            "sha256": hashlib.sha256(payload).hexdigest(),
            "text": payload.decode("latin-1") if part.get_filename() is None else None,
        })
    return parts


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json"):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def base_record(self):
        return {
            "method": self.command,
            "path": self.path,
            "user_agent": self.headers.get("User-Agent"),
            "content_type": self.headers.get("Content-Type"),
        }

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def finish_request(self, record, ok_body, ok_type="application/json"):
        failed = take_failure()
        record["status"] = 500 if failed else 200
        write_record(record)
        if failed:
            self.reply(500, json.dumps({"code": 500, "errorMsg": "failing on command"}))
        else:
            self.reply(200, ok_body, ok_type)

    def stream_without_end(self, record, mode):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        sent = 0
        chunk = b"x" if mode == "drip" else b"x" * 65536
        framed = b"%x\r\n" % len(chunk) + chunk + b"\r\n"
        try:
            while sent < ENDLESS_CEILING:
                self.wfile.write(framed)
                self.wfile.flush()
                sent += len(chunk)
                if mode == "drip":
                    time.sleep(2)
        except OSError:
            pass
        self.close_connection = True
        record["status"] = 200
        record["sent"] = sent
        write_record(record)

    def not_found(self, record):
        record["kind"] = "other"
        record["status"] = 404
        write_record(record)
        self.reply(404, "{}")

    def time_body(self):
        return json.dumps({"code": 200, "data": server_time()})

    def do_GET(self):
        record = self.base_record()
        if self.path.split("?")[0].endswith("/datetime"):
            record["kind"] = "datetime"
            self.finish_request(record, self.time_body())
        else:
            self.not_found(record)

    def do_POST(self):
        record = self.base_record()
        body = self.read_body()
        content_type = self.headers.get("Content-Type") or ""
        if content_type.startswith("multipart/form-data"):
            record["kind"] = "multipart"
            record["parts"] = parse_multipart(content_type, body)
            self.finish_request(record, "ok", "text/plain")
        elif re.fullmatch(r"/api/[^/]+/report", self.path.split("?")[0]):
            record["kind"] = "report"
            record["project"] = self.path.split("/")[2]
            record["auth"] = self.headers.get("X-Zu-Auth")
            try:
                record["json"] = json.loads(body)
            except ValueError:
                record["json"] = None
            with state_lock:
                mode = state["report"]
            if mode == "ok":
                self.finish_request(record, json.dumps({"id": next_report_id()}))
            else:
                self.stream_without_end(record, mode)
        elif self.path.split("?")[0].endswith("/transition"):
            record["kind"] = "transition"
            record["body"] = body.decode("utf-8", "replace")
            try:
                record["json"] = json.loads(body)
            except ValueError:
                record["json"] = None
            self.finish_request(record, self.time_body())
        else:
            self.not_found(record)


def read_commands():
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2:
            continue
        command, value = words
        with state_lock:
            if command == "fail":
                state["fail"] = int(value)
            elif command == "time":
                state["time"] = None if value == "now" else int(value)
            elif command == "report" and value in REPORT_MODES:
                state["report"] = value
            else:
                continue
        print("ok " + line.strip(), flush=True)


def main():
    global records_file
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", required=True)
    parser.add_argument("--time", type=int, default=None)
    args = parser.parse_args()
    state["time"] = args.time
    records_file = open(args.records, "a", encoding="utf-8")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    read_commands()  # ends when the test closes stdin or ends


if __name__ == "__main__":
    main()

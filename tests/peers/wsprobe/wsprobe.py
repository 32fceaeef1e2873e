#!/usr/bin/python3
"""An independent WebSocket server for the signalling client's tests, on python3-websockets' own
protocol engine (not the client's code). One connection at a time on 127.0.0.1, port 0.

stdout, one JSON object a line:
  {"event": "listening", "port": N}
  {"event": "request", "line": "<request line as sent>", "headers": [[name, value], ...]}
  {"event": "open"} / {"event": "rejected"}
  {"event": "frame", "opcode": "BINARY"|"CONT"|"TEXT"|"PING"|"PONG"|"CLOSE", "fin": bool, "hex": ..., "code": N}
  {"event": "eof"}
  {"event": "done", "op": ...} after each command; {"event": "error", "text": ...}
stdin, one JSON object a line, acting on the current connection:
  {"op": "binary"|"continuation"|"text", "hex": ..., "fin": bool}, {"op": "ping"|"pong", "hex": ...},
  {"op": "close", "code": N}, {"op": "eof"} (TCP shutdown without a close frame),
  {"op": "raw", "hex": ...} (bytes as they stand, outside the protocol engine: a forged frame header)
Options: --reject answers the upgrade with 403. Ends when stdin closes.
"""
import http
import json
import os
import socket
import sys
import threading

from websockets.frames import Close, Opcode
from websockets.server import ServerConnection

lock = threading.Lock()  # the current connection and its protocol state
lock_out = threading.Lock()
current = {"conn": None, "sock": None}


def emit(obj):
    with lock_out:
        sys.stdout.write(json.dumps(obj) + "\n")
        sys.stdout.flush()


def flush(conn, sock):
    for data in conn.data_to_send():
        if data:
            sock.sendall(data)
        else:
            sock.shutdown(socket.SHUT_WR)


def report(event):
    opcode = getattr(event, "opcode", None)
    if opcode is None:
        return
    record = {"event": "frame", "opcode": opcode.name, "fin": event.fin, "hex": event.data.hex()}
    if opcode is Opcode.CLOSE:
        record["code"] = Close.parse(event.data).code
    emit(record)


def read_head(sock):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        data += chunk
    return data


def serve(sock, reject):
    data = read_head(sock)
    if data is None:
        return
    head = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
    headers = [[part.strip() for part in line.split(":", 1)] for line in head[1:]]
    emit({"event": "request", "line": head[0], "headers": headers})
    conn = ServerConnection(max_size=None)
    conn.receive_data(data)
    requests = conn.events_received()
    if not requests:
        emit({"event": "error", "text": "no request parsed"})
        return
    response = conn.reject(http.HTTPStatus.FORBIDDEN, "refused\n") if reject else conn.accept(requests[0])
    with lock:
        conn.send_response(response)
        flush(conn, sock)
        if reject:
            emit({"event": "rejected"})
            return
        current["conn"], current["sock"] = conn, sock
    emit({"event": "open"})
    while True:
        try:
            data = sock.recv(1 << 20)
        except OSError:
            data = b""
        with lock:
            if data:
                conn.receive_data(data)
            else:
                conn.receive_eof()
            for event in conn.events_received():
                report(event)
            try:
                flush(conn, sock)
            except OSError:
                pass
        if not data:
            emit({"event": "eof"})
            with lock:
                current["conn"] = current["sock"] = None
            return


def command(cmd):
    conn, sock = current["conn"], current["sock"]
    if conn is None:
        raise RuntimeError("no connection")
    op = cmd["op"]
    payload = bytes.fromhex(cmd.get("hex", ""))
    fin = cmd.get("fin", True)
    if op == "binary":
        conn.send_binary(payload, fin)
    elif op == "continuation":
        conn.send_continuation(payload, fin)
    elif op == "text":
        conn.send_text(payload, fin)
    elif op == "ping":
        conn.send_ping(payload)
    elif op == "pong":
        conn.send_pong(payload)
    elif op == "close":
        conn.send_close(cmd.get("code", 1000))
    elif op == "raw":
        sock.sendall(payload)
        return
    elif op == "eof":
        sock.shutdown(socket.SHUT_RDWR)
        return
    else:
        raise RuntimeError("unknown op " + op)
    flush(conn, sock)


def commands():
    for line in sys.stdin:
        if not line.strip():
            continue
        cmd = json.loads(line)
        try:
            with lock:
                command(cmd)
            emit({"event": "done", "op": cmd["op"]})
        except Exception as exc:  # reported, so that the test fails with the reason
            emit({"event": "error", "text": str(exc)})
    os._exit(0)


def main():
    reject = "--reject" in sys.argv[1:]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    threading.Thread(target=commands, daemon=True).start()
    emit({"event": "listening", "port": server.getsockname()[1]})
    while True:
        sock, _ = server.accept()
        try:
            serve(sock, reject)
        finally:
            sock.close()


if __name__ == "__main__":
    main()

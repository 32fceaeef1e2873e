"""What the HTTP stand-ins share: their output lines, the per-path knobs and the control loop.

A stand-in prints the port it got as its first line, reports events as one JSON object a line, and reads
commands, one JSON object a line, from standard input: {"cmd": "set", "path": P, knob: value, ...} sets
knobs of path P, {"cmd": "reset"} forgets them, anything else goes to the stand-in's own handler. Each
command is answered with {"event": "ack"}; the peer ends when standard input closes.
"""

import json
import sys
import threading
import time
from http.server import ThreadingHTTPServer


ENDLESS_BOUND = 1 << 30


def send_endless(out, head, report=None):
    """head, then zeros in 64 KiB pieces until the reader hangs up (OSError) or ENDLESS_BOUND went out.
    A pause after each piece leaves the peer's other threads their turn (at most 64 MiB/s). report, when
    given, is called with the bytes that went out once the sending ended."""
    piece = bytes(64 * 1024)
    sent = 0
    try:
        out.write(head)
        sent = len(head)
        while sent < ENDLESS_BOUND:
            out.write(piece)
            sent += len(piece)
            time.sleep(0.001)
    finally:
        if report:
            report(sent)


class Peer:
    def __init__(self, ascii_only=True):
        self.lock = threading.Lock()   # guards knobs and whatever the stand-in keeps beside them
        self.knobs = {}
        self._out_lock = threading.Lock()
        self._ascii_only = ascii_only

    def compact(self, value):
        return json.dumps(value, separators=(",", ":"), ensure_ascii=self._ascii_only)

    def emit(self, event):
        line = self.compact(event) + "\n"
        with self._out_lock:
            sys.stdout.write(line)
            sys.stdout.flush()

    def serve(self, handler, on_command=None):
        """Serves on 127.0.0.1 (port 0) until standard input closes; on_command(command) runs under lock."""
        server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
        server.daemon_threads = True
        with self._out_lock:
            sys.stdout.write(str(server.server_address[1]) + "\n")
            sys.stdout.flush()
        threading.Thread(target=self._control_loop, args=(server, on_command), daemon=True).start()
        server.serve_forever()

    def _control_loop(self, server, on_command):
        for line in sys.stdin:
            line = line.strip()
            if not line:
                continue
            try:
                command = json.loads(line)
            except ValueError:
                self.emit({"event": "error", "text": "not JSON"})
                continue
            with self.lock:
                if command.get("cmd") == "reset":
                    self.knobs.clear()
                elif command.get("cmd") == "set":
                    path_knobs = self.knobs.setdefault(command.get("path", ""), {})
                    path_knobs.update({k: v for k, v in command.items() if k not in ("cmd", "path")})
                elif on_command is not None:
                    on_command(command)
            self.emit({"event": "ack"})
        # Standard input closed: the test is done with us.
        server.shutdown()

"""The media library's scheduler and stream-id replies, shared by the stand-ins that answer them.

The scheduler names the signalling gateway (main and query) and the media relay; without ports it names
the fixed loopback addresses httppeer has always answered with.
"""

import threading

SCHED_PATH = "/v1/newSchedServer"
STREAM_ID_PATH = "/snapshots/getstreamid"


def sched_reply(gateway_port=None, relay_port=None):
    signal = str(gateway_port) if gateway_port else "9100"
    query = str(gateway_port) if gateway_port else "9101"
    return {"Code": 0, "Data": {
        "rtpsub": {"127.0.0.1": str(relay_port) if relay_port else "9000"},
        "rtppub": {"127.0.0.1": str(relay_port) if relay_port else "9001"},
        "signal": {"127.0.0.1": signal},
        "sigquery": {"127.0.0.1": query},
        "logback": {"127.0.0.1": "8090"},
    }}


class StreamIds:
    """Hands out stream ids from 20001 on, or the ids queued in a path's "streamIds" knob."""

    def __init__(self):
        self._next = 20001
        self._lock = threading.Lock()

    def reply(self, path_knobs):
        per_reply = int(path_knobs.get("perReply", 4))
        queued = path_knobs.get("streamIds")
        ids = []
        with self._lock:
            for _ in range(per_reply):
                if queued is not None:
                    if not queued:
                        break
                    ids.append(queued.pop(0))
                else:
                    ids.append(self._next)
                    self._next += 1
        return {"code": 200, "data": [{"streamId": i} for i in ids]}

#!/usr/bin/python3
"""Classroom recording device simulator: an MQTT client (python3-paho-mqtt) on the device topics of
ZuSdk/include/devicetopics.h, written independently of the client's code.

    devicesim.py --port PORT [--host 127.0.0.1] [--maxpage 5] [--status 0]

Standard output, one JSON object per line:
    {"event": "ready"}                                   subscribed, commands are heard from now on
    {"event": "cmd", "seq": n, "room", "type", "action", "data": object or null, "raw": text}
                                                         every command a client sent, in arrival order
Standard input, one JSON object per line:
    {"cmd": "emit", "room", "type", "action", "data": object}   or "raw": text instead of "data"
    {"cmd": "answers", "on": bool}     the scripted answers below (on at start)
    {"cmd": "stage", "code": n}        the answer to "stage" "on": 0 none, else "stage" "error" {"code": n}
    {"cmd": "status", "code": n}       the answer to the pairing probe's status query (--status at start)
    {"cmd": "quit"}

Scripted answers (device to client, same room, "roomid" always set):
    record start -> record start {"time": 0}      record stop -> record stop
    record pause -> record pause                  record resume -> record resume {"time": as sent}
    live start -> live start {"time": 0, "liveid": as sent}        live stop -> live stop
    page up / down -> page changed {"curpage", "maxpage"} (a page counter per room, from 1)
    vth select / cancel -> the same with "userid"  layout select -> layout select {"type": as sent}
    double, lock, roomaudio -> the same command back
    stage on -> stage error {"code"} when a code is scripted
    device status -> device status {"status": n} (any level, so also a probe's "probe-..." one)
"""
import argparse
import json
import sys
import threading

import paho.mqtt.client as mqtt

PREFIX = "zudevice/"
TO_DEVICE = "todevice"
TO_CLIENT = "toclient"
QOS = 1

_print_lock = threading.Lock()


def emit_line(obj):
    with _print_lock:
        sys.stdout.write(json.dumps(obj, separators=(",", ":")) + "\n")
        sys.stdout.flush()


class Device:
    def __init__(self, host, port, maxpage, status=0):
        self.answers = True
        self.stage_code = 0
        self.status = status
        self.maxpage = maxpage
        self.pages = {}
        self.seq = 0
        self.lock = threading.Lock()
        self.client = mqtt.Client(client_id="", clean_session=True, protocol=mqtt.MQTTv311)
        self.client.on_connect = self.on_connect
        self.client.on_subscribe = self.on_subscribe
        self.client.on_message = self.on_message
        self.client.connect(host, port, keepalive=30)
        self.client.loop_start()

    def on_connect(self, client, userdata, flags, rc):
        if rc != 0:
            emit_line({"event": "error", "text": "connect refused %d" % rc})
            return
        client.subscribe(PREFIX + "+/" + TO_DEVICE + "/#", qos=QOS)

    def on_subscribe(self, client, userdata, mid, granted):
        emit_line({"event": "ready"})

    def send(self, room, type_, action, data=None, raw=None):
        payload = raw.encode("utf-8") if raw is not None else json.dumps(
            data if data is not None else {}, separators=(",", ":")).encode("utf-8")
        self.client.publish(PREFIX + room + "/" + TO_CLIENT + "/" + type_ + "/" + action, payload, qos=QOS)

    def on_message(self, client, userdata, msg):
        levels = msg.topic.split("/")
        if len(levels) != 5 or levels[2] != TO_DEVICE:
            return
        room, type_, action = levels[1], levels[3], levels[4]
        raw = msg.payload.decode("utf-8", "replace")
        try:
            data = json.loads(raw)
            if not isinstance(data, dict):
                data = None
        except ValueError:
            data = None
        with self.lock:
            self.seq += 1
            seq = self.seq
        emit_line({"event": "cmd", "seq": seq, "room": room, "type": type_, "action": action, "data": data,
                   "raw": raw})
        if self.answers:
            self.answer(room, type_, action, data or {})

    def answer(self, room, type_, action, data):
        base = {"roomid": room}
        if type_ == "record":
            if action == "start":
                self.send(room, "record", "start", dict(base, time=0))
            elif action == "resume":
                self.send(room, "record", "resume", dict(base, time=data.get("time", 0)))
            elif action in ("stop", "pause"):
                self.send(room, "record", action, base)
        elif type_ == "live":
            if action == "start":
                self.send(room, "live", "start", dict(base, time=0, liveid=data.get("liveid")))
            elif action == "stop":
                self.send(room, "live", "stop", base)
        elif type_ == "page" and action in ("up", "down"):
            page = self.pages.get(room, 1) + (1 if action == "down" else -1)
            page = max(1, min(self.maxpage, page))
            self.pages[room] = page
            self.send(room, "page", "changed", dict(base, curpage=page, maxpage=self.maxpage))
        elif type_ == "vth" and action in ("select", "cancel"):
            self.send(room, "vth", action, dict(base, userid=data.get("userid", "")))
        elif type_ == "layout" and action == "select":
            self.send(room, "layout", "select", dict(base, type=data.get("type", 0)))
        elif type_ in ("double", "lock", "roomaudio"):
            self.send(room, type_, action, base)
        elif type_ == "stage" and action == "on" and self.stage_code != 0:
            self.send(room, "stage", "error", dict(base, code=self.stage_code))
        elif type_ == "device" and action == "status":
            self.send(room, "device", "status", {"status": self.status})

    def control(self, line):
        try:
            cmd = json.loads(line)
        except ValueError:
            emit_line({"event": "error", "text": "not JSON"})
            return True
        name = cmd.get("cmd")
        if name == "emit":
            self.send(cmd["room"], cmd["type"], cmd["action"], cmd.get("data"), cmd.get("raw"))
        elif name == "answers":
            self.answers = bool(cmd.get("on", True))
        elif name == "stage":
            self.stage_code = int(cmd.get("code", 0))
        elif name == "status":
            self.status = int(cmd.get("code", 0))
        elif name == "quit":
            return False
        emit_line({"event": "reply", "cmd": name})
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maxpage", type=int, default=5)
    parser.add_argument("--status", type=int, default=0)
    args = parser.parse_args()
    device = Device(args.host, args.port, args.maxpage, args.status)
    for line in sys.stdin:
        line = line.strip()
        if line and not device.control(line):
            break
    device.client.loop_stop()
    device.client.disconnect()


if __name__ == "__main__":
    main()

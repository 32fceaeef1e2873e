#!/usr/bin/python3
"""Independent check of the media wire format (RtcEngine/src/mediawire.h), written from its table.

First it talks to the media relay program as a publisher and a subscriber: registration, acks, a
chunked frame and an audio block forwarded byte for byte, pings, refusal and drop.
Then it stands in for the relay in front of the engine host program: it parses what the C++ engine
sends (publish request, chunked frames of the test pattern, another publication once it publishes
again) and feeds it frames built here, a stream published again among them.

Usage: wirecheck.py <mediarelay program> <rtcenginehost program>
"""
import queue
import socket
import struct
import subprocess
import sys
import threading
import time

MAGIC = 0x5A4D5231
PUBLISH, UNPUBLISH, SUBSCRIBE, UNSUBSCRIBE, ACK, VIDEO, AUDIO, PING, PONG, BROKEN = range(1, 11)
CHUNK = 60000
TIMEOUT_S = 10


def header(kind, ssrc, status=0):
    return struct.pack(">IBBHI", MAGIC, kind, status, 0, ssrc)


def parse_header(data):
    magic, kind, status, reserved, ssrc = struct.unpack_from(">IBBHI", data)
    assert magic == MAGIC and reserved == 0, data[:12].hex()
    return kind, status, ssrc


def publish(ssrc, request, kind, description):
    text = description.encode()
    return header(PUBLISH, ssrc) + struct.pack(">IBBH", request, kind, 0, len(text)) + text


def subscribe(ssrc, request, kind):
    return header(SUBSCRIBE, ssrc) + struct.pack(">IBBH", request, kind, 0, 0)


def video_chunks(ssrc, frame_id, width, height, frame, publication=0x0BADCAFE):
    count = max(1, (len(frame) + CHUNK - 1) // CHUNK)
    for index in range(count):
        part = frame[index * CHUNK:(index + 1) * CHUNK]
        yield header(VIDEO, ssrc) + struct.pack(">IHHHHIII", frame_id, index, count, width, height, len(frame),
                                                index * CHUNK, publication) + part


def parse_chunk(data):
    """ssrc, publication, frame id, chunk index, chunk count, width, height, frame length, offset, bytes."""
    kind, _, ssrc = parse_header(data)
    assert kind == VIDEO
    frame_id, index, count, width, height, length, offset, publication = struct.unpack_from(">IHHHHIII", data, 12)
    return ssrc, publication, frame_id, index, count, width, height, length, offset, data[36:]


def pattern(width, height, number):
    """The synthetic camera's test pattern, I420."""
    bar = (number * 8) % width
    out = bytearray()
    for y in range(height):
        row = bytearray((x + y + number * 4) & 0xFF for x in range(width))
        row[bar:bar + min(16, width - bar)] = bytes([235]) * min(16, width - bar)
        out += row
    for _ in range(height // 2):
        out += bytes((x * 2 + number) & 0xFF for x in range(width // 2))
    for y in range(height // 2):
        out += bytes([(y * 2 + 128) & 0xFF]) * (width // 2)
    return bytes(out)


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def udp():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 * 1024 * 1024)
    sock.bind(("127.0.0.1", 0))
    sock.settimeout(TIMEOUT_S)
    return sock


class Program:
    """A child program's output lines, read on a thread of their own so that every wait has a bound."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for text in self.proc.stdout:
            self.lines.put(text.rstrip("\n"))
        self.lines.put(None)

    def line(self, timeout=TIMEOUT_S):
        try:
            text = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("no line from the program within %s s" % timeout)
        assert text is not None, "the program ended"
        return text

    def until(self, wanted, timeout=TIMEOUT_S):
        deadline = time.monotonic() + timeout
        while True:
            text = self.line(max(0.0, deadline - time.monotonic()))
            if wanted(text):
                return text

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=TIMEOUT_S)


def expect_ack(sock, ssrc, request, status):
    data, _ = sock.recvfrom(65536)
    assert len(data) == 16, len(data)
    assert parse_header(data) == (ACK, status, ssrc), data.hex()
    assert struct.unpack_from(">I", data, 12)[0] == request


def check_relay(path):
    relay = Program(path)
    port = int(relay.line())  # the port comes first
    where = ("127.0.0.1", port)
    publisher, subscriber, stranger = udp(), udp(), udp()
    ssrc = 0x01020304

    publisher.sendto(publish(ssrc, 77, 2, '{"w":4}'), where)
    expect_ack(publisher, ssrc, 77, 0)
    assert relay.until(lambda t: t.startswith("publish")) == 'publish 16909060 2 {"w":4}'
    subscriber.sendto(subscribe(ssrc, 78, 2), where)
    expect_ack(subscriber, ssrc, 78, 0)

    frame = pattern(400, 216, 3)  # 129,600 bytes: chunks of 60,000, 60,000 and 9,600
    sent = list(video_chunks(ssrc, 5, 400, 216, frame))
    assert len(sent) == 3
    for datagram in sent:
        publisher.sendto(datagram, where)
    received = [subscriber.recvfrom(65536)[0] for _ in sent]
    assert received == sent, "the relay changed a video datagram"
    rebuilt = bytearray(len(frame))
    for data in received:
        _, publication, frame_id, index, count, width, height, length, offset, part = parse_chunk(data)
        assert (publication, frame_id, count, width, height, length, offset) == (
            0x0BADCAFE, 5, 3, 400, 216, len(frame), index * CHUNK)
        rebuilt[offset:offset + len(part)] = part
    assert bytes(rebuilt) == frame

    pcm = bytes(range(256)) * 7 + bytes(128)  # 1,920 bytes
    block = header(AUDIO, ssrc) + struct.pack(">IIBBH", 9, 48000, 2, 0, len(pcm)) + pcm
    publisher.sendto(block, where)
    assert subscriber.recvfrom(65536)[0] == block

    subscriber.sendto(header(PING, ssrc) + bytes([2]), where)
    assert subscriber.recvfrom(65536)[0] == header(PONG, ssrc, 0) + bytes([2])
    stranger.sendto(header(PING, ssrc) + bytes([1]), where)  # not the publisher
    assert stranger.recvfrom(65536)[0] == header(PONG, ssrc, 1) + bytes([1])
    stranger.sendto(header(VIDEO, ssrc) + next(video_chunks(ssrc, 6, 400, 216, frame))[12:], where)

    relay.send("refuse-publish 1")
    relay.until(lambda t: t == "ok refuse-publish 1")
    stranger.sendto(publish(7, 79, 1, ""), where)
    expect_ack(stranger, 7, 79, 1)

    relay.send("drop %d" % ssrc)
    relay.until(lambda t: t == "ok drop %d" % ssrc)
    assert publisher.recvfrom(65536)[0] == header(BROKEN, ssrc) + bytes([1])
    # The stranger's video never reached the subscriber: the next datagram is the drop notice.
    assert subscriber.recvfrom(65536)[0] == header(BROKEN, ssrc) + bytes([2])
    relay.close()


def check_engine(path):
    fake_relay = udp()
    port = fake_relay.getsockname()[1]
    host = Program(path)
    host.until(lambda t: t == "ready")
    # The engine gives up on an unanswered request after 2 s, and this check answers each request once: on a
    # loaded two-core machine the answer can take longer than that. The engine waits as long as the check does.
    host.send("timeouts %d 3000" % (TIMEOUT_S * 1000))
    host.until(lambda t: t == "ok timeouts 0")

    host.send("play-video 5 99 127.0.0.1 %d" % port)
    data, engine = fake_relay.recvfrom(65536)
    assert parse_header(data) == (SUBSCRIBE, 0, 99), data.hex()
    request, kind = struct.unpack_from(">IB", data, 12)
    assert kind == 2 and len(data) == 20
    fake_relay.sendto(header(ACK, 99) + struct.pack(">I", request), engine)
    answer = host.until(lambda t: t.startswith("ok play-video "))
    assert answer == "ok play-video 0", answer
    frame = pattern(64, 48, 11)
    assert show_frame(host, fake_relay, engine, frame, 0x0BADCAFE, 1000) == "video 5 64 48 4608 " + fnv1a64(frame)
    # The stream published again counts its frames from 0: another publication, shown though its ids are older.
    frame = pattern(64, 48, 12)
    assert show_frame(host, fake_relay, engine, frame, 0x0BADCAFF, 0) == "video 5 64 48 4608 " + fnv1a64(frame)

    host.send("push-frame 320 240 4")  # 115,200 bytes: two chunks
    host.until(lambda t: t.startswith("ok push-frame"))
    host.send("publish-video 12 1 320 240 10 127.0.0.1 %d" % port)
    answer_publish(fake_relay, engine, host)
    first = published_frame(fake_relay)
    # Published again: frames of another publication (those of the first may still be on their way).
    host.send("stop-publish-video 12")
    host.until(lambda t: t.startswith("ok stop-publish-video"))
    host.send("publish-video 12 1 320 240 10 127.0.0.1 %d" % port)
    answer_publish(fake_relay, engine, host)
    published_frame(fake_relay, first)
    host.close()


def show_frame(host, fake_relay, engine, frame, publication, first_id):
    """Sends the 64 x 48 frame to play 5 (ssrc 99) until the engine shows it; its "video" line."""
    # UDP on a loaded loopback may lose the datagram: send the frame again (a new id) until one arrives.
    for frame_id in range(first_id, first_id + 5):
        for datagram in video_chunks(99, frame_id, 64, 48, frame, publication):
            fake_relay.sendto(datagram, engine)
        try:
            return host.until(lambda t: t.startswith("video "), timeout=3)
        except AssertionError:
            continue
    raise AssertionError("no frame reached the engine in five sends")


def answer_publish(fake_relay, engine, host):
    while True:
        data, _ = fake_relay.recvfrom(65536)
        if parse_header(data)[0] == PUBLISH:
            break
    assert parse_header(data) == (PUBLISH, 0, 12)
    request, kind, reserved, length = struct.unpack_from(">IBBH", data, 12)
    assert (kind, reserved, length, data[20:]) == (2, 0, 2, b"{}")
    fake_relay.sendto(header(ACK, 12) + struct.pack(">I", request), engine)
    answer = host.until(lambda t: t.startswith("ok publish-video "))
    assert answer == "ok publish-video 0", answer


def published_frame(fake_relay, earlier=None):
    """The publication of the first published frame whose two chunks both arrive (a chunk lost on a loaded
    loopback only moves on to the next frame), skipping frames of the earlier publication; every frame
    carries the pushed picture, and the frames of one publish one publication."""
    expected = pattern(320, 240, 4)
    frames = {}
    publications = set()
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        assert time.monotonic() < deadline, "no whole published frame of a new publication within %s s" % TIMEOUT_S
        data, _ = fake_relay.recvfrom(65536)
        if parse_header(data)[0] != VIDEO:
            continue  # pings
        ssrc, publication, frame_id, index, count, width, height, length, offset, part = parse_chunk(data)
        assert (ssrc, count, width, height, length, offset) == (12, 2, 320, 240, len(expected), index * CHUNK)
        if publication == earlier:
            continue
        publications.add(publication)
        assert len(publications) == 1, "frames of one publish under several publications"
        parts = frames.setdefault(frame_id, {})
        parts[index] = part
        if len(parts) == 2:
            break
    assert parts[0] + parts[1] == expected
    return publication


def main():
    check_relay(sys.argv[1])
    check_engine(sys.argv[2])
    print("wire layout confirmed")


if __name__ == "__main__":
    main()

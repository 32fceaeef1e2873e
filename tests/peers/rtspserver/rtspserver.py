#!/usr/bin/python3
"""Stand-in of a network camera: GStreamer's RTSP server on 127.0.0.1.

Usage: rtspserver.py [port]    (default 0: a free port)

Prints the bound port as its first line on stdout once it accepts clients, and ends when its standard
input closes. A given port is bound with address reuse, so a test can stop the server and start it
again on the same port.

Mounts (every video is SMPTE colour bars with a running clock in the bottom band, 30 fps):
  /h264        H.264, 1280 x 720
  /h264-1080   H.264, 1920 x 1080
  /h264-704    H.264, 704 x 576
  /mjpeg       Motion JPEG, 640 x 480, 4:2:2 sampling
  /pcmu        H.264 640 x 360 with G.711 mu-law audio (8 kHz, mono)
  /opus        H.264 640 x 360 with Opus audio (48 kHz, stereo)
"""

import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def bars(width, height, fmt="I420"):
    return (
        "videotestsrc pattern=smpte is-live=true "
        "! video/x-raw,format=%s,width=%d,height=%d,framerate=30/1 "
        "! clockoverlay valignment=bottom halignment=center font-desc=\"Sans 24\" " % (fmt, width, height)
    )


def h264(width, height):
    # One key frame a second, so a client that joins late shows a picture soon.
    return bars(width, height) + (
        "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 "
        "! video/x-h264,profile=constrained-baseline ! rtph264pay name=pay0 pt=96 config-interval=1"
    )


MOUNTS = {
    "/h264": "( " + h264(1280, 720) + " )",
    "/h264-1080": "( " + h264(1920, 1080) + " )",
    "/h264-704": "( " + h264(704, 576) + " )",
    "/mjpeg": "( " + bars(640, 480, "Y42B") + "! jpegenc quality=90 ! rtpjpegpay name=pay0 pt=26 )",
    "/pcmu": "( " + h264(640, 360) + " audiotestsrc is-live=true wave=sine "
    "! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1 pt=0 )",
    "/opus": "( " + h264(640, 360) + " audiotestsrc is-live=true wave=sine "
    "! audio/x-raw,rate=48000,channels=2 ! opusenc ! rtpopuspay name=pay1 pt=97 )",
}


def main():
    port = sys.argv[1] if len(sys.argv) > 1 else "0"
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(port)
    mounts = server.get_mount_points()
    for path, launch in MOUNTS.items():
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch(launch)
        factory.set_shared(True)
        mounts.add_factory(path, factory)

    # Build each pipeline once before saying we are ready: the first client's open would otherwise also
    # pay for loading the plug-ins and fonts, which on a loaded machine outlasts the client's time-out.
    for launch in MOUNTS.values():
        Gst.parse_launch(launch.strip("() ")).set_state(Gst.State.NULL)

    loop = GLib.MainLoop()
    if server.attach(None) == 0:
        print("rtspserver: cannot bind port %s" % port, file=sys.stderr)
        return 1

    def on_stdin(channel, condition):
        if condition & (GLib.IO_HUP | GLib.IO_ERR) or not channel.read():
            loop.quit()
            return False
        return True

    stdin = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(stdin, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_stdin)
    print(server.get_bound_port(), flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())

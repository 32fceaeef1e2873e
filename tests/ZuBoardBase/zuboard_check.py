#!/usr/bin/python3
"""Independent checks of the board-actions format and its JSON mapping: protoc --decode and the
pure-Python protobuf classes generated from the same zuboard.proto (Debian's python3-protobuf).

usage: zuboard_check.py PROTOC PROTO_DIR WORK_DIR

WORK_DIR/format.json: rows {"name", "type", "text", "hex", "decodes"}. Each verdict (format.out.json,
by name) is "ok" when protoc decodes hex to text, the Python class built from text encodes to hex and
decoding hex gives the same message; for "decodes": false, when protoc and Python both refuse hex.
A row with "roundtrip" checks that decoding and encoding again gives hex back.
WORK_DIR/conversion.json: rows {"name", "type", "json", "text", "mapped", "accepted"}. Verdicts in
conversion.out.json: {"verdict", "dict"}; json_format.Parse of json must accept or reject as
"accepted" says, and an accepted object must give the message of text; "dict" is MessageToDict of the
message of text, as the receiving side must print it.
"""
import json
import os
import subprocess
import sys

# The C++-backed module would share the runtime under test; force the pure-Python one.
os.environ["PROTOCOL_BUFFERS_PYTHON_IMPLEMENTATION"] = "python"


def protoc_decode(protoc, proto_dir, type_name, body):
    run = subprocess.run([protoc, "--decode=zuboard." + type_name, "-I", proto_dir,
                          os.path.join(proto_dir, "zuboard.proto")],
                         input=body, capture_output=True)
    return run.returncode, run.stdout.decode("utf-8", "replace")


def format_verdict(module, protoc, proto_dir, row):
    from google.protobuf import text_format
    cls = getattr(module, row["type"])
    body = bytes.fromhex(row["hex"])
    code, text = protoc_decode(protoc, proto_dir, row["type"], body)
    if not row.get("decodes", True):
        if code == 0:
            return "protoc decoded it: %r" % text
        try:
            cls().ParseFromString(body)
        except Exception:
            return "ok"
        return "Python decoded it"
    if code != 0:
        return "protoc failed"
    if text != row["text"]:
        return "protoc text differs: %r" % text
    parsed = cls()
    parsed.ParseFromString(body)
    if row.get("roundtrip"):
        return "ok" if parsed.SerializeToString() == body else "round trip differs"
    built = text_format.Parse(row["text"], cls())
    if built.SerializeToString() != body:
        return "Python bytes differ: %s" % built.SerializeToString().hex()
    if parsed.SerializeToString() != built.SerializeToString() or str(parsed) != str(built):
        return "Python decode differs: %s" % parsed
    return "ok"


def conversion_verdict(module, row):
    from google.protobuf import json_format, text_format
    cls = getattr(module, row["type"])
    expected = text_format.Parse(row["text"], cls())
    out = {"dict": json_format.MessageToDict(expected)}
    if not row["mapped"]:
        out["verdict"] = "ok"
        return out
    try:
        mapped = json_format.Parse(row["json"], cls())
        accepted = True
    except json_format.ParseError:
        accepted = False
    if accepted != row["accepted"]:
        out["verdict"] = "json_format.Parse %s it" % ("accepted" if accepted else "rejected")
    elif accepted and mapped != expected:
        out["verdict"] = "mapped to %s" % mapped
    else:
        out["verdict"] = "ok"
    return out


def main():
    protoc, proto_dir, work = sys.argv[1:4]
    subprocess.run([protoc, "--python_out=" + work, "-I", proto_dir,
                    os.path.join(proto_dir, "zuboard.proto")], check=True)
    sys.path.insert(0, work)
    import zuboard_pb2
    from google.protobuf.internal import api_implementation
    if api_implementation.Type() != "python":
        sys.exit("not the pure-Python protobuf codec: " + api_implementation.Type())

    for kind in ("format", "conversion"):
        path = os.path.join(work, kind + ".json")
        if not os.path.exists(path):
            continue
        with open(path) as f:
            rows = json.load(f)
        verdicts = {}
        for row in rows:
            try:
                if kind == "format":
                    verdicts[row["name"]] = format_verdict(zuboard_pb2, protoc, proto_dir, row)
                else:
                    verdicts[row["name"]] = conversion_verdict(zuboard_pb2, row)
            except Exception as error:  # a failure is a verdict too
                verdicts[row["name"]] = "failed: %r" % error
        with open(os.path.join(work, kind + ".out.json"), "w") as f:
            json.dump(verdicts, f)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Independent AES oracle for the tests: python3-cryptography (Debian), not the client's code.

Reads JSON lines {"key", "iv", "plain"} (hex), "mode" ("ecb", "cbc", "cfb", "ofb") and "padding"
("zero", "pkcs7", "iso"); writes the hex cipher text of each, one line each.
"""

import json
import sys

from cryptography.hazmat.primitives import padding as paddings
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def pad(data, kind):
    rest = (16 - len(data) % 16) % 16
    if kind == "pkcs7":
        padder = paddings.PKCS7(128).padder()
        return padder.update(data) + padder.finalize()
    if kind == "iso":
        return data + (b"\x80" + b"\x00" * (rest - 1) if rest else b"")
    return data + b"\x00" * rest


MODES = {"ecb": lambda iv: modes.ECB(), "cbc": modes.CBC, "cfb": modes.CFB, "ofb": modes.OFB}

for line in sys.stdin:
    case = json.loads(line)
    key, iv, plain = (bytes.fromhex(case[k]) for k in ("key", "iv", "plain"))
    encryptor = Cipher(algorithms.AES(key), MODES[case["mode"]](iv)).encryptor()
    data = pad(plain, case["padding"])
    sys.stdout.write((encryptor.update(data) + encryptor.finalize()).hex() + "\n")
    sys.stdout.flush()

#!/usr/bin/python3
"""Checks every success reply of the platform stand-in against replyfields.json: no field beyond the
table, none missing, each of its type, lists element by element.

Usage: check_replyfields.py platform           starts platform.py on its own
       check_replyfields.py demo <build dir>   starts scripts/demo-platform (the demo's data and peers)
Signs in with both demo accounts, walks the login, QR-code and account requests and every course route
over the demo courses, and fails (exit 1) naming each reply that strays. Every list of the table must
have been seen with an element at least once, so an empty fixture cannot pass unseen.
"""

import base64
import datetime
import json
import os
import re
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
TEACHER, STUDENT = ("13800000001", "demo-pass-1"), ("13800000002", "demo-pass-2")
LOGIN_KEY = b"k-p-d-n-os-bluey"
VERIFY_CODE = "246810"   # what the stand-in "sends" unless told otherwise

with open(os.path.join(HERE, "replyfields.json"), encoding="utf-8") as f:
    TABLE = json.load(f)
ROUTES = {(r["method"], r["path"]): r for r in TABLE["routes"]}


# --- the table's checks ----------------------------------------------------------------------------

class Checker:
    def __init__(self):
        self.errors = []
        self.seen_lists = set()     # shape paths of lists seen with an element
        self.answered = set()       # routes that gave a success reply

    def resolve(self, shape):
        return TABLE["shapes"][shape[1:]] if isinstance(shape, str) and shape.startswith("@") else shape

    def value(self, value, shape, where, shape_path):
        shape = self.resolve(shape)
        if isinstance(shape, list):
            if not isinstance(value, list):
                self.errors.append("%s: a list expected, got %r" % (where, value))
                return
            if value:
                self.seen_lists.add(shape_path)
            for i, element in enumerate(value):
                self.value(element, shape[0], "%s[%d]" % (where, i), shape_path + "[]")
        elif isinstance(shape, dict):
            if not isinstance(value, dict):
                self.errors.append("%s: an object expected, got %r" % (where, value))
                return
            fields = {k: v for k, v in shape.items() if not k.startswith("_")}
            optional = set(shape.get("_optional", []))
            for key in sorted(set(value) - set(fields)):
                self.errors.append("%s: field %r is in no table" % (where, key))
            for key in sorted(set(fields) - set(value) - optional):
                self.errors.append("%s: field %r is missing" % (where, key))
            for key in sorted(set(fields) & set(value)):
                self.value(value[key], fields[key], where + "." + key, shape_path + "." + key)
        elif not self.scalar_fits(value, shape):
            self.errors.append("%s: %s expected, got %r" % (where, shape, value))

    @staticmethod
    def scalar_fits(value, kind):
        if kind == "string":
            return isinstance(value, str)
        if kind == "int":
            return isinstance(value, int) and not isinstance(value, bool)
        if kind == "bool":
            return isinstance(value, bool)
        raise ValueError("unknown type in the table: %r" % kind)

    def reply(self, method, path, reply, where):
        """Checks a success reply of the table's route (method, path)."""
        route = ROUTES[(method, path)]
        self.answered.add((method, path))
        expected = set(TABLE["envelope"]) | ({"data"} if route["data"] != "none" else set())
        for key in sorted(set(reply) - expected):
            self.errors.append("%s: envelope field %r is in no table" % (where, key))
        for key in sorted(expected - set(reply)):
            self.errors.append("%s: envelope field %r is missing" % (where, key))
        for key, kind in TABLE["envelope"].items():
            if key in reply and not self.scalar_fits(reply[key], kind):
                self.errors.append("%s: envelope %s: %s expected, got %r" % (where, key, kind, reply[key]))
        if route["data"] != "none" and "data" in reply:
            self.value(reply["data"], route["data"], where + " data", path)

    def list_paths(self):
        """The shape paths of every list in the table."""
        found = set()

        def walk(shape, shape_path):
            shape = self.resolve(shape)
            if isinstance(shape, list):
                found.add(shape_path)
                walk(shape[0], shape_path + "[]")
            elif isinstance(shape, dict):
                for key, sub in shape.items():
                    if not key.startswith("_"):
                        walk(sub, shape_path + "." + key)
        for route in TABLE["routes"]:
            walk(route["data"], route["path"])
        return found


# --- the stand-in ------------------------------------------------------------------------------------

def drain(stream):
    for _ in stream:
        pass


def start_platform(mode, argv):
    """(process, base URL) of a running stand-in."""
    if mode == "platform":
        command = [sys.executable, os.path.join(HERE, "platform.py")]
        ready = re.compile(r"^(\d+)$")
    elif mode == "demo" and len(argv) == 1:
        command = [sys.executable, os.path.join(TOP, "scripts", "demo-platform"), argv[0]]
        ready = re.compile(r"^platform http://127\.0\.0\.1:(\d+)$")
    else:
        sys.exit(__doc__)
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    line = child.stdout.readline().strip()
    match = ready.match(line)
    if not match:
        child.kill()
        sys.exit("the stand-in did not start: %r" % line)
    threading.Thread(target=drain, args=(child.stdout,), daemon=True).start()
    return child, "http://127.0.0.1:%s" % match.group(1)


class Client:
    def __init__(self, base, checker):
        self.base, self.checker = base, checker

    def call(self, method, route, prefix="/gateway", suffix="", body=None, token=None, query=None):
        """The reply object of route (a table path) with suffix appended; a 200 code is checked."""
        url = self.base + prefix + route + suffix
        if query:
            url += "?" + urllib.parse.urlencode(query)
        data = None if method == "GET" else json.dumps(body or {}, separators=(",", ":")).encode()
        request = urllib.request.Request(url, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        request.add_header("device_type", "client")
        if token:
            request.add_header("Authorization", token)
            request.add_header("access_token", token)
        with urllib.request.urlopen(request, timeout=30) as answer:
            reply = json.loads(answer.read().decode("utf-8"))
        where = "%s %s%s" % (method, route + suffix, " " + json.dumps(body) if body else "")
        if reply.get("code") == 200:
            self.checker.reply(method, route, reply, where)
        return reply


def encrypt(text):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(text.encode("utf-8")) + padder.finalize()
    encryptor = Cipher(algorithms.AES(LOGIN_KEY), modes.ECB()).encryptor()
    return base64.b64encode(encryptor.update(padded) + encryptor.finalize()).decode("ascii")


def expect(condition, text, checker):
    if not condition:
        checker.errors.append(text)


# --- the walk --------------------------------------------------------------------------------------

def sign_in(client, checker, account):
    """The login chain of one account; its token and uuid."""
    username, password = account
    client.call("POST", "/user/user/brisko/phone/isUse", body={"username": username})
    plain = client.call("POST", "/user/user/login",
                        body={"username": username, "password": password, "platformCode": "206"})
    device = client.call("POST", "/user/user/login", prefix="/gateway/device",
                         body={"username": encrypt(username), "password": encrypt(password), "platformCode": "206"})
    expect(plain.get("code") == 200 and device.get("code") == 200, "the login of %s failed" % username, checker)
    data = plain.get("data", {})
    token, uuid = data.get("app_token", ""), data.get("user", {}).get("uuid", "")
    client.call("POST", "/user/edu/cloud/get/personal/info", body={"userId": uuid}, token=token)
    client.call("POST", "/user/edu/cloud/get/account/by/userId", body={"userId": uuid}, token=token)
    return token, uuid


def walk_login(client, checker):
    client.call("POST", "/user/edu/cloud/organ/login",
                body={"deviceId": "dev-1", "loginType": 1, "openId": "open-1001", "platformCode": "206"})
    client.call("GET", "/base/system/tenant/school/brisko/get/tenant/id/by/domain", query={"domain": "127.0.0.1"})
    qr = client.call("GET", "/user/user/brisko/createQrCodeId").get("data", "")
    for _ in range(10):  # the stand-in confirms a QR id at its third status query
        status = client.call("POST", "/user/user/brisko/qrCode/loginStatus", body={"qrCodeId": qr})
        if status.get("data", {}).get("qrCodeStatus", "0") != "0":
            break
    expect("user" in status.get("data", {}), "no QR login was confirmed", checker)
    # The two account flows: a new phone registers, a known one sets its password again.
    phone = "139%08d" % (os.getpid() % 100000000)
    client.call("POST", "/user/user/brisko/phone/isUse", body={"username": phone})
    client.call("GET", "/user/user/register/phoneCaptcha/", suffix=phone)
    client.call("POST", "/user/user/brisko/check/registerCode", body={"code": VERIFY_CODE, "username": phone})
    client.call("POST", "/user/user/register/phone",
                body={"captcha": VERIFY_CODE, "password": "new-pass-1", "pfId": "11", "username": phone})
    known, password = STUDENT
    client.call("GET", "/user/user/getForgetPassCode/", suffix=known)
    client.call("POST", "/user/user/check/forgetPasswordCode", body={"code": VERIFY_CODE, "username": known})
    client.call("POST", "/user/user/app/forgetPassUpdate",
                body={"code": VERIFY_CODE, "password": password, "username": known})


def ms(moment):
    return int(moment.timestamp() * 1000)


def walk_courses(client, checker, teacher, student):
    today = datetime.datetime.now().replace(hour=0, minute=0, second=0, microsecond=0)
    deliver_ids, section_ids, numbers = set(), set(), set()
    for token, _ in (teacher, student):
        mine = client.call("POST", "/basic/deliverClass/get/list/myCourse", token=token).get("data", {})
        for course in mine.get("noEndList", []) + mine.get("endList", []):
            deliver_ids.add(course.get("deliverId"))
            numbers.add(course.get("courseNumber"))
        for offset in range(-5, 6):
            day = client.call("POST", "/basic/deliverClass/get/day/myCourse/sectionList",
                              body={"date": ms(today + datetime.timedelta(days=offset))}, token=token)
            for section in day.get("data", {}).get("noEndList", []) + day.get("data", {}).get("endList", []):
                section_ids.add(section.get("courseSectionId"))
        for offset in (-31, 0, 31):
            first = (today + datetime.timedelta(days=offset)).replace(day=1)
            client.call("POST", "/basic/deliverClass/get/month/myCourse/sectionCount",
                        body={"date": ms(first)}, token=token)
    expect(deliver_ids and section_ids, "the demo accounts have no courses", checker)
    for token, _ in (teacher, student):
        for deliver_id in sorted(deliver_ids):
            client.call("POST", "/basic/deliverClass/get/courseInfo", body={"deliverId": deliver_id}, token=token)
        for section_id in sorted(section_ids):
            client.call("POST", "/basic/deliverClass/get/course/sectionInfo",
                        body={"courseSectionId": section_id}, token=token)
            client.call("POST", "/basic/pairCourse/client/valid/course", body={"courseSectionId": section_id},
                        token=token)
        for number in sorted(numbers):
            client.call("POST", "/basic/deliverClass/get/simple/courseInfo", body={"courseNumber": number},
                        token=token)
    walk_course_changes(client, checker, teacher, student, today)


def walk_course_changes(client, checker, teacher, student, today):
    """A course made, applied to, left, changed and deleted again; a password and the room options."""
    start = today + datetime.timedelta(days=40, hours=6 + os.getpid() % 12)
    course = {"courseName": "Reply check", "coursePassword": "", "courseSourceType": 2, "courseType": 1,
              "teachStime": ms(start), "teachEtime": ms(start + datetime.timedelta(minutes=30)),
              "passwordFlag": 0, "autoOnstageFlag": 0, "autoSilentFlag": 0, "violenceType": 1, "schoolId": "SC1"}
    made = client.call("POST", "/basic/pairCourse/client/operate", body=course, token=teacher[0])
    deliver_id = made.get("data", "")
    expect(made.get("code") == 200 and deliver_id, "no course was created: %r" % made, checker)
    client.call("POST", "/basic/deliverClass/get/courseInfo", body={"deliverId": deliver_id}, token=teacher[0])
    client.call("POST", "/basic/pairCourse/client/apply", body={"deliverId": deliver_id, "userSourceType": 2},
                token=student[0])
    client.call("POST", "/basic/pairCourse/client/apply/cancel", body={"deliverId": deliver_id}, token=student[0])
    client.call("POST", "/basic/pairCourse/client/operate", body=dict(course, deliverId=deliver_id), token=teacher[0])
    client.call("POST", "/basic/pairCourse/client/password/valid", body={"deliverId": "d102", "password": "ph24"},
                token=student[0])
    client.call("POST", "/basic/pairCourse/client/room/modify",
                body={"deliverId": deliver_id, "autoSilentFlag": 1, "userSourceType": 2, "courseSourceType": 2,
                      "schoolId": "SC1", "violenceType": 1}, token=teacher[0])
    client.call("POST", "/basic/pairCourse/deletePairCourse", suffix="?deliverId=" + deliver_id,
                body={"deliverId": deliver_id}, token=teacher[0])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    child, base = start_platform(sys.argv[1], sys.argv[2:])
    checker = Checker()
    client = Client(base, checker)
    try:
        teacher = sign_in(client, checker, TEACHER)
        student = sign_in(client, checker, STUDENT)
        walk_login(client, checker)
        walk_courses(client, checker, teacher, student)
    finally:
        child.stdin.close()
        try:
            child.wait(timeout=30)
        except subprocess.TimeoutExpired:
            child.kill()
    for method, path in sorted(set(ROUTES) - checker.answered):
        checker.errors.append("%s %s: no success reply was seen" % (method, path))
    for shape_path in sorted(checker.list_paths() - checker.seen_lists):
        checker.errors.append("%s: no reply had an element in this list" % shape_path)
    for error in checker.errors:
        print(error)
    print("%d routes checked, %d faults" % (len(checker.answered), len(checker.errors)))
    return 1 if checker.errors else 0


if __name__ == "__main__":
    sys.exit(main())

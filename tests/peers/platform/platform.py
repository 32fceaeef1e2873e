#!/usr/bin/python3
"""Platform gateway stand-in: the login, QR-code and account requests under "/gateway" and
"/gateway/device", head pictures, and the media library's scheduler and stream-id service.

Written from the wire format alone (standard library, plus Debian's python3-cryptography to decrypt the
login body); it shares no code with the client. Usage: platform.py [gatewayPort [relayPort [courses]]]:
the scheduler ("/v1/newSchedServer") names the signalling gateway and the media relay on 127.0.0.1 at those
ports (httppeer's fixed addresses without them); courses is the course fixture (default: courses.json beside
this file). Listens on 127.0.0.1 port 0 and prints the port it got as its first line.

Control, one JSON object per line on standard input; each is answered with {"event": "ack"}.
The first two are the control lines of tests/peers/httppeer, so HttpPeerProcess drives this peer:
  {"cmd": "set", "path": P, knob: value, ...}  knobs of path P (full path, query included or not):
      "status"     HTTP status of the reply (default 200)
      "body"       reply body text, sent as it is (odd replies)
      "json"       reply body as a JSON value (compact)
      "codes"      envelope codes of the next answers, in order: 200 answers normally, any other code
                   answers {"code": c, "msg": "code c", "errorMsg": "code c"}
      "delayMs"    wait this long before replying
      "failTimes"  answer the next N requests with "failStatus" (default 500) and an empty body
      "close"      true: close the connection without any reply
      "bodyBytes"  the reply is a success envelope {"code": 200, ...} padded with spaces to this many bytes
      "padTo"      the route's own reply (a picture too) padded with zero bytes to this many bytes
      "dripMs"     send the body one byte at a time, this long apart
      "noLength"   true: no Content-Length; the body ends when the connection closes
      "endless"    true: a body without end (no Content-Length, 64 KiB pieces) until the client hangs up
                   or 1 GiB went out
  {"cmd": "reset"}                              forget every knob (accounts and QR ids stay)
  {"cmd": "qr", "confirmAt": N, "username": U}   a QR id is confirmed for account U from its N-th
                                                 status query on (default 3, the first demo account)
  {"cmd": "cipherKey", "key": K}                the login body's AES key (default "k-p-d-n-os-bluey")
Every request is reported on standard output as
  {"event": "request", "method": M, "path": P, "contentType": T, "headers": [[name, value], ...],
   "body": B}
and a login under "/gateway/device" adds "account": the decrypted user name ("" when it did not decrypt).
Stream ids handed out are reported as {"event": "streamIds", "roomId": R, "userId": U, "ids": [...]}, the room
and user the request named (scripts/demo-platform turns the relay's publishes into stream reports by them).
A body without end reports, once its sending ended, {"event": "endless", "path": P, "sent": bytes}.

Gateway (bodies are JSON; replies {"code", "msg", "errorMsg", "data"}, code 200 on success):
  POST .../user/user/brisko/phone/isUse {"username"}: data "1" for a known account, else "0".
  POST .../user/user/login {"username", "password", "platformCode": "206"}: under "/gateway/device" both
       are Base64 of AES-128-ECB-PKCS7 cipher text. data {"app_token", "user"}; 2008 unknown account,
       1001 wrong password.
  POST .../user/edu/cloud/get/personal/info and .../get/account/by/userId {"userId"}: need the account's
       token in "Authorization" and "access_token" (else 401).
  POST .../user/edu/cloud/organ/login {"deviceId", "loginType", "openId", "platformCode"}: an account
       bound to openId with its own loginType; another loginType gives 1004, an unknown openId 2002.
  GET  .../base/system/tenant/school/brisko/get/tenant/id/by/domain?domain=D: data "tenant-" + D.
  GET  .../user/user/brisko/createQrCodeId; POST .../user/user/brisko/qrCode/loginStatus {"qrCodeId"}.
  GET  .../user/user/getForgetPassCode/<phone> and .../user/user/register/phoneCaptcha/<phone>: "send"
       the code VERIFY_CODE; POST .../check/forgetPasswordCode, .../brisko/check/registerCode,
       .../app/forgetPassUpdate, .../register/phone (pfId "11") check and use it.
  GET  any path with "/resDir/": a 96 x 96 opaque PNG head picture; with the query "rgb=RRGGBB" a solid
       PNG of that colour; a path ending in ".jpg" a 48 x 48 solid green (#20C040) JPEG; under
       "/resDir/error/" a 404 HTML error page; under "/resDir/slow/" the PNG after 2 s.
  POST .../basic/deliverClass/{join,flush,exit}/course {"courseSectionId", "courseSourceType": 2},
       .../basic/deliverClass/remove/course (+ "allowPartFlag" number, "lisenMemberId" text),
       .../basic/pairCourse/client/extend/course (+ "lengthTime" number) and
       .../basic/deliverClass/add/screenshot/info {"courseSectionId", "headPath", "type": 6, "userId",
       "userName", "teaId"}: need an account's token in "Authorization" and "access_token" (else 401);
       a missing key or a value of the wrong JSON type gives 400; data {"courseSectionId"}.
  POST .../edu/bld/getBldClassroomTree {"schoolId"}, .../edu/equipment/getByCondition {"bldId",
       "bldLevelId", "roomId", "schoolId"} and .../basic/feedbackManage/addFeedback: the settings
       requests; need an account's token in "Authorization" (else 401). The tree is building "b1"
       "Main" > floor 3 > rooms 301 "R301" and 302 "R302"; the equipment of a room is its recording
       device (type 3, "devIp" 127.0.0.1) for room 301 only. A second building "7" "A" holds floor 12 named by
       the number 3 > room 40 "R1", and floor 13 named by the text "3F" > room 41 "R2"; room 40's
       equipment lists a type 2 entry (another device of the room, "devIp" 127.0.0.2) before its recording
       device (type 3, "devIp" 127.0.0.1, "roomId" 40); room 41 has none. The settings' course check
       .../basic/pairCourse/client/valid/course is the course API's route (coursestore.py).
  GET  /gateway/device/brisko/classroom/v1/appmanager/getupdate?appid=A: the update check of every
       client, no token needed; without "appid" code 400. An offer (knob "offer", an object, or the
       control line {"cmd": "updateOffer", "version": V, "force": F}) gives data {"has_update": true,
       "update_info": offer}; without one data is {"has_update": false}.
  The organisation's OAuth sign-on server, on the same port:
  GET  /sso-oauth/client/login?deviceId=D&themeType=T: a sign-on page that, once the client's bridge
       "oauthCall" is ready (the DOM event "oauthCallReady"), calls oauthCall.loginSuccess(name, ticket)
       with the chosen login name and ticket; with "auto" false it waits for a click on its button.
  GET  /sso-oauth/client/validateTgt?appkey=K&tgt=T&client=pc&deviceId=D: {"code": "1", "data": userId}
       for the chosen ticket, the application key "3b0e9a5d27c41f86e0d5b7a912c4e6f8", client "pc" and a
       device id; otherwise {"code": "0", "data": ""}. Scripted answers through the "json" knob.
  {"cmd": "verifyCode", "code": C}            the code the next text messages "send" (default VERIFY_CODE)
  {"cmd": "oauth", "loginName": N, "tgt": T, "userId": U, "auto": A}  the page's and the check's values
       (defaults "org-user", "TGT-1", "open-1001", true)
  POST "/snapshots/newadd", "/snapshots/newdelete", "/snapshots/newselectpage", "/snapshots/selectzippage":
       the board snapshot service of tests/peers/httppeer (its snapshotroutes.py), so one address serves a room.
  The office-document service under "/oss/" (no "/gateway", no token): see officeservice.py.
  The quiz's picture upload, point record and question records under "/gateway": see quizrecords.py.
  GET  .../basic/eduCloudLiveCourse/selectLiveCourseByClassId and .../selectOne: see livecourses.py.
  POST .../user/edu/cloud/mod/account {"userId", "name" or "headPath"}, .../mod/mobile {"mobile",
       "verCode"}, .../mod/password {"oldPassword", "newPassword", "uuid"} (1002 wrong old password, 1005
       a new one outside 6..20 characters or with edge blanks), .../user/user/send/email {"emailAddress"}
       (the code goes to the address), .../user/edu/cloud/bind/email {"emailAddress", "verCode"}; GET
       .../user/user/logout: the personal centre's requests, each needing an account's token in
       "Authorization" and "access_token" (else 401). The account request answers the account's profile
       ("name", "schoolName", "email", "mobile", "username") beside its login fields.
       The phone change .../mod/mobile answers 2004 when another account holds the number, 3000 for a
       code not sent to it, and data {"mobile"} on success.
  POST .../basic/upload/brisko/file: a multipart head picture upload; needs an account's token in
       "access_token". data {"accessUrl": "/resDir/upload/<n>.png", "fileName"}. Each upload is also
       reported as it arrived, before its request line:
       {"event": "upload", "path", "headers", "boundary", "wellFormed" (delimiters and closing line as
        RFC 2046 has them), "parts": [{"headers": [[name, value], ...] in order, "name", "filename",
        "body": Base64}]}
  The course API (13 POST routes) and member head pictures under "/courseHead/": see coursestore.py,
  with its control line {"cmd": "courseToken", "token": T, "uuid": U} (a token the course routes
  accept, for user U).
"""

import base64
import io
import itertools
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "httppeer"))
from mediaroutes import SCHED_PATH, STREAM_ID_PATH, StreamIds, sched_reply  # noqa: E402
from peerbase import Peer, send_endless  # noqa: E402  (the control lines are httppeer's)
from coursestore import CourseStore, course_head, rgb_png  # noqa: E402
from snapshotroutes import SNAPSHOT_PATHS, snapshot_reply  # noqa: E402  (one "zu-domain" serves a room)
import officeservice  # noqa: E402  (the office-document service under "/oss/")
import livecourses  # noqa: E402
import quizrecords  # noqa: E402  (the quiz's uploads and class records)

PREFIXES = ("/gateway/device", "/gateway")
PLATFORM_CODE = "206"
VERIFY_CODE = "246810"
CODE_OK = 200

gateway_port = int(sys.argv[1]) if len(sys.argv) > 1 else None
relay_port = int(sys.argv[2]) if len(sys.argv) > 2 else None
here = os.path.dirname(os.path.abspath(__file__))
courses_fixture = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, "courses.json")

peer = Peer(ascii_only=False)
lock, knobs, emit, compact = peer.lock, peer.knobs, peer.emit, peer.compact
stream_ids = StreamIds()
cipher_key = [b"k-p-d-n-os-bluey"]
qr_rule = {"confirmAt": 3, "username": "13800000001"}
qr_polls = {}             # QR id -> status queries seen
next_qr = itertools.count(1)
next_uuid = itertools.count(2001)

# The demo accounts: login name -> record. "personal" answers the personal-information request,
# "account" the account request, "organ" the organisation login (openId and its loginType).
accounts = {
    "13800000001": {
        "password": "demo-pass-1",
        "user": {"uuid": "u1001", "role": 1, "name": "Demo Teacher", "username": "13800000001",
                 "nickname": "teacher", "headPath": "/head/u1001.png", "areaId": "A10"},
        "personal": {"subjectId": "S1", "subjectName": "Mathematics", "schoolId": "SC1"},
        "account": {"isAdmin": 1, "roleLevel": "2", "aff": "AREA-7"},
        "organ": {"openId": "open-1001", "loginType": 1},
    },
    "13800000002": {
        "password": "demo-pass-2",
        "user": {"uuid": "u1002", "role": 2, "name": "Demo Student", "username": "13800000002",
                 "nickname": "student", "headPath": "/head/u1002.png", "areaId": "A11"},
        "personal": {"subjectId": "S2", "subjectName": "Physics", "schoolId": "SC2"},
        "account": {"isAdmin": 0, "roleLevel": "5", "aff": "SCH-9"},
        "organ": {"openId": "open-1002", "loginType": 2},
    },
    # Two more students of the Physics series, for a whole class in the demo.
    "13800000003": {
        "password": "demo-pass-3",
        "user": {"uuid": "u1003", "role": 2, "name": "Second Student", "username": "13800000003",
                 "nickname": "student2", "headPath": "/head/u1003.png", "areaId": "A11"},
        "personal": {"subjectId": "S2", "subjectName": "Physics", "schoolId": "SC2"},
        "account": {"isAdmin": 0, "roleLevel": "5", "aff": "SCH-9"},
        "organ": {"openId": "open-1003", "loginType": 2},
    },
    "13800000004": {
        "password": "demo-pass-4",
        "user": {"uuid": "u1004", "role": 2, "name": "Third Student", "username": "13800000004",
                 "nickname": "student3", "headPath": "/head/u1004.png", "areaId": "A11"},
        "personal": {"subjectId": "S2", "subjectName": "Physics", "schoolId": "SC2"},
        "account": {"isAdmin": 0, "roleLevel": "5", "aff": "SCH-9"},
        "organ": {"openId": "open-1004", "loginType": 2},
    },
}
codes_sent = {}           # phone -> the code "sent" to it


def envelope(data=None, code=CODE_OK, msg=""):
    reply = {"code": code, "msg": msg or ("" if code == CODE_OK else "code %d" % code),
             "errorMsg": "" if code == CODE_OK else "code %d" % code}
    if data is not None:
        reply["data"] = data
    return reply


def token_of(account):
    return "tk-" + account["user"]["uuid"]


def account_by_uuid(uuid):
    return next((a for a in accounts.values() if a["user"]["uuid"] == uuid), None)


def public_user(account, device, origin):
    user = dict(account["user"])
    if device:
        # The device gateway hands out whole addresses; the other one paths under "/resDir".
        user["headPath"] = "http://%s/resDir%s" % (origin, user["headPath"])
    return user


def decrypt(text):
    """The login body's Base64 AES-128-ECB-PKCS7 field as text; None when it does not decrypt."""
    try:
        raw = base64.b64decode(text, validate=True)
        decryptor = Cipher(algorithms.AES(cipher_key[0]), modes.ECB()).decryptor()
        padded = decryptor.update(raw) + decryptor.finalize()
        unpadder = padding.PKCS7(128).unpadder()
        return (unpadder.update(padded) + unpadder.finalize()).decode("utf-8")
    except (ValueError, UnicodeDecodeError):
        return None


HEAD_JPEG = base64.b64decode("/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAARCAAwADADAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAP/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFgEBAQEAAAAAAAAAAAAAAAAAAAcI/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AqjjIgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD/9k=")


def head_picture(rgb=None):
    """A 96 x 96 opaque RGB PNG: a red-blue gradient, or one colour (bytes r, g, b)."""
    return rgb_png(96, 96, lambda x, y: tuple(rgb) if rgb else (255 - x * 2, 40, 60 + y * 2))


# --- gateway operations ---------------------------------------------------------------------------

def authorised(headers, account):
    token = token_of(account)
    return headers.get("Authorization") == token and headers.get("access_token") == token


def op_is_use(body, ctx):
    return envelope("1" if body.get("username") in accounts else "0")


def op_login(body, ctx):
    username, password = body.get("username", ""), body.get("password", "")
    if ctx["device"]:
        username, password = decrypt(username), decrypt(password)
        ctx["event"]["account"] = username or ""
    if body.get("platformCode") != PLATFORM_CODE:
        return envelope(code=400, msg="bad platform code")
    account = accounts.get(username)
    if account is None:
        return envelope(code=2008, msg="account does not exist")
    if password != account["password"]:
        return envelope(code=1001, msg="password error")
    return envelope({"app_token": token_of(account), "user": public_user(account, ctx["device"], ctx["origin"])})


def op_personal(body, ctx):
    account = account_by_uuid(body.get("userId"))
    if account is None or not authorised(ctx["headers"], account):
        return envelope(code=401, msg="token invalid")
    return envelope(dict(account["personal"]))


def op_account(body, ctx):
    account = account_by_uuid(body.get("userId"))
    if account is None or not authorised(ctx["headers"], account):
        return envelope(code=401, msg="token invalid")
    return envelope(dict(account["account"]))


def op_organ(body, ctx):
    if body.get("platformCode") != PLATFORM_CODE:
        return envelope(code=400, msg="bad platform code")
    account = next((a for a in accounts.values() if a["organ"]["openId"] == body.get("openId")), None)
    if account is None:
        return envelope(code=2002, msg="not bound")
    if body.get("loginType") != account["organ"]["loginType"]:
        return envelope(code=1004, msg="login type")
    return envelope({"app_token": token_of(account), "user": public_user(account, ctx["device"], ctx["origin"])})


def op_tenant(query, ctx):
    domain = (query.get("domain") or [""])[0]
    return envelope("tenant-" + domain) if domain else envelope(code=400, msg="no domain")


def op_create_qr(query, ctx):
    qr_id = "qr-%d" % next(next_qr)
    qr_polls[qr_id] = 0
    return envelope(qr_id)


def op_qr_status(body, ctx):
    qr_id = body.get("qrCodeId", "")
    if qr_id not in qr_polls:
        return envelope(code=404, msg="no such QR id")
    qr_polls[qr_id] += 1
    account = accounts.get(qr_rule["username"])
    if qr_polls[qr_id] < int(qr_rule["confirmAt"]) or account is None:
        return envelope({"qrCodeStatus": "0", "token": ""})
    return envelope({"qrCodeStatus": "1", "token": token_of(account),
                     "user": public_user(account, ctx["device"], ctx["origin"])})


def send_code(phone, want_registered):
    if (phone in accounts) != want_registered:
        return envelope(code=1002, msg="phone registered" if phone in accounts else "phone not registered")
    codes_sent[phone] = VERIFY_CODE
    return envelope()


def code_matches(phone, code):
    return bool(code) and codes_sent.get(phone) == code


def op_check_forget(body, ctx):
    phone = body.get("username", "")
    ok = phone in accounts and code_matches(phone, body.get("code"))
    return envelope() if ok else envelope(code=1003, msg="wrong code")


def op_check_register(body, ctx):
    phone = body.get("username", "")
    ok = phone not in accounts and code_matches(phone, body.get("code"))
    return envelope() if ok else envelope(code=1003, msg="wrong code")


def op_forget_update(body, ctx):
    phone = body.get("username", "")
    if phone not in accounts or not code_matches(phone, body.get("code")) or not body.get("password"):
        return envelope(code=1003, msg="wrong code")
    accounts[phone]["password"] = body["password"]
    codes_sent.pop(phone, None)
    return envelope()


def op_register(body, ctx):
    phone = body.get("username", "")
    if body.get("pfId") != "11":
        return envelope(code=400, msg="bad pfId")
    if phone in accounts:
        return envelope(code=2001, msg="phone registered")
    if not code_matches(phone, body.get("captcha")) or not body.get("password"):
        return envelope(code=1003, msg="wrong code")
    uuid = "u%d" % next(next_uuid)
    accounts[phone] = {
        "password": body["password"],
        "user": {"uuid": uuid, "role": 2, "name": phone, "username": phone, "nickname": "",
                 "headPath": "", "areaId": ""},
        "personal": {"subjectId": "", "subjectName": "", "schoolId": ""},
        "account": {"isAdmin": 0, "roleLevel": "5", "aff": ""},
        "organ": {"openId": "", "loginType": 0},
    }
    codes_sent.pop(phone, None)
    return envelope()


# Course record requests: the keys each needs beside "courseSectionId", with their JSON types.
NUMBER, TEXT = (int, float), str
COURSE_KEYS = {
    "/basic/deliverClass/join/course": {"courseSourceType": NUMBER},
    "/basic/deliverClass/flush/course": {"courseSourceType": NUMBER},
    "/basic/deliverClass/exit/course": {"courseSourceType": NUMBER},
    "/basic/deliverClass/remove/course": {"courseSourceType": NUMBER, "allowPartFlag": NUMBER,
                                          "lisenMemberId": TEXT},
    "/basic/pairCourse/client/extend/course": {"courseSourceType": NUMBER, "lengthTime": NUMBER},
    "/basic/deliverClass/add/screenshot/info": {"headPath": TEXT, "type": NUMBER, "userId": TEXT,
                                                "userName": TEXT, "teaId": TEXT},
}


def course_op(rest):
    def op(body, ctx):
        headers = ctx["headers"]
        if not any(authorised(headers, a) for a in accounts.values()):
            return envelope(code=401, msg="token invalid")
        if not isinstance(body.get("courseSectionId"), str):
            return envelope(code=400, msg="courseSectionId")
        for key, kind in COURSE_KEYS[rest].items():
            value = body.get(key)
            if not isinstance(value, kind) or isinstance(value, bool):
                return envelope(code=400, msg=key)
        if body.get("courseSourceType", 2) != 2:
            return envelope(code=400, msg="courseSourceType")
        return envelope({"courseSectionId": body["courseSectionId"]})
    return op


# --- settings requests and the update check ---------------------------------------------------------

CLASSROOM_TREE = [{"id": "b1", "name": "Main", "list": [
    {"id": 3, "name": 3, "list": [{"id": 301, "name": "R301"}, {"id": 302, "name": "R302"}]}]}]
CLASSROOM_TREE.append({"id": "7", "name": "A", "list": [
    {"id": 12, "name": 3, "list": [{"id": 40, "name": "R1"}]},
    {"id": 13, "name": "3F", "list": [{"id": 41, "name": "R2"}]}]})
ROOM_EQUIPMENT = {"40": [
    {"bldLevel": 12, "bldName": "A", "createTime": "2024-02-01", "devIp": "127.0.0.2", "equipmentId": 8,
     "equipmentName": "Board", "equipmentSn": "SN-8", "equipmentStatus": 1, "equipmentType": 2, "roomId": 40,
     "roomName": "R1"},
    {"bldLevel": 12, "bldName": "A", "createTime": "2024-02-01", "devIp": "127.0.0.1", "equipmentId": 9,
     "equipmentName": "Recorder", "equipmentSn": "SN-9", "equipmentStatus": 1, "equipmentType": 3, "roomId": 40,
     "roomName": "R1"}]}


def settings_op(kind):
    def op(body, ctx):
        token = ctx["headers"].get("Authorization")
        if not any(token == token_of(a) for a in accounts.values()):
            return envelope(code=401, msg="token invalid")
        if kind == "tree":
            return envelope(CLASSROOM_TREE)
        if kind == "equipment":
            if str(body.get("roomId")) in ROOM_EQUIPMENT:
                return envelope({"list": ROOM_EQUIPMENT[str(body.get("roomId"))]})
            devices = [] if str(body.get("roomId")) != "301" else [
                {"bldLevel": 3, "bldName": "Main", "createTime": "2024-01-01", "devIp": "127.0.0.1",
                 "equipmentId": 7, "equipmentName": "Recorder", "equipmentSn": "SN-7", "equipmentStatus": 1,
                 "equipmentType": 3, "roomId": 301, "roomName": "R301"}]
            return envelope({"list": devices})
        return envelope({})
    return op


SETTINGS_POSTS = {
    "/edu/bld/getBldClassroomTree": settings_op("tree"),
    "/edu/equipment/getByCondition": settings_op("equipment"),
    "/basic/feedbackManage/addFeedback": settings_op("feedback"),
}


def op_update(query, ctx):
    if not query.get("appid", [""])[0]:
        return envelope(code=400, msg="appid")
    offer = ctx["knobs"].get("offer") or course_store.offer
    return envelope({"has_update": True, "update_info": dict(offer)} if offer else {"has_update": False})


POSTS = {
    **{rest: course_op(rest) for rest in COURSE_KEYS},
    **SETTINGS_POSTS,
    "/user/user/brisko/phone/isUse": op_is_use,
    "/user/user/login": op_login,
    "/user/edu/cloud/get/personal/info": op_personal,
    "/user/edu/cloud/get/account/by/userId": op_account,
    "/user/edu/cloud/organ/login": op_organ,
    "/user/user/brisko/qrCode/loginStatus": op_qr_status,
    "/user/user/check/forgetPasswordCode": op_check_forget,
    "/user/user/brisko/check/registerCode": op_check_register,
    "/user/user/app/forgetPassUpdate": op_forget_update,
    "/user/user/register/phone": op_register,
}
GETS = {
    "/base/system/tenant/school/brisko/get/tenant/id/by/domain": op_tenant,
    "/user/user/brisko/createQrCodeId": op_create_qr,
    "/brisko/classroom/v1/appmanager/getupdate": op_update,
}
CODE_GETS = {"/user/user/getForgetPassCode/": True, "/user/user/register/phoneCaptcha/": False}


def head_reply(path, query, ctx):
    """The head picture variants (see the usage text)."""
    if "/resDir/error/" in path:
        return 404, "text/html", b"<html><body><h1>404 Not Found</h1></body></html>"
    if "/resDir/slow/" in path:
        ctx["delayMs"] = 2000
    if path.endswith(".jpg"):
        return 200, "image/jpeg", HEAD_JPEG
    rgb = query.get("rgb", [""])[0]
    try:
        colour = bytes.fromhex(rgb) if rgb else None
    except ValueError:
        colour = None
    return 200, "image/png", head_picture(colour if colour and len(colour) == 3 else None)
# The course API (coursestore.py): its store, routes, tokens and update offer.
course_store = CourseStore(courses_fixture,
                           lambda: {token_of(a): a["user"]["uuid"] for a in accounts.values()},
                           lambda uuid: (account_by_uuid(uuid) or {"user": {"name": ""}})["user"]["name"])
POSTS.update(course_store.routes())
# Live courses of a classroom (livecourses.py).
GETS.update(livecourses.routes(envelope, lambda token: any(token == token_of(a) for a in accounts.values())))


# --- the personal centre: account profile, account changes, log-out and the head picture upload ---------

PROFILES = {
    "13800000001": {"name": "Demo Teacher", "schoolName": "First School", "email": "teacher@example.org",
                    "mobile": "13800000001", "username": "13800000001"},
    "13800000002": {"name": "Demo Student", "schoolName": "First School", "email": "",
                    "mobile": "13800000002", "username": "13800000002"},
    "13800000003": {"name": "Second Student", "schoolName": "First School", "email": "",
                    "mobile": "13800000003", "username": "13800000003"},
    "13800000004": {"name": "Third Student", "schoolName": "First School", "email": "",
                    "mobile": "13800000004", "username": "13800000004"},
}
for _phone, _profile in PROFILES.items():
    accounts[_phone]["account"].update(_profile)

UPLOAD_PATH = "/basic/upload/brisko/file"
uploads_seen = itertools.count(1)


def account_of_token(headers):
    return next((a for a in accounts.values() if authorised(headers, a)), None)


def personal_op(kind):
    def op(body, ctx):
        account = account_of_token(ctx["headers"])
        if account is None:
            return envelope(code=401, msg="token invalid")
        profile = account["account"]
        if kind == "account":
            if body.get("userId") != account["user"]["uuid"]:
                return envelope(code=400, msg="userId")
            if isinstance(body.get("name"), str):
                profile["name"] = account["user"]["name"] = body["name"]
            if isinstance(body.get("headPath"), str):
                account["user"]["headPath"] = body["headPath"]
            return envelope({})
        if kind == "password":
            new = body.get("newPassword")
            if body.get("uuid") != account["user"]["uuid"]:
                return envelope(code=400, msg="uuid")
            if body.get("oldPassword") != account["password"]:
                return envelope(code=1002, msg="wrong password")
            if not isinstance(new, str) or not 6 <= len(new) <= 20 or new.strip() != new:
                return envelope(code=1005, msg="password format")
            account["password"] = new
            return envelope({})
        if kind == "emailCode":
            address = body.get("emailAddress")
            if not isinstance(address, str) or "@" not in address:
                return envelope(code=400, msg="emailAddress")
            codes_sent[address] = VERIFY_CODE
            return envelope({})
        key, field = ("mobile", "mobile") if kind == "mobile" else ("emailAddress", "email")
        value = body.get(key)
        if not isinstance(value, str) or not code_matches(value, body.get("verCode")):
            return envelope(code=1003, msg="wrong code")
        profile[field] = value
        codes_sent.pop(value, None)
        return envelope({})
    return op


def op_logout(query, ctx):
    return envelope() if account_of_token(ctx["headers"]) else envelope(code=401, msg="token invalid")


def op_upload(ctx):
    headers = ctx["headers"]
    if not any(headers.get("access_token") == token_of(a) for a in accounts.values()):
        return envelope(code=401, msg="token invalid")
    return envelope({"accessUrl": "/resDir/upload/%d.png" % next(uploads_seen), "fileName": "head.png"})


POSTS.update({
    "/user/edu/cloud/mod/account": personal_op("account"),
    "/user/edu/cloud/mod/mobile": personal_op("mobile"),
    "/user/edu/cloud/mod/password": personal_op("password"),
    "/user/user/send/email": personal_op("emailCode"),
    "/user/edu/cloud/bind/email": personal_op("bindEmail"),
})
GETS["/user/user/logout"] = op_logout


def op_mod_mobile(body, ctx):
    """The phone change: 2004 when another account holds the number, 3000 for a code that was not sent
    to it; data {"mobile"} with the stored number on success."""
    account = account_of_token(ctx["headers"])
    if account is None:
        return envelope(code=401, msg="token invalid")
    mobile = body.get("mobile")
    if not isinstance(mobile, str) or not mobile:
        return envelope(code=400, msg="mobile")
    if any(other is not account and mobile in (phone, other["account"].get("mobile"))
           for phone, other in accounts.items()):
        return envelope(code=2004, msg="phone registered")
    if not code_matches(mobile, body.get("verCode")):
        return envelope(code=3000, msg="wrong code")
    account["account"]["mobile"] = mobile
    codes_sent.pop(mobile, None)
    return envelope({"mobile": mobile})


POSTS["/user/edu/cloud/mod/mobile"] = op_mod_mobile


def disposition_params(value):
    """name and filename of a Content-Disposition value (quoted strings without escapes)."""
    params = {}
    for item in value.split(";")[1:]:
        key, _, text = item.strip().partition("=")
        params[key.lower()] = text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text
    return params.get("name", ""), params.get("filename", "")


def parse_multipart(content_type, raw):
    """The boundary of the Content-Type and the parts of the body, read from the bytes as they came."""
    boundary = ""
    for item in content_type.split(";")[1:]:
        key, _, value = item.strip().partition("=")
        if key.lower() == "boundary":
            boundary = value.strip('"')
    record = {"boundary": boundary, "wellFormed": False, "parts": []}
    delimiter = b"--" + boundary.encode("latin-1")
    if not boundary or not raw.startswith(delimiter):
        return record
    chunks = raw[len(delimiter):].split(b"\r\n" + delimiter)
    for index, chunk in enumerate(chunks):
        if chunk.startswith(b"--"):
            record["wellFormed"] = chunk in (b"--", b"--\r\n") and index == len(chunks) - 1 and index > 0
            break
        head, sep, body = chunk.partition(b"\r\n\r\n")
        if not head.startswith(b"\r\n") or not sep:
            break
        headers = []
        for line in head[2:].split(b"\r\n"):
            name, _, value = line.decode("utf-8", "replace").partition(":")
            headers.append([name, value.strip()])
        disposition = next((v for k, v in headers if k.lower() == "content-disposition"), "")
        name, filename = disposition_params(disposition)
        record["parts"].append({"headers": headers, "name": name, "filename": filename,
                                "body": base64.b64encode(body).decode("ascii")})
    return record


def keep_raw_body(handler):
    """Reads a POST body as it arrived, reports an upload, and gives handle_request a copy to read.
    Returns the connection's own reader, which the caller puts back."""
    length = int(handler.headers.get("Content-Length") or 0)
    raw = handler.rfile.read(length) if length else b""
    path = urllib.parse.urlsplit(handler.path).path
    if any(path == prefix + UPLOAD_PATH for prefix in PREFIXES):
        event = {"event": "upload", "path": handler.path, "headers": [[k, v] for k, v in handler.headers.items()]}
        event.update(parse_multipart(handler.headers.get("Content-Type", ""), raw))
        emit(event)
    original = handler.rfile
    handler.raw_body = raw
    handler.rfile = io.BytesIO(raw)
    return original


# --- the organisation's OAuth sign-on server ---------------------------------------------------------

OAUTH_APP_KEY = "3b0e9a5d27c41f86e0d5b7a912c4e6f8"
oauth = {"loginName": "org-user", "tgt": "TGT-1", "userId": "open-1001", "auto": True}

OAUTH_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Sign on</title>
<style>
body { margin: 0; font-family: sans-serif; background: #F4F6FA; color: #333333; }
.card { width: 420px; margin: 120px auto; padding: 32px 40px; background: #FFFFFF; border-radius: 8px;
        box-shadow: 0 2px 12px rgba(0, 0, 0, 0.12); }
h1 { font-size: 22px; margin: 0 0 24px; }
.field { border: 1px solid #C8CDD8; border-radius: 4px; padding: 10px 12px; margin-bottom: 16px; font-size: 16px; }
button { width: 100%%; height: 44px; border: none; border-radius: 4px; background: #2C7DFB; color: #FFFFFF;
         font-size: 18px; }
</style>
<script>
var loginName = %(name)s, ticket = %(tgt)s, automatic = %(auto)s;
function signIn() { oauthCall.loginSuccess(loginName, ticket); }
document.addEventListener('oauthCallReady', function () { if (automatic) signIn(); });
</script></head>
<body><div class="card"><h1>Organisation sign-on</h1>
<div class="field" id="name"></div><div class="field">&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;</div>
<button id="signIn" onclick="signIn()">Sign in</button></div>
<script>document.getElementById('name').textContent = loginName;</script>
</body></html>
"""


def script_literal(value):
    """A JSON value as a script literal that cannot end the script element."""
    return json.dumps(value).replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")


def oauth_reply(path, query):
    """(status, content type, bytes) of the sign-on server's two routes; None for another path."""
    if path == "/sso-oauth/client/login":
        page = OAUTH_PAGE % {"name": script_literal(oauth["loginName"]), "tgt": script_literal(oauth["tgt"]),
                             "auto": "true" if oauth["auto"] else "false"}
        return 200, "text/html; charset=utf-8", page.encode("utf-8")
    if path == "/sso-oauth/client/validateTgt":
        def one(key):
            values = query.get(key, [])
            return values[0] if len(values) == 1 else None
        ok = (one("appkey") == OAUTH_APP_KEY and one("tgt") == oauth["tgt"] and one("client") == "pc"
              and bool(one("deviceId")))
        reply = {"code": "1", "data": oauth["userId"]} if ok else {"code": "0", "data": ""}
        return 200, "application/json", compact(reply).encode()
    return None


def gateway_reply(method, path, query, body_text, ctx):
    """(status, content type, bytes) of a gateway or media route; None for an unknown path."""
    if path == SCHED_PATH:
        return 200, "application/json", compact(sched_reply(gateway_port, relay_port)).encode()
    if path == STREAM_ID_PATH:
        reply = stream_ids.reply(ctx["knobs"])
        try:
            asker = json.loads(body_text or "{}")
        except ValueError:
            asker = {}
        if isinstance(asker, dict):
            # Whose stream ids these are: a media server's stream reports name the room and the publisher.
            emit({"event": "streamIds", "roomId": str(asker.get("roomId", "")), "userId": str(asker.get("userId", "")),
                  "ids": [item["streamId"] for item in reply["data"]]})
        return 200, "application/json", compact(reply).encode()
    if path.startswith("/oss/"):
        answer = officeservice.reply(method, path, query, body_text.encode("utf-8"), ctx)
        if answer is not None and len(answer) > 3:
            ctx["extraHeaders"] = answer[3]
        return answer[:3] if answer is not None else None
    if method == "GET" and "/resDir/" in path:
        return head_reply(path, query, ctx)
    if method == "GET" and path.startswith(quizrecords.FILES_PREFIX):
        return quizrecords.file_reply(path)
    if method == "GET" and path.startswith("/sso-oauth/"):
        return oauth_reply(path, query)
    if method == "POST" and path in SNAPSHOT_PATHS:
        try:
            reply = snapshot_reply(path, json.loads(body_text) if body_text else {}, ctx["knobs"])
        except (ValueError, TypeError, KeyError) as e:
            return 400, "application/json", compact({"code": 1, "msg": str(e)}).encode()
        if isinstance(reply, bytes):
            ctx["encoding"] = "gzip"
            return 200, "application/json", reply
        return 200, "application/json", reply.encode()
    prefix = next((p for p in PREFIXES if path.startswith(p + "/")), None)
    if prefix is None:
        return course_head(method, path)
    ctx["device"] = prefix == "/gateway/device"
    ctx["query"] = query
    rest = path[len(prefix):]
    if method == "POST" and rest == UPLOAD_PATH:
        return 200, "application/json", compact(op_upload(ctx)).encode()
    quiz = quizrecords.reply(method, rest, ctx.get("raw", b""), ctx, parse_multipart,
                             {token_of(a) for a in accounts.values()}, emit)
    if quiz is not None:
        return 200, "application/json", compact(quiz).encode()
    if method == "POST" and rest in POSTS:
        try:
            body = json.loads(body_text) if body_text else {}
        except ValueError:
            body = None
        reply = POSTS[rest](body, ctx) if isinstance(body, dict) else envelope(code=400, msg="body is no JSON")
    elif method == "GET" and rest in GETS:
        reply = GETS[rest](query, ctx)
    elif method == "GET" and any(rest.startswith(p) and len(rest) > len(p) for p in CODE_GETS):
        code_path = next(p for p in CODE_GETS if rest.startswith(p))
        reply = send_code(urllib.parse.unquote(rest[len(code_path):]), CODE_GETS[code_path])
    else:
        return None
    return 200, "application/json", compact(reply).encode()


def padded_envelope(size):
    """A success envelope of exactly size bytes (at least its own length): only a cap can refuse it."""
    head = compact(envelope(data="")).encode("utf-8")
    return head + b" " * max(0, size - len(head))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            pass  # the client hung up on a reply it would not take whole (a size or time test)

    def path_knobs(self, bare):
        """The knobs set for the full path, else for the path without its query (under lock)."""
        if self.path in knobs:
            return knobs[self.path]
        return knobs.setdefault(bare, {})

    def handle_request(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        split = urllib.parse.urlsplit(self.path)
        event = {"event": "request", "method": method, "path": self.path,
                 "contentType": self.headers.get("Content-Type", ""),
                 "headers": [[k, v] for k, v in self.headers.items()], "body": body}
        with lock:
            path_knobs = self.path_knobs(split.path)
            extra_headers = {}
            delay_ms = path_knobs.get("delayMs", 0)
            close = path_knobs.get("close", False)
            drip_ms = path_knobs.get("dripMs", 0)
            endless = path_knobs.get("endless", False)
            no_length = endless or path_knobs.get("noLength", False)
            status, content_type, reply = path_knobs.get("status", 200), "application/json", None
            encoding = None
            if path_knobs.get("failTimes", 0) > 0:
                path_knobs["failTimes"] -= 1
                status, reply = path_knobs.get("failStatus", 500), b""
            elif "bodyBytes" in path_knobs:
                reply = padded_envelope(int(path_knobs["bodyBytes"]))
            elif "body" in path_knobs:
                reply = path_knobs["body"].encode("utf-8")
            elif "json" in path_knobs:
                reply = compact(path_knobs["json"]).encode("utf-8")
            elif path_knobs.get("codes") and path_knobs["codes"][0] != CODE_OK:
                reply = compact(envelope(code=int(path_knobs["codes"].pop(0)))).encode("utf-8")
            else:
                if path_knobs.get("codes"):
                    path_knobs["codes"].pop(0)
                ctx = {"headers": self.headers, "knobs": path_knobs, "event": event,
                       "origin": self.headers.get("Host", "127.0.0.1"), "device": False,
                       "raw": getattr(self, "raw_body", b"")}
                answer = gateway_reply(method, split.path, urllib.parse.parse_qs(split.query), body, ctx)
                delay_ms = max(delay_ms, ctx.get("delayMs", 0))
                encoding = ctx.get("encoding")
                extra_headers = ctx.get("extraHeaders", {})
                if answer is None:
                    status, reply = 404, b""
                else:
                    status, content_type, reply = answer[0] if status == 200 else status, answer[1], answer[2]
                    if "padTo" in path_knobs:
                        reply = reply + bytes(max(0, int(path_knobs["padTo"]) - len(reply)))
        emit(event)
        if delay_ms:
            time.sleep(delay_ms / 1000.0)
        if close:
            self.close_connection = True
            return
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if no_length:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(reply)))
        for name, value in extra_headers.items():
            self.send_header(name, value)
        self.end_headers()
        try:
            if endless:
                send_endless(self.wfile, reply,
                             lambda sent: emit({"event": "endless", "path": self.path, "sent": sent}))
            elif drip_ms:
                for at in range(len(reply)):
                    self.wfile.write(reply[at:at + 1])
                    self.wfile.flush()
                    time.sleep(drip_ms / 1000.0)
            else:
                self.wfile.write(reply)
        except OSError:
            pass  # the client gave up (a time-out or size test)

    def do_POST(self):
        original = keep_raw_body(self)
        self.handle_request("POST")
        self.rfile = original

    def do_GET(self):
        self.handle_request("GET")


def own_command(command):
    if command.get("cmd") == "qr":
        qr_rule.update({k: command[k] for k in ("confirmAt", "username") if k in command})
    elif command.get("cmd") == "verifyCode":
        global VERIFY_CODE
        VERIFY_CODE = str(command.get("code", VERIFY_CODE))
    elif command.get("cmd") == "oauth":
        oauth.update({k: command[k] for k in ("loginName", "tgt", "userId", "auto") if k in command})
    elif command.get("cmd") == "previewQuery":
        officeservice.preview_extra["query"] = str(command.get("query", ""))
    elif command.get("cmd") == "cipherKey":
        cipher_key[0] = command.get("key", "").encode("utf-8")
    else:
        course_store.command(command)


peer.serve(Handler, own_command)

"""The platform stand-in's course API: a course store seeded from a JSON fixture (courses.json) whose
times are relative to today, and the course routes under "/gateway" and "/gateway/device".

Written from the wire format alone. Each reply carries the fields of its route in replyfields.json, the
fields the client reads, and no others. Requests carry times as milliseconds since the epoch; replies carry
"yyyy-MM-dd hh:mm:ss" texts in this process's local time zone (the test's TZ). Every route needs a
token the stand-in issued (a demo account's login token, or one from the "courseToken" control line) in
both "Authorization" and "access_token"; any other token gets {"code": 403}.

Codes: 2001 unknown course, section or course number; 2003 not allowed (not the presenter, not
applied); 2004 a second apply; 2005 a time overlap with another of the presenter's courses unless
"violenceType" is 1; 2006 wrong course password; 8002 an ended section. A course's "delayMs" delays
every reply about it. Only the join search and the course reply name the teacher ("teacherId"); the
section detail names it as "creator"; day list items, series sections and course list rows name none.
The update check answers {"has_update": false} until the "updateOffer" control line sets an offer.
The control line {"cmd": "courseAdd", "course": C} stores one more fixture course.

Fixture: {"courses": [course, ...]}; a course gives "deliverId", "courseNumber", "courseName",
"classPeriod" (1 single, 2 series), "courseType", "teacherId", "lecturerName", "passwordFlag",
"coursePassword", "autoOnstageFlag", "autoSilentFlag", optional "delayMs", optional "deliverType" (default 1: a
course of set length, shown with its "lengthString"; 0: a course without an end), "members" (groups
{"name", "userList": [{"userId", "userName", optional "headPath"}]}), optional "creator" (a user id,
default "teacherId"; null: the section detail names none) and "sections" ({"courseSectionId",
"courseSectionName", "length" minutes, and "dayOffset" + "start" "HH:MM" or "minutesFromNow"}).
"""

import base64
import copy
import datetime
import itertools
import json
import struct
import zlib

VALID = "/basic/pairCourse/client/valid/course"
COURSE_INFO = "/basic/deliverClass/get/courseInfo"
SECTION_INFO = "/basic/deliverClass/get/course/sectionInfo"
DAY_LIST = "/basic/deliverClass/get/day/myCourse/sectionList"
MY_COURSES = "/basic/deliverClass/get/list/myCourse"
MONTH_COUNT = "/basic/deliverClass/get/month/myCourse/sectionCount"
SIMPLE_INFO = "/basic/deliverClass/get/simple/courseInfo"
APPLY = "/basic/pairCourse/client/apply"
APPLY_CANCEL = "/basic/pairCourse/client/apply/cancel"
OPERATE = "/basic/pairCourse/client/operate"
PASSWORD_VALID = "/basic/pairCourse/client/password/valid"
ROOM_MODIFY = "/basic/pairCourse/client/room/modify"
DELETE = "/basic/pairCourse/deletePairCourse"
UPDATE = "/brisko/classroom/v1/appmanager/getupdate"

TIME_FORMAT = "%Y-%m-%d %H:%M:%S"
NOT_STARTED, IN_PROGRESS, ENDED = 0, 1, 2


def reply(data=None, code=200, msg=""):
    text = "" if code == 200 else (msg or "code %d" % code)
    answer = {"code": code, "msg": text, "errorMsg": text}
    if data is not None:
        answer["data"] = data
    return answer


def text_time(moment):
    return moment.strftime(TIME_FORMAT)


def from_ms(value):
    try:
        return datetime.datetime.fromtimestamp(int(value) / 1000.0)
    except (TypeError, ValueError, OverflowError, OSError):
        return None


class CourseStore:
    def __init__(self, fixture_path, login_tokens, user_name):
        """login_tokens(): {token: uuid} of the tokens the stand-in hands out at login; user_name(uuid): the
        name the platform knows a user by, which a course the user creates names as its presenter."""
        with open(fixture_path, encoding="utf-8") as f:
            fixture = json.load(f)
        self.login_tokens = login_tokens
        self.user_name = user_name
        self.tokens = {}            # control-line tokens: token -> uuid
        self.applied = {}           # deliverId -> set of uuids
        self.offer = None           # the update offer (update_info), None: no update
        self.next_id = itertools.count(1)
        now = datetime.datetime.now().replace(second=0, microsecond=0)
        today = now.replace(hour=0, minute=0)
        self.courses = []
        for course in fixture["courses"]:
            self.add(course, now, today)

    def add(self, course, now, today):
        """Places a fixture course's sections relative to now and today and stores it."""
        course = copy.deepcopy(course)
        for section in course["sections"]:
            if "minutesFromNow" in section:
                start = now + datetime.timedelta(minutes=section["minutesFromNow"])
            else:
                hour, minute = (int(p) for p in section["start"].split(":"))
                start = today + datetime.timedelta(days=section["dayOffset"], hours=hour, minutes=minute)
            section["startAt"] = start
            section["endAt"] = start + datetime.timedelta(minutes=section["length"])
        self.courses.append(course)

    # --- control lines --------------------------------------------------------------------------

    def command(self, command):
        """A control line of the course store; False when it is none of them."""
        if command.get("cmd") == "courseToken":
            self.tokens[command.get("token", "")] = command.get("uuid", "")
        elif command.get("cmd") == "updateOffer":
            self.offer = None if command.get("version") is None else {
                "app_version": command["version"], "app_force_update": bool(command.get("force", False))}
        elif command.get("cmd") == "courseAdd":
            now = datetime.datetime.now().replace(second=0, microsecond=0)
            self.add(command["course"], now, now.replace(hour=0, minute=0))
        else:
            return False
        return True

    def routes(self):
        """{path after the gateway prefix: op(body, ctx)} of the POST routes."""
        ops = {VALID: self.op_valid, COURSE_INFO: self.op_course_info, SECTION_INFO: self.op_section_info,
               DAY_LIST: self.op_day_list, MY_COURSES: self.op_my_courses, MONTH_COUNT: self.op_month_count,
               SIMPLE_INFO: self.op_simple_info, APPLY: self.op_apply, APPLY_CANCEL: self.op_apply_cancel,
               OPERATE: self.op_operate, PASSWORD_VALID: self.op_password, ROOM_MODIFY: self.op_room_modify,
               DELETE: self.op_delete}
        return {path: self.checked(op) for path, op in ops.items()}

    # --- helpers --------------------------------------------------------------------------------

    def checked(self, op):
        def run(body, ctx):
            issued = dict(self.login_tokens())
            issued.update(self.tokens)
            headers = ctx["headers"]
            token, second = headers.get("Authorization", ""), headers.get("access_token", "")
            if token not in issued or second not in issued:
                return {"code": 403}
            ctx["uuid"] = issued[token]
            return op(body, ctx)
        return run

    def course(self, deliver_id, ctx):
        found = next((c for c in self.courses if c["deliverId"] == deliver_id), None)
        if found is not None:
            ctx["delayMs"] = max(ctx.get("delayMs", 0), found.get("delayMs", 0))
        return found

    def section(self, section_id, ctx):
        for course in self.courses:
            for section in course["sections"]:
                if section["courseSectionId"] == section_id:
                    self.course(course["deliverId"], ctx)
                    return course, section
        return None, None

    @staticmethod
    def status(section):
        now = datetime.datetime.now()
        if now < section["startAt"]:
            return NOT_STARTED
        return IN_PROGRESS if now < section["endAt"] else ENDED

    def course_status(self, course):
        states = [self.status(s) for s in course["sections"]]
        if all(s == ENDED for s in states):
            return ENDED
        return IN_PROGRESS if IN_PROGRESS in states or ENDED in states else NOT_STARTED

    def member_ids(self, course):
        return {u["userId"] for group in course.get("members", []) for u in group["userList"]}

    def mine(self, course, uuid):
        return (course["teacherId"] == uuid or uuid in self.member_ids(course)
                or uuid in self.applied.get(course["deliverId"], set()))

    # The fields each reply carries, by route: what the client's pages read (replyfields.json).
    DAY_OPEN_KEYS = ("periodStime", "periodEtime", "courseSectionId", "deliverId", "courseNumber",
                     "courseSectionName", "courseSectionLength", "deliverType", "lengthString", "lecturerName",
                     "isLecturer", "autoOnstageFlag", "autoSilentFlag", "courseType", "courseSectionStatus",
                     "passwordFlag", "coursePassword")
    # An ended section's "deliverType" and "courseSectionStatus" are not read (its length text always shows).
    DAY_ENDED_KEYS = tuple(k for k in DAY_OPEN_KEYS if k not in ("deliverType", "courseSectionStatus"))
    SERIES_KEYS = ("deliverId", "courseSectionId", "courseNumber", "periodStime", "periodEtime", "courseSectionName",
                   "courseSectionLength", "coursePassword", "PasswordFlag", "lecturerName", "isLecturer",
                   "courseType")
    SECTION_INFO_KEYS = ("deliverId", "courseSectionId", "courseNumber", "courseSectionName", "periodStime",
                         "creator", "lecturerName", "deliverType", "lengthString", "isLecturer", "courseType",
                         "coursePassword", "autoOnstageFlag", "autoSilentFlag", "courseSectionLength",
                         "courseSectionStatus")
    COURSE_INFO_KEYS = ("deliverId", "courseSectionId", "courseNumber", "courseName", "teachStime", "teachEtime",
                        "courseLength", "lengthString", "deliverType", "passwordFlag", "coursePassword",
                        "isLecturer", "teacherId", "lecturerName", "autoOnstageFlag", "autoSilentFlag", "courseType",
                        "courseStatus")
    MY_COURSE_KEYS = ("classPeriod", "deliverId", "courseName", "lecturerName", "courseNumber", "isLecturer")
    # "courseLength" is read for a single course, "courseSectionLength" for a series.
    SIMPLE_INFO_KEYS = ("courseName", "deliverType", "lengthString", "courseNumber", "teachStime", "lecturerName",
                        "sectionCount", "passwordFlag", "coursePassword", "courseStatus", "deliverId",
                        "courseSectionId", "classPeriod", "teacherId", "courseType", "autoOnstageFlag",
                        "autoSilentFlag", "courseLength", "courseSectionLength")

    @staticmethod
    def pick(values, keys):
        return {key: values[key] for key in keys}

    def course_values(self, course, uuid):
        """Everything a reply may say about a course, for pick()."""
        first, last = course["sections"][0], course["sections"][-1]
        length = sum(s["length"] for s in course["sections"])
        return {"deliverId": course["deliverId"], "courseNumber": course["courseNumber"],
                "courseName": course["courseName"], "classPeriod": course["classPeriod"],
                "courseType": course["courseType"], "teacherId": course["teacherId"],
                "isLecturer": 1 if course["teacherId"] == uuid else 0, "lecturerName": course["lecturerName"],
                "passwordFlag": course["passwordFlag"], "coursePassword": course["coursePassword"],
                "autoOnstageFlag": course["autoOnstageFlag"], "autoSilentFlag": course["autoSilentFlag"],
                "deliverType": course.get("deliverType", 1), "courseSectionId": first["courseSectionId"],
                "teachStime": text_time(first["startAt"]), "teachEtime": text_time(last["endAt"]),
                "courseLength": length, "courseSectionLength": first["length"], "lengthString": "%d分钟" % length,
                "courseStatus": self.course_status(course), "sectionCount": len(course["sections"])}

    def section_values(self, course, section, uuid):
        """Everything a reply may say about one section of a course, for pick()."""
        values = self.course_values(course, uuid)
        values.update({"courseSectionId": section["courseSectionId"],
                       "courseSectionName": section["courseSectionName"],
                       "periodStime": text_time(section["startAt"]), "periodEtime": text_time(section["endAt"]),
                       "courseSectionLength": section["length"], "courseSectionStatus": self.status(section),
                       "lengthString": "%d分钟" % section["length"], "PasswordFlag": course["passwordFlag"],
                       "creator": course.get("creator", course["teacherId"])})
        return values

    def members(self, course, origin):
        return [{"name": group["name"],
                 "userList": [{"userId": u["userId"], "userName": u["userName"],
                               "headPath": u.get("headPath", "http://%s/courseHead/%s.png" % (origin, u["userId"]))}
                              for u in group["userList"]]}
                for group in course.get("members", [])]

    def day_of(self, body, key="date"):
        moment = from_ms(body.get(key))
        return None if moment is None else moment.date()

    # --- routes ---------------------------------------------------------------------------------

    def op_valid(self, body, ctx):
        course, section = self.section(body.get("courseSectionId"), ctx)
        if section is None:
            return reply(code=2001, msg="no such section")
        if self.status(section) == ENDED:
            return reply(code=8002, msg="section ended")
        return reply({})

    def op_course_info(self, body, ctx):
        course = self.course(body.get("deliverId"), ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        uuid = ctx["uuid"]
        item = self.pick(self.course_values(course, uuid), self.COURSE_INFO_KEYS)
        groups = {"startList": [], "noStartList": [], "endList": []}
        names = {IN_PROGRESS: "startList", NOT_STARTED: "noStartList", ENDED: "endList"}
        for section in course["sections"]:
            groups[names[self.status(section)]].append(
                self.pick(self.section_values(course, section, uuid), self.SERIES_KEYS))
        item["courseSectionListMap"] = groups
        item["listenMemberListMap"] = self.members(course, ctx["origin"])
        return reply(item)

    def op_section_info(self, body, ctx):
        course, section = self.section(body.get("courseSectionId"), ctx)
        if section is None:
            return reply({}, code=2001, msg="no such section")
        item = self.pick(self.section_values(course, section, ctx["uuid"]), self.SECTION_INFO_KEYS)
        if item["creator"] is None:  # a fixture's creator null: the detail names no presenter
            del item["creator"]
        item["listenMemberListMap"] = self.members(course, ctx["origin"])
        return reply(item)

    def op_day_list(self, body, ctx):
        day = self.day_of(body)
        if day is None:
            return reply({}, code=400, msg="date")
        open_list, ended = [], []
        for course in self.courses:
            if not self.mine(course, ctx["uuid"]):
                continue
            for section in course["sections"]:
                if section["startAt"].date() == day:
                    self.course(course["deliverId"], ctx)
                    values = self.section_values(course, section, ctx["uuid"])
                    if self.status(section) == ENDED:
                        ended.append(self.pick(values, self.DAY_ENDED_KEYS))
                    else:
                        open_list.append(self.pick(values, self.DAY_OPEN_KEYS))
        key = lambda item: item["periodStime"]  # noqa: E731
        return reply({"noEndList": sorted(open_list, key=key), "endList": sorted(ended, key=key)})

    def op_my_courses(self, body, ctx):
        open_list, ended = [], []
        for course in self.courses:
            if self.mine(course, ctx["uuid"]):
                item = self.pick(self.course_values(course, ctx["uuid"]), self.MY_COURSE_KEYS)
                (ended if self.course_status(course) == ENDED else open_list).append(item)
        return reply({"noEndList": open_list, "endList": ended})

    def op_month_count(self, body, ctx):
        day = self.day_of(body)
        if day is None:
            return reply([], code=400, msg="date")
        counts = {}
        for course in self.courses:
            if not self.mine(course, ctx["uuid"]):
                continue
            for section in course["sections"]:
                start = section["startAt"].date()
                if (start.year, start.month) == (day.year, day.month):
                    counts[start] = counts.get(start, 0) + 1
        return reply([{"courseDate": d.strftime("%Y-%m-%d"), "courseNum": n} for d, n in sorted(counts.items())])

    def op_simple_info(self, body, ctx):
        course = next((c for c in self.courses if c["courseNumber"] == body.get("courseNumber")), None)
        if course is None:
            return reply({}, code=2001, msg="no such course number")
        self.course(course["deliverId"], ctx)
        values = self.course_values(course, ctx["uuid"])
        # A search leads into the section a join would enter: the one in progress, else the next one.
        current = next((s for s in course["sections"] if self.status(s) == IN_PROGRESS),
                       next((s for s in course["sections"] if self.status(s) == NOT_STARTED), None))
        if current is not None:
            values.update({"courseSectionId": current["courseSectionId"], "courseSectionLength": current["length"]})
        return reply(self.pick(values, self.SIMPLE_INFO_KEYS))

    def op_apply(self, body, ctx):
        course = self.course(body.get("deliverId"), ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        if self.mine(course, ctx["uuid"]):
            return reply({}, code=2004, msg="applied already")
        self.applied.setdefault(course["deliverId"], set()).add(ctx["uuid"])
        return reply({})

    def op_apply_cancel(self, body, ctx):
        course = self.course(body.get("deliverId"), ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        applied = self.applied.get(course["deliverId"], set())
        if ctx["uuid"] not in applied:
            return reply({}, code=2003, msg="not applied")
        applied.discard(ctx["uuid"])
        return reply({})

    def op_password(self, body, ctx):
        course = self.course(body.get("deliverId"), ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        if course["passwordFlag"] and body.get("password") != course["coursePassword"]:
            return reply({}, code=2006, msg="password error")
        return reply({})

    def op_room_modify(self, body, ctx):
        course = self.course(body.get("deliverId"), ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        if course["teacherId"] != ctx["uuid"]:
            return reply({}, code=2003, msg="not the presenter")
        for key in ("autoOnstageFlag", "autoSilentFlag"):
            if isinstance(body.get(key), int):
                course[key] = body[key]
        return reply({})

    def op_delete(self, body, ctx):
        deliver_id = (ctx.get("query", {}).get("deliverId") or [""])[0]
        course = self.course(deliver_id, ctx)
        if course is None:
            return reply({}, code=2001, msg="no such course")
        if course["teacherId"] != ctx["uuid"]:
            return reply({}, code=2003, msg="not the presenter")
        self.courses.remove(course)
        return reply({})

    def overlaps(self, uuid, start, end, except_id):
        return any(course["teacherId"] == uuid and course["deliverId"] != except_id
                   and section["startAt"] < end and start < section["endAt"]
                   for course in self.courses for section in course["sections"])

    def op_operate(self, body, ctx):
        start, end = from_ms(body.get("teachStime")), from_ms(body.get("teachEtime"))
        if start is None or end is None or end <= start or not isinstance(body.get("courseName"), str):
            return reply({}, code=400, msg="course times or name")
        uuid, deliver_id = ctx["uuid"], body.get("deliverId")
        course = None
        if deliver_id is not None:
            course = self.course(deliver_id, ctx)
            if course is None:
                return reply({}, code=2001, msg="no such course")
            if course["teacherId"] != uuid:
                return reply({}, code=2003, msg="not the presenter")
        if body.get("violenceType") != 1 and self.overlaps(uuid, start, end, deliver_id):
            return reply({}, code=2005, msg="time overlap")
        if course is None:
            number = next(self.next_id)
            course = {"deliverId": "d-new-%d" % number, "courseNumber": "9%05d" % number, "classPeriod": 1,
                      "teacherId": uuid, "lecturerName": self.user_name(uuid), "members": [],
                      "sections": [{"courseSectionId": "s-new-%d" % number}]}
            self.courses.append(course)
        course.update({"courseName": body["courseName"], "courseType": int(body.get("courseType", 1)),
                       "passwordFlag": int(body.get("passwordFlag", 0)),
                       "coursePassword": str(body.get("coursePassword", "")),
                       "autoOnstageFlag": int(body.get("autoOnstageFlag", 0)),
                       "autoSilentFlag": int(body.get("autoSilentFlag", 0))})
        section = course["sections"][0]
        section.update({"courseSectionName": body["courseName"], "startAt": start, "endAt": end,
                        "length": int((end - start).total_seconds() // 60)})
        return reply(course["deliverId"])


# --- member head pictures ---------------------------------------------------------------------------
# GET "/courseHead/<id>.png": a 96 x 96 opaque PNG; "/courseHead/wide/<id>.png": a 160 x 40 opaque PNG;
# "/courseHead/<id>.jpg": a 40 x 40 blue (#3060D0) JPEG; "/courseHead/error/...": a 404 HTML page.
HEAD_PREFIX = "/courseHead/"
COURSE_HEAD_JPEG = base64.b64decode(
    "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUV"
    "DA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU"
    "FBT/wAARCAAoACgDAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFgEBAQEAAAAA"
    "AAAAAAAAAAAAAAcI/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AkjVaTgAAAAAAAAAAAAAAAAAAAAAAAP/Z")


def rgb_png(width, height, pixel):
    """An opaque RGB PNG whose pixel (x, y) is the (r, g, b) that pixel(x, y) gives."""
    rows = b"".join(b"\x00" + bytes(v for x in range(width) for v in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png(width, height):
    """An opaque RGB PNG: a red-blue gradient."""
    return rgb_png(width, height, lambda x, y: ((255 - x) % 256, 40, (60 + y) % 256))


HEAD_SQUARE, HEAD_WIDE = png(96, 96), png(160, 40)


def course_head(method, path):
    """(status, content type, bytes) of a member head picture; None when path is none."""
    if method != "GET" or not path.startswith(HEAD_PREFIX):
        return None
    rest = path[len(HEAD_PREFIX):]
    if rest.startswith("error/"):
        return 404, "text/html", b"<html><body><h1>404 Not Found</h1></body></html>"
    if rest.endswith(".jpg"):
        return 200, "image/jpeg", COURSE_HEAD_JPEG
    return 200, "image/png", HEAD_WIDE if rest.startswith("wide/") else HEAD_SQUARE

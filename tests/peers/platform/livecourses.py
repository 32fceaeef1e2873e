"""The platform stand-in's live courses of a classroom (GET, the "/gateway" base):
  .../basic/eduCloudLiveCourse/selectLiveCourseByClassId?classId=C   data: the classroom's courses
  .../basic/eduCloudLiveCourse/selectOne?liveId=L                    data: one course; code 404 unknown
Both need an account's token in "access_token" (else code 401). Classrooms:
  "301"    four courses in this order: 2021-08-25 08:00-08:40 (liveStatus 0), 2021-08-25 10:00-10:45 (1),
           2021-08-25 13:00-14:00 (3, over), 2021-08-26 09:00-09:30 (2)
  "over"   one course with liveStatus 3
  "badtime" one course whose times do not parse
  "7&x=1 #2" one course, "L&5" (ids that only arrive whole when the query is encoded)
  any other classroom: no courses.
"""


def course(live_id, name, start, end, status, subject="Physics", teacher="Ms Li"):
    return {"liveId": live_id, "liveName": name, "subjectName": subject, "teacher": teacher,
            "startTime": start, "endTime": end, "liveStatus": status}


CLASSROOMS = {
    "301": [course("L1", "Optics, part one", "2021-08-25 08:00:00", "2021-08-25 08:40:00", 0),
            course("L2", "Optics, part two", "2021-08-25 10:00:00", "2021-08-25 10:45:00", 1),
            course("L3", "Finished course", "2021-08-25 13:00:00", "2021-08-25 14:00:00", 3),
            course("L4", "Waves and a rather long course title", "2021-08-26 09:00:00", "2021-08-26 09:30:00",
                   2, subject="Mathematics", teacher="Mr Wang Dongsheng")],
    "over": [course("L9", "Over", "2021-08-25 08:00:00", "2021-08-25 08:40:00", 3)],
    "badtime": [course("L7", "No time", "tomorrow", "2021-08-25 08:40:00", 0)],
    "7&x=1 #2": [course("L&5", "Encoded", "2021-08-27 08:00:00", "2021-08-27 09:00:00", 0)],
}


def routes(envelope, token_ok):
    """GET routes for platform.py: rest -> op(query, ctx)."""
    def by_class(query, ctx):
        if not token_ok(ctx["headers"].get("access_token")):
            return envelope(code=401, msg="token invalid")
        return envelope(CLASSROOMS.get(query.get("classId", [""])[0], []))

    def select_one(query, ctx):
        if not token_ok(ctx["headers"].get("access_token")):
            return envelope(code=401, msg="token invalid")
        live_id = query.get("liveId", [""])[0]
        for courses in CLASSROOMS.values():
            for one in courses:
                if one["liveId"] == live_id:
                    return envelope(one)
        return envelope(code=404, msg="no such live course")

    return {"/basic/eduCloudLiveCourse/selectLiveCourseByClassId": by_class,
            "/basic/eduCloudLiveCourse/selectOne": select_one}

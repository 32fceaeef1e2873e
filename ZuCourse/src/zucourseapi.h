/*
 * Compile-time strings only, in two families of paths, "/basic/deliverClass" and
 * "/basic/pairCourse", plus the share templates. Being constexpr at namespace scope, each has
 * internal linkage, so several source files can include the header without clashing definitions.
 * The paths hold no query and no placeholder; those appear in the share templates alone.
 */
#pragma once
// Paths of the platform's course and room API, appended unchanged to ZuCourseHttpSession::baseUrl, and
// the two share templates ("{deliverId}", "{name}" and "{courseNumber}" are replaced by their user).
// The course plug-in sends only some of them; the others sit here beside them.

constexpr char API_CLIENT_VALID_COURSE[] = "/basic/pairCourse/client/valid/course";
constexpr char API_ADD_POINT_INFO[] = "/basic/deliverClass/add/point/info";
constexpr char API_ADD_QUESTION_INFO[] = "/basic/deliverClass/add/question/info";
constexpr char API_DEL_COURSE_RECORD[] = "/basic/deliverClass/del/course/record";
constexpr char API_EXIT_COURSE[] = "/basic/deliverClass/exit/course";
constexpr char API_FLUSH_COURSE[] = "/basic/deliverClass/flush/course";
constexpr char API_GET_COURSE_INFO[] = "/basic/deliverClass/get/courseInfo";
constexpr char API_GET_COURSE_COUNT[] = "/basic/deliverClass/get/course/count";
constexpr char API_GET_COURSE_RECORD[] = "/basic/deliverClass/get/course/record";
constexpr char API_GET_COURSE_SECTION_INFO[] = "/basic/deliverClass/get/course/sectionInfo";
constexpr char API_GET_DAY_SECTION_LIST[] = "/basic/deliverClass/get/day/myCourse/sectionList";
constexpr char API_GET_MY_COURSE_LIST[] = "/basic/deliverClass/get/list/myCourse";
constexpr char API_GET_REMIND_COURSE_LIST[] = "/basic/deliverClass/get/list/remindCourse";
constexpr char API_GET_MONTH_SECTION_COUNT[] = "/basic/deliverClass/get/month/myCourse/sectionCount";
constexpr char API_GET_SIMPLE_COURSE_INFO[] = "/basic/deliverClass/get/simple/courseInfo";
constexpr char API_JOIN_COURSE[] = "/basic/deliverClass/join/course";
constexpr char API_REMOVE_COURSE[] = "/basic/deliverClass/remove/course";
// The parameters stand behind the "#", so a browser keeps them in the page and does not send them
// to the server. A name has to be percent-encoded before it is put in: "A&B" would otherwise end
// the name at "A".
constexpr char URL_SHARE_MASTER[] =
    "/classrooms/#/shareMaster?deliverId={deliverId}&name={name}&courseNumber={courseNumber}";
// Plain text rather than a path: the id 42 gives "classShare_deliverId=42".
constexpr char TEXT_CLASS_SHARE[] = "classShare_deliverId={deliverId}";
// Also the beginning of the cancel path below, so the two can be told apart only by comparing
// whole paths.
constexpr char API_CLIENT_APPLY[] = "/basic/pairCourse/client/apply";
constexpr char API_CLIENT_APPLY_CANCEL[] = "/basic/pairCourse/client/apply/cancel";
constexpr char API_CLIENT_EXTEND_COURSE[] = "/basic/pairCourse/client/extend/course";
constexpr char API_CLIENT_OPERATE[] = "/basic/pairCourse/client/operate";
constexpr char API_CLIENT_PASSWORD_VALID[] = "/basic/pairCourse/client/password/valid";
constexpr char API_CLIENT_ROOM_MODIFY[] = "/basic/pairCourse/client/room/modify";
constexpr char API_DELETE_PAIR_COURSE[] = "/basic/pairCourse/deletePairCourse";

// The course client's replies from the platform: the envelope check, then what the pages make of its
// "data" (the first byte picks which): day-list rows, series sections, a course's details, a join search
// and member groups. Nothing the platform sends may crash or read out of bounds.
#include "courseliststruct.h"
#include "coursememberstruct.h"
#include "zucoursehttpsession.h"

#include "fuzzinput.h"
#include "fuzzqtapp.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A missing key or a value that is not an array yields an empty array, so that list adds no rows.
// An entry that is not an object still reaches the filler, as an empty object.
void dayList(const QJsonObject &data)
{
    for (const char *key : { "noEndList", "endList" }) {
        for (const QJsonValue &value : data.value(QLatin1String(key)).toArray()) {
            CourseListStruct row;
            // The flag is true only for "endList", as "noEndList" starts with 'n'.
            row.fillDayListItem(value.toObject(), key[0] == 'e');
        }
    }
}

void series(const QJsonObject &data)
{
    const QJsonObject lists = data.value(QLatin1String("courseSectionListMap")).toObject();
    // The status is counted up, not looked up, so the keys below must stay in the order of the
    // values that follow InProgress.
    int status = CourseListStruct::InProgress;
    for (const char *key : { "startList", "noStartList", "endList" }) {
        for (const QJsonValue &value : lists.value(QLatin1String(key)).toArray()) {
            CourseListStruct row;
            row.fillSeriesSection(value.toObject(), status);
        }
        // Stepping outside the inner loop keeps status and key in line even when a list is empty
        // or absent.
        ++status;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtApplication();
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string body = input.rest();
    OUTPUT_PARAM out;
    // The result is not used, so a rejected reply goes on too; without "data" the fillers get an
    // empty object.
    ZuCourseHttpSession::isSuccess(QByteArray(body.data(), int(body.size())), out);
    const QJsonValue value = out.object.value(QLatin1String("data"));
    const QJsonObject object = value.toObject();
    CourseListStruct record;
    QList<CourseMemberStruct::Head> heads;
    switch (choice % 5) {
    case 0:
        dayList(object);
        break;
    case 1:
        series(object);
        break;
    case 2:
        record.fillCourseDetail(object);
        break;
    case 3:
        record.fillJoinSearch(object, QStringLiteral("u1001"));
        break;
    default:
        // The top bit sets the flag apart from the case: 4 and 129 both leave 4 modulo 5, but only
        // 129 has 0x80 set.
        CourseMemberStruct::fromGroups(object.value(QLatin1String("listenMemberListMap")).toArray(),
            object.value(QLatin1String("creator")).toString(), QStringLiteral("name"), choice & 0x80, &heads);
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // One seed for each case, led by its choice byte. The count constructor is needed for case 0,
    // since a plain literal would end at the zero byte.
    fuzzWarmUp(argc, argv, { std::string(1, '\0') + R"({"code":200,"data":{"noEndList":[{"teachStime":"2026-01-02 08:00:00"}]}})",
        std::string(1, '\1') + R"({"code":200,"data":{"courseSectionListMap":{"startList":[{"sectionLength":60}]}}})",
        std::string(1, '\2') + R"({"code":200,"data":{"deliverId":"d1"}})",
        std::string(1, '\3') + R"({"code":200,"data":{"lecturerId":"u1"}})",
        std::string(1, '\4') + R"({"code":200,"data":{"listenMemberListMap":[{"name":"g","userList":[{"userId":"u1","headPath":"h"}]}]}})" });
    return 0;
}

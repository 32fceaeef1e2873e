// The personal centre client's replies from the platform: the envelope check of every answer, and the
// account record the page reads from "data". Nothing the platform sends may crash or read out of bounds.
#include "zupersonalhttpsession.h"

#include "fuzzinput.h"
#include "fuzzqtapp.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtApplication();
    FuzzInput input(data, size);
    const std::string body = input.rest();
    OUTPUT_PARAM out;
    const bool ok = ZuPersonalHttpSession::getInstance()->isSuccess(QByteArray(body.data(), int(body.size())), out);
    const QJsonObject account = out.json.value(QLatin1String("data")).toObject();
    for (const char *key : { "name", "schoolName", "email", "mobile", "username", "headPath" })
        (void)account.value(QLatin1String(key)).toString();
    return ok ? 0 : 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzWarmUp(argc, argv, { R"({"code":200,"data":{"name":"n"}})" });
    return 0;
}

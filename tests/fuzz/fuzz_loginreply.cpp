// The login client's replies from the platform: the envelope check of every chain step, and the user
// record built from the login's "data"."user" (compact JSON, as the client hands it over). Nothing the
// platform sends may crash or read out of bounds.
#include "httpsession.h"
#include "user.h"

#include "fuzzinput.h"
#include "fuzzqtapp.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzQtApplication();
    FuzzInput input(data, size);
    const std::string body = input.rest();
    ReplyInfo info;
    HttpSession::isSuccess(QByteArray(body.data(), int(body.size())), info);
    const QJsonValue user = info.root.value(QLatin1String("data")).toObject().value(QLatin1String("user"));
    const ZuBoard::User record(QString::fromUtf8(QJsonDocument(user.toObject()).toJson(QJsonDocument::Compact)));
    (void)record.toJson();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzWarmUp(argc, argv, { R"({"code":200,"data":{"user":{"uuid":"u1"}}})" });
    return 0;
}

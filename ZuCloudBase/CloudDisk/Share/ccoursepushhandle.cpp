/*
 * Builds the JSON requests for the contacts, the share history and both kinds of share, and turns
 * the replies into signals. They all go through post, which logs the request, checks the answer
 * with isNewSuccess and hands the verdict to a handler. Both kinds of share use the same path and
 * are told apart by "shareForm": 0 for persons, otherwise the caller's link type.
 */
#include "ccoursepushhandle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>

namespace {

const QString kFriendListPath = QStringLiteral("/user/edu/query/friend/list");
const QString kSharePersonPath = QStringLiteral("/basic/uploader/selectSharePerson");
const QString kShareFilePath = QStringLiteral("/basic/uploader/shareFile");
const QString kPasswordKey = QStringLiteral("sharePassword");

constexpr int kShareFormPersons = 0;
constexpr int kValidityUnlimited = 99;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// "shareType" and the one id key it names.
void addTarget(QJsonObject &body, bool folder, const QString &id)
{
    // The type goes out as text, not as a number. Folder 7 gives "shareType" "2" and
    // "shareFolderid" "7", with no "shareFileid" key.
    body.insert(QStringLiteral("shareType"), folder ? QStringLiteral("2") : QStringLiteral("1"));
    body.insert(folder ? QStringLiteral("shareFolderid") : QStringLiteral("shareFileid"), id);
}

// The reply's "data" as a list of maps; anything but an array gives an empty list.
QVariantList dataList(bool ok, const OUTPUT_PARAM &out)
{
    // A refused request looks like an empty answer to the receivers: the models replace their rows
    // with nothing.
    if (!ok)
        return {};
    const QJsonValue data = out.jsonObject.value(QStringLiteral("data"));
    return data.isArray() ? data.toArray().toVariantList() : QVariantList();
}

} // namespace

CCoursePushHandle::CCoursePushHandle() = default;
CCoursePushHandle::~CCoursePushHandle() = default;

CCoursePushHandle *CCoursePushHandle::getInstance()
{
    // The initialiser of a static local runs once, on the first call. The pointer is not reset by
    // the post routine, so it must not be used after the application object has gone.
    static CCoursePushHandle *instance = [] {
        auto *made = new CCoursePushHandle;
        // Released with the application object, while Qt's network stack is still there.
        qAddPostRoutine([] { delete CCoursePushHandle::getInstance(); });
        return made;
    }();
    return instance;
}

template<typename Handler>
void CCoursePushHandle::post(const QString &path, const QJsonObject &body, bool secret, Handler onReply)
{
    // Only this copy is masked; body is sent unchanged. An empty password is masked as well.
    QJsonObject logged = body;
    if (logged.contains(kPasswordKey))
        logged.insert(kPasswordKey, QStringLiteral("***"));
    QNetworkReply *reply = postJson(generateRequestV2(path), compact(body));
    qInfo().noquote() << reply->url().toString() << compact(logged);
    // The handler and the flag are captured by value, since post has returned long before the
    // reply finishes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, secret, onReply] {
        OUTPUT_PARAM out;
        const QByteArray answer = reply->readAll();
        const bool ok = isNewSuccess(answer, out);
        qInfo().noquote() << reply->url().path() << (secret ? QByteArrayLiteral("(link withheld)") : answer)
                          << out.msg << out.errorMsg;
        // out lives only for this call, so a handler must copy what it wants to keep.
        onReply(ok, out);
        deleteReply(reply);
    });
}

void CCoursePushHandle::getAddressList()
{
    // The empty object is still sent as a JSON body, {}.
    post(kFriendListPath, {}, false, [this](bool ok, const OUTPUT_PARAM &out) { emit addressList(dataList(ok, out)); });
}

void CCoursePushHandle::getPushHistory()
{
    post(kSharePersonPath, { { QStringLiteral("loginFlag"), 1 } }, false,
         [this](bool ok, const OUTPUT_PARAM &out) { emit pushHistory(dataList(ok, out)); });
}

void CCoursePushHandle::pushCourseTel(bool folder, const QString &id, const QStringList &persons)
{
    QJsonObject body { { QStringLiteral("loginFlag"), 1 },
                       { QStringLiteral("shareForm"), kShareFormPersons },
                       { QStringLiteral("sharePersons"), QJsonArray::fromStringList(persons) },
                       { QStringLiteral("shareValidity"), kValidityUnlimited } };
    addTarget(body, folder, id);
    // Emitted for success and failure alike, so the dialog gets an answer in both cases.
    post(kShareFilePath, body, false, [this](bool ok, const OUTPUT_PARAM &) { emit pushTelRS(ok); });
}

void CCoursePushHandle::pushCourseUrl(bool folder, const QString &id, int type, int validity, const QString &pwd)
{
    QJsonObject body { { QStringLiteral("loginFlag"), 1 },
                       { QStringLiteral("shareForm"), type },
                       { QStringLiteral("shareValidity"), validity },
                       { kPasswordKey, pwd } };
    addTarget(body, folder, id);
    // The reply brings only the link, so the password is captured here to be announced with it.
    post(kShareFilePath, body, true, [this, pwd](bool ok, const OUTPUT_PARAM &out) {
        if (!ok)
            return; // the dialog keeps its first page
        emit pushUrlRS(out.jsonObject.value(QStringLiteral("data")).toString(), pwd);
    });
}

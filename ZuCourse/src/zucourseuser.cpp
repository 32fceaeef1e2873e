/*
 * Fetches members' head pictures over one shared network manager and stores them as PNG files
 * chosen by member id. Both download methods start with get, pass the picture to store and report
 * through finish. downloadAvatar also publishes the stored path as an application property, while
 * downloadDetailAvatar first cuts the picture to a circle. fetchHeads runs a separate User for
 * each picture it needs.
 */
#include "zucourseuser.h"

#include "zuappproperties.h"
#include "zuheadimage.h"
#include "zuplatformhosts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ZuCourse {

namespace {

constexpr int kDetailSide = 70;

QNetworkAccessManager *sharedManager()
{
    // Never destroyed: it must not outlive the application object.
    static QNetworkAccessManager *const manager = new QNetworkAccessManager;
    return manager;
}

} // namespace

QString headCacheFile(const QString &name) { return ZuHeadImage::cacheFile(name); }

User::User() = default;

User::~User() = default;

// Returns null for a refused address, which each caller has to handle. The reply is parented to
// this User and not left to the never-destroyed manager, so it goes away with the User.
QNetworkReply *User::get(const char *logTag)
{
    qDebug() << logTag << headImageUrl;
    const QUrl url(headImageUrl);
    if (!ZuHttpLimit::isPlatformAddress(url)) {
        qWarning() << "ZuCourse::User: the head picture is not on the platform or a resource host; not fetched";
        return nullptr;
    }
    QNetworkRequest request(url);
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(sharedManager()->get(request), ZuHttpLimit::kPicture);
    reply->setParent(this);
    return reply;
}

// The path changes only after a successful save; a bad id, a null image or a failed write leaves
// the earlier one in place.
void User::store(const QImage &image)
{
    const QString file = headCacheFile(id);
    if (file.isEmpty()) {
        qWarning() << "ZuCourse::User: the member id is no plain file name; the head picture is not stored";
        return;
    }
    if (!image.isNull() && image.save(file, "PNG"))
        localHeadImagePath = file;
}

// finish(id) comes after a failed download too, with the property then holding the earlier path.
// An empty address emits nothing.
void User::downloadAvatar()
{
    if (headImageUrl.isEmpty())
        return;
    QNetworkReply *reply = get("///downloadAvatar");
    if (!reply) {
        // Queued, so that finish never arrives while the caller is still inside this call.
        QMetaObject::invokeMethod(this, [this] {
            qApp->setProperty(ZuAppProperty::kViaLocal, localHeadImagePath);
            emit finish(id);
        }, Qt::QueuedConnection);
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        store(QImage::fromData(reply->readAll()));
        qApp->setProperty(ZuAppProperty::kViaLocal, localHeadImagePath);
        emit finish(id);
    });
}

// Unlike downloadAvatar, reports a refused address or a network error as finish with an empty id.
void User::downloadDetailAvatar()
{
    if (headImageUrl.isEmpty())
        return;
    QNetworkReply *reply = get("///downloadDetailAvatar");
    if (!reply) {
        QMetaObject::invokeMethod(this, [this] { emit finish(QString()); }, Qt::QueuedConnection);
        return;
    }
    // Only logs: finished follows an error as well, and reporting in both places would emit finish
    // twice.
    connect(reply, &QNetworkReply::errorOccurred, this,
        [](QNetworkReply::NetworkError error) { qDebug() << "///downloadDetailAvatar errorOccurred" << error; });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        qDebug() << "///downloadDetailAvatar finished";
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit finish(QString());
            return;
        }
        const QImage round = ZuHeadImage::circle(QImage::fromData(reply->readAll()), kDetailSide);
        store(round);
        qDebug() << "////downloadDetailAvatar networkReply" << localHeadImagePath << !round.isNull();
        emit finish(id);
    });
}

// With onlyMissing, a member whose file exists is skipped; one whose id gives no file name is
// skipped either way. stored is called when a download reports its end, successful or not.
void fetchHeads(QObject *owner, const QList<CourseMemberStruct::Head> &heads, bool onlyMissing,
    std::function<void(const QString &path)> stored)
{
    for (const CourseMemberStruct::Head &member : heads) {
        const QString path = headCacheFile(member.userId);
        if (path.isEmpty() || (onlyMissing && QFileInfo::exists(path)))
            continue;
        auto *head = new User;
        head->setParent(owner);
        head->id = member.userId;
        head->headImageUrl = member.url;
        QObject::connect(head, &User::finish, owner, [head, path, stored] {
            head->deleteLater();
            stored(path);
        });
        head->downloadDetailAvatar();
    }
}

} // namespace ZuCourse

// The board image: the room's content area saved as a PNG under the user's picture folder, uploaded to
// the platform and recorded for the course section as a board-notes record.
#include "zuboardwidgetimpl.h"

#include "usersession.h"
#include "zuappproperties.h"
#include "zuboardwidget.h"
#include "zuhallmaincontrol.h"
#include "zumaincontroller.h"
#include "zupictureupload.h"
#include "zuroommaincontrol.h"
#include "zujson.h"
#include "zuhttplimit.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

const QString kUploadPath = QStringLiteral("/basic/oss/osssimple/display");
const QString kPointInfoPath = QStringLiteral("/basic/deliverClass/add/point/info");

// The course number comes from the server and becomes part of a folder name.
QString folderSafe(QString text)
{
    // Every character outside letters, digits, underscore and hyphen becomes an underscore, so
    // "../x" turns into "___x" and can add no folder level.
    return text.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
}

// Domain and token are read from the application's properties for each request, so a renewed token
// applies from the next request on.
QNetworkRequest platformRequest(const QString &path)
{
    QNetworkRequest request(
        QUrl(qApp->property(ZuAppProperty::kZuDomain).toString() + QStringLiteral("/gateway") + path));
    request.setRawHeader("access_token", qApp->property(ZuAppProperty::kToken).toString().toLocal8Bit());
    request.setRawHeader("device_type", "client");
    return request;
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

// Reads and logs a finished reply (never the request's headers) and gives its JSON object.
QJsonObject finishedObject(QNetworkReply *reply, const char *what)
{
    // deleteLater only takes effect once control is back in the event loop, so the reply can still
    // be read below.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    qDebug() << what << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error())
             << reply->errorString() << body;
    return ZuJson::parse(body).object();
}

} // namespace

// Works in three stages. The GUI thread picks the folder, reserves a file name and grabs the
// pixels; a pool thread encodes and writes the PNG; a queued call brings the result back to the
// GUI thread, which goes on to uploadImage or boardImageFailed.
void ZuBoardWidgetImpl::saveBoardImage()
{
    QWidget *content = ZuRoomMainControl::getInstance()->contentWidget();
    if (!content || !m_boardWidget)
        return;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString courseNumber
        = ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseNumber")).toString();
    // The session time, taken in initContext, separates the folders of two sessions of the same
    // course.
    const QString folder = QDir::toNativeSeparators(
        pictures + QLatin1Char('/') + tr("ZU remote ") + folderSafe(courseNumber) + QLatin1Char('_') + m_sessionTime);
    // Has to come before the canonical paths are read, because canonicalFilePath returns an empty
    // string for a path that does not exist.
    QDir().mkpath(folder);
    const QString root = QFileInfo(pictures).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Canonical paths have links resolved, so a folder that really lies elsewhere is refused. The
    // added slash matters: without it a sibling such as "Pictures2" would pass as being inside
    // "Pictures".
    if (root.isEmpty() || !QFileInfo(folder).isDir() || !canonical.startsWith(root + QLatin1Char('/'))) {
        qWarning() << "board image folder not usable" << folder;
        return boardImageFailed(QString());
    }

    // The name is taken on the GUI thread, so a second click in the same second gets its own file.
    const QString stem = folder + QDir::separator() + tr("banshu")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString file;
    for (int n = 0; n < 1000 && file.isEmpty(); ++n) {
        const QString candidate = stem + (n ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".png");
        QFile reserve(candidate);
        // NewOnly makes the check and the creation one step, so two savers cannot take the same
        // name. A taken name leads on to "_1", "_2" and so forth up to "_999". If opening fails
        // although no such file exists, the folder itself cannot be written and further names
        // would not help.
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file = candidate;
        else if (!reserve.exists())
            break;
    }
    if (file.isEmpty()) {
        qWarning() << "board image file not writable in" << folder;
        return boardImageFailed(QString());
    }

    // Widgets are painted on the GUI thread only: the worker gets a finished picture.
    const QImage picture = content->grab().toImage();
    // The guarded pointer is only copied on the pool thread; it is tested and used in the queued
    // call on the GUI thread, where this object may be gone by then.
    QPointer<ZuBoardWidgetImpl> self(this);
    QThreadPool::globalInstance()->start([self, picture, file, folder] {
        // The format follows from the .png suffix. The reserved file already exists, so a failed
        // save leaves a remnant that boardImageFailed removes.
        const bool saved = picture.save(file);
        // qApp is the context because it outlives this object, so the call can be queued without
        // touching self on the pool thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, saved, file, folder] {
                if (!self)
                    return;
                if (saved)
                    self->uploadImage(file, folder);
                else
                    self->boardImageFailed(file);
            },
            Qt::QueuedConnection);
    });
}

// An empty name means that no file was reserved, so there is nothing to remove. The message needs
// the board widget, which is null after clearContext.
void ZuBoardWidgetImpl::boardImageFailed(const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
    if (m_boardWidget)
        ZuHallMainControl::getInstance()->showHallTooltip(tr("banshu save failed"), m_boardWidget, false, 3000);
}

// The success message refers to the local file and is shown before any network work; a failed
// upload is only logged and leaves the file in place.
void ZuBoardWidgetImpl::uploadImage(const QString &file, const QString &folder)
{
    if (m_boardWidget)
        ZuHallMainControl::getInstance()->showHallTooltip(
            tr("banshu save success") + folder, m_boardWidget, false, 3000);
    if (!m_network)
        return;
    QHttpMultiPart *parts = pictureUploadForm(file);
    if (!parts) {
        qWarning() << "board image not readable" << file;
        return;
    }
    QNetworkReply *reply = ZuHttpLimit::guard(m_network->post(platformRequest(kUploadPath), parts), ZuHttpLimit::kUpload);
    // The form must live until the upload has ended, so it is given to the reply and deleted along
    // with it.
    parts->setParent(reply);
    connect(
        reply, &QNetworkReply::finished, reply,
        [this, reply] {
            const QJsonObject object = finishedObject(reply, "board image upload");
            // The code in the JSON body decides, not the HTTP status. A missing code reads as 0
            // and so counts as a failure.
            if (object.value(QStringLiteral("code")).toInt() != 200)
                return;
            QStringList addresses;
            for (const QJsonValue &address : object.value(QStringLiteral("data")).toArray())
                addresses << address.toString();
            // The reply may list several addresses, but one picture was sent and only the first
            // address is recorded.
            if (!addresses.isEmpty())
                submitBanshuInfo(addresses.first());
        },
        Qt::DirectConnection);
}

// Second request of the chain, sent only after the upload returned an address. It posts that
// address with the course section and the user's id; the outcome is logged and not shown to the
// user.
void ZuBoardWidgetImpl::submitBanshuInfo(const QString &address)
{
    if (!m_network)
        return;
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->append(textPart(QStringLiteral("accUrl"), address));
    parts->append(textPart(QStringLiteral("courseSectionId"),
        ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseID")).toString()));
    parts->append(textPart(QStringLiteral("teaId"), UserSession::getInstance()->self().userId()));
    parts->append(textPart(QStringLiteral("type"), QStringLiteral("5")));
    QNetworkReply *reply
        = ZuHttpLimit::guard(m_network->post(platformRequest(kPointInfoPath), parts), ZuHttpLimit::kUpload);
    parts->setParent(reply);
    connect(
        reply, &QNetworkReply::finished, reply,
        [reply] {
            const QJsonObject object = finishedObject(reply, "board image record");
            if (object.value(QStringLiteral("code")).toInt() == 200)
                qDebug() << "submitBanshuInfo ==========" << object;
        },
        Qt::DirectConnection);
}

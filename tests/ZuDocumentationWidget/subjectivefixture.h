#pragma once
// What the subjective quiz tests share: a picture uploaded to the platform stand-in as a board does, a
// stored picture fetched back, and the room content area emptied of quiz windows.
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include "zuroommaincontrol.h"

namespace subjectivefixture {

inline QByteArray finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    reply->deleteLater();
    return reply->readAll();
}

// The stored picture's address ("" on failure); origin is the stand-in's "127.0.0.1:port".
inline QString upload(QNetworkAccessManager &network, const QString &origin, const QByteArray &png)
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral(R"(form-data; name="files"; filename="0.png")"));
    part.setBody(png);
    multi->append(part);
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/gateway/basic/oss/osssimple/display").arg(origin)));
    request.setRawHeader("access_token", "fixture-token");
    QNetworkReply *reply = network.post(request, multi);
    multi->setParent(reply);
    return QJsonDocument::fromJson(finish(reply)).object().value("data").toArray().at(0).toString();
}

inline QByteArray fetch(QNetworkAccessManager &network, const QString &address)
{
    return finish(network.get(QNetworkRequest(QUrl(address))));
}

// A room with a shown 1920 x 1080 content area and test-mode data folders; null when it cannot be shown.
inline QWidget *showRoomContent()
{
    QStandardPaths::setTestModeEnabled(true);
    if (!ZuRoomMainControl::getInstance()->initRoom(QStringLiteral("c-1")))
        return nullptr;
    auto *content = new QWidget;
    ZuRoomMainControl::getInstance()->setContent(content);
    content->setFixedSize(1920, 1080);
    content->window()->show();
    return QTest::qWaitForWindowExposed(content->window()) ? content : nullptr;
}

inline void deleteWindows(QWidget *content)
{
    for (QWidget *window : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete window;
}

} // namespace subjectivefixture

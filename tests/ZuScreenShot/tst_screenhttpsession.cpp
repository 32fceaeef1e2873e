// The screenshot tool's gateway client against the platform stand-in on loopback: what the picture upload
// puts on the wire, which answers give an address, and a stalled upload that must end.
#include "platformpeer.h"
#include "replylimits.h"
#include "zuscreenhttpsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

class TestScreenHttpSession : public QObject
{
    Q_OBJECT

private:
    PlatformPeer m_peer;
    QString m_picture;
    static QString uploadPath() { return QStringLiteral("/gateway/basic/oss/osssimple/display"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_peer.start());
        m_picture = m_peer.home() + QStringLiteral("/ScreenShot20261215010000.PNG");
        QImage square(40, 30, QImage::Format_RGB32);
        square.fill(QColor(QStringLiteral("#2C7DFB")));
        QVERIFY(square.save(m_picture, "PNG"));
    }

    void init()
    {
        QVERIFY(m_peer.platform->reset());
        m_peer.setProperties(0);
        // The session is one shared instance, so the 300 ms set by the stall test would otherwise
        // stay in force for whatever test runs next.
        ZuScreenHttpSession::instance()->setUploadTimeoutMs(ZuScreenHttpSession::kUploadTimeoutMs);
    }

    void uploadGoesAsTheGatewayExpects()
    {
        const QString url = ZuScreenHttpSession::instance()->uploadAndWait(m_picture);
        QVERIFY(url.contains(QStringLiteral("/quizfiles/")));
        QVERIFY(url.endsWith(QStringLiteral("/ScreenShot20261215010000.PNG")));

        // The query is part of the path; a malformed multipart would have been refused with 400.
        const QList<QJsonObject> uploads = m_peer.platform->requests(uploadPath() + QStringLiteral("?convertType=1"));
        QCOMPARE(uploads.size(), 1);
        const QJsonObject upload = uploads.constFirst();
        // The header is compared whole, so the multipart boundary has to be this fixed text and
        // not one made anew for each request.
        QCOMPARE(upload.value("contentType").toString(),
                 QStringLiteral("multipart/form-data; boundary=--------GI3Ef1ei4KM7KM7ae0ei4ei4ei4ae0"));
        QCOMPARE(PlatformPeer::header(upload, "access_token"), platformpeer::kToken);
        QCOMPARE(PlatformPeer::header(upload, "device_type"), QStringLiteral("client"));
        const QList<QJsonObject> stored = m_peer.platform->events(QStringLiteral("quizUpload"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().value("filename").toString(), QStringLiteral("ScreenShot20261215010000.PNG"));
        QFile file(m_picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(stored.constFirst().value("bytes").toInt(), int(file.size()));
        // The part's headers are searched as JSON text, so the check holds whichever entry carries
        // the image type.
        QVERIFY(QJsonDocument(stored.constFirst().value("headers").toArray()).toJson().contains("image/png"));
    }

    void failedUploadsGiveNoAddress_data()
    {
        QTest::addColumn<QJsonObject>("knobs");
        QTest::newRow("empty data") << QJsonObject{ { "json", QJsonObject{ { "code", 200 }, { "data", QJsonArray() } } } };
        // An address is present here, so this row shows that the code in the answer decides and
        // not the mere presence of data.
        QTest::newRow("code 500") << QJsonObject{ { "json", QJsonObject{ { "code", 500 }, { "data", QJsonArray{ "http://x/y.png" } } } } };
        QTest::newRow("no JSON") << QJsonObject{ { "body", "<html>" } };
        QTest::newRow("HTTP 500") << QJsonObject{ { "status", 500 } };
    }
    void failedUploadsGiveNoAddress()
    {
        QFETCH(QJsonObject, knobs);
        QVERIFY(m_peer.platform->set(uploadPath(), knobs));
        QCOMPARE(ZuScreenHttpSession::instance()->uploadAndWait(m_picture), QString());
    }

    // Answers the shared limits give up end as network errors, with no address.
    void uploadsPastTheLimitsEndAsNetworkErrors_data()
    {
        QTest::addColumn<QJsonObject>("knobs");
        for (const replylimits::Breach &breach : replylimits::breaches())
            QTest::newRow(breach.name) << breach.knobs;
    }
    void uploadsPastTheLimitsEndAsNetworkErrors()
    {
        QFETCH(QJsonObject, knobs);
        QVERIFY(m_peer.platform->set(uploadPath(), knobs));
        const replylimits::ShortDeadline deadline(knobs);
        // The spy has to exist before the upload, because the signal comes while uploadAndWait()
        // is still running.
        QSignalSpy networkError(ZuScreenHttpSession::instance(), &ZuScreenHttpSession::signalNetworkError);
        QCOMPARE(ZuScreenHttpSession::instance()->uploadAndWait(m_picture), QString());
        QCOMPARE(networkError.count(), 1);
    }

    void stalledUploadEndsAfterTheTimeout()
    {
        // The answer is held back for 20 s against a limit of 300 ms, so the upload can only end
        // through its own timeout.
        QVERIFY(m_peer.platform->set(uploadPath(), QJsonObject{ { "delayMs", 20000 } }));
        ZuScreenHttpSession::instance()->setUploadTimeoutMs(300);
        QSignalSpy networkError(ZuScreenHttpSession::instance(), &ZuScreenHttpSession::signalNetworkError);
        QCOMPARE(ZuScreenHttpSession::instance()->uploadAndWait(m_picture), QString());
        QCOMPARE(networkError.count(), 1);
    }
};

// No GUI application is needed: QImage, unlike QPixmap, can be filled and saved without one.
QTEST_GUILESS_MAIN(TestScreenHttpSession)
#include "tst_screenhttpsession.moc"

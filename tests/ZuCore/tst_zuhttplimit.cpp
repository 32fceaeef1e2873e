// The shared HTTP limits against the platform stand-in on loopback: a reply within them arrives whole; one
// that drips past the deadline, passes the cap with or without a declared length, or has no end is
// aborted the same way. And the host allow-list of picture and document fetches, with the program's own
// hosts as a deployment's settings file gives them.
#include "platformpeer.h"
#include "replylimits.h"
#include "zuappproperties.h"
#include "zudatapaths.h"
#include "zuhttplimit.h"
#include "zuplatformhosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using Breach = ZuHttpLimit::Breach;
Q_DECLARE_METATYPE(ZuHttpLimit::Breach)

class tst_ZuHttpLimit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void repliesAgainstTheLimits_data();
    void repliesAgainstTheLimits();
    void downloadsAgainstTheStallLimit_data();
    void downloadsAgainstTheStallLimit();
    void givenUpReplyIsNotReadOn_data();
    void givenUpReplyIsNotReadOn();
    void allowedHosts_data();
    void allowedHosts();
    void programsOwnHosts();

private:
    PlatformPeer m_peer;
};

void tst_ZuHttpLimit::initTestCase() { QVERIFY(m_peer.start()); }

void tst_ZuHttpLimit::init() { QVERIFY(m_peer.platform->reset()); }

void tst_ZuHttpLimit::repliesAgainstTheLimits_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<Breach>("breach");
    const qint64 cap = ZuHttpLimit::kJsonReply.maxBytes;
    QTest::newRow("within the limits") << QJsonObject { { "bodyBytes", 4000 } } << cap << Breach::None;
    QTest::newRow("exactly the cap") << QJsonObject { { "bodyBytes", double(cap) }, { "noLength", true } } << cap
                                     << Breach::None;
    const QList<Breach> expected { Breach::Deadline, Breach::TooLarge, Breach::TooLarge, Breach::TooLarge };
    const QList<replylimits::Breach> breaches = replylimits::breaches();
    for (int i = 0; i < breaches.size(); ++i)
        QTest::newRow(breaches.at(i).name) << breaches.at(i).knobs << cap << expected.at(i);
    QTest::newRow("a small cap") << QJsonObject { { "bodyBytes", 4000 } } << qint64(1000) << Breach::TooLarge;
}

void tst_ZuHttpLimit::repliesAgainstTheLimits()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(qint64, cap);
    QFETCH(Breach, breach);
    const QString path = QStringLiteral("/gateway/user/user/brisko/phone/isUse");
    QVERIFY(m_peer.platform->set(path, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_peer.domain() + path));
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager.post(request, QByteArray("{}")), { cap, 30000 });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(ZuHttpLimit::breachOf(reply), breach);
    const QByteArray body = reply->readAll();
    if (breach == Breach::None) {
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(body.size(), knobs.value("bodyBytes").toInt());
    } else {
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(body.isEmpty()); // nothing of it reaches the client's parser
    }
    // Asked unencoded: a compressed body would be inflated before any count.
    QCOMPARE(PlatformPeer::header(m_peer.platform->requests(path).last(), "Accept-Encoding"), QStringLiteral("identity"));
    delete reply;
}

// A large download has no total deadline, only the stall limit: each span must bring a floor of bytes, so a
// server that drips (a byte every 2 s, or every 250 ms) is given up on although it is never quiet for long.
void tst_ZuHttpLimit::downloadsAgainstTheStallLimit_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<Breach>("breach");
    const qint64 cap = 4 * 1024 * 1024;
    QTest::newRow("within the limits") << QJsonObject { { "bodyBytes", 3000000 } } << Breach::None;
    const QList<Breach> expected { Breach::Stalled, Breach::TooLarge, Breach::TooLarge };
    const QList<replylimits::Breach> breaches = replylimits::readerBreaches(cap);
    for (int i = 0; i < breaches.size(); ++i)
        QTest::newRow(breaches.at(i).name) << breaches.at(i).knobs << expected.at(i);
    QTest::newRow("dripping a byte every 250 ms") << QJsonObject { { "dripMs", 250 }, { "bodyBytes", 100000 } }
                                                  << Breach::Stalled;
}

void tst_ZuHttpLimit::downloadsAgainstTheStallLimit()
{
    QFETCH(QJsonObject, knobs);
    QFETCH(Breach, breach);
    const QString path = QStringLiteral("/gateway/user/user/brisko/phone/isUse");
    QVERIFY(m_peer.platform->set(path, knobs));
    const replylimits::ShortDeadline deadline(knobs);
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_peer.domain() + path));
    ZuHttpLimit::prepare(request);
    QNetworkReply *reply = ZuHttpLimit::guard(manager.get(request), ZuHttpLimit::download(4 * 1024 * 1024));
    QByteArray body;
    connect(reply, &QNetworkReply::readyRead, reply, [&] { body += reply->readAll(); }); // read as it goes
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(60000));
    QCOMPARE(ZuHttpLimit::breachOf(reply), breach);
    body += reply->readAll();
    if (breach == Breach::None) {
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(body.size(), 3000000);
    } else {
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    }
    delete reply;
}

namespace {

// A body Qt reads to its end before it sends the request, which puts the request off by a turn of the event
// loop.
class StreamedBody : public QIODevice
{
public:
    explicit StreamedBody(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_bytes.isEmpty())
            return -1;
        const int n = int(std::min<qint64>(maxSize, m_bytes.size()));
        memcpy(data, m_bytes.constData(), size_t(n));
        m_bytes.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

} // namespace

// While the client's thread is busy (a slowed machine), Qt's network thread reads a reply only as far as
// past the cap: unheld, it read on at the sender's pace, and once the reply was given up the abort waited
// behind a sender without end, holding every other request of the manager.
void tst_ZuHttpLimit::givenUpReplyIsNotReadOn_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("GET") << "GET";
    QTest::newRow("POST") << "POST";
    QTest::newRow("POST of a streamed body") << "POST streamed";
}

void tst_ZuHttpLimit::givenUpReplyIsNotReadOn()
{
    QFETCH(QString, method);
    const QString path = QStringLiteral("/gateway/user/user/brisko/phone/isUse");
    QVERIFY(m_peer.platform->set(path, QJsonObject { { "endless", true } }));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_peer.domain() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ZuHttpLimit::prepare(request);
    const QByteArray bytes("{}");
    StreamedBody body(bytes);
    QNetworkReply *made = method == QLatin1String("GET") ? manager.get(request)
        : method == QLatin1String("POST")                ? manager.post(request, bytes)
                                                         : manager.post(request, &body);
    QNetworkReply *reply = ZuHttpLimit::guard(made, ZuHttpLimit::kJsonReply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(QTest::qWaitFor([&] { return reply->bytesAvailable() > 0; }, 10000));
    QThread::msleep(2000); // at the sender's pace (up to 64 MiB/s), far past the cap
    QVERIFY(finished.wait(10000));
    QCOMPARE(ZuHttpLimit::breachOf(reply), Breach::TooLarge);
    QList<QJsonObject> ended;
    QVERIFY(QTest::qWaitFor([&] { return !(ended = m_peer.platform->events(QStringLiteral("endless"))).isEmpty(); },
        10000 * testsupport::kSlowdown));
    // The cap, and what the two ends' socket buffers hold.
    const qint64 sent = qint64(ended.last()["sent"].toDouble());
    QVERIFY2(sent < 16 * 1024 * 1024, qPrintable(QString::number(sent)));
    delete reply;
}

void tst_ZuHttpLimit::allowedHosts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("resources");
    QTest::addColumn<bool>("allowed");
    const QString service = QStringLiteral("https://platform.example:8443");
    const QStringList resources { QStringLiteral("files.example"), QStringLiteral(" CDN.example ") };
    QTest::newRow("the platform's host") << "https://platform.example/a.png" << service << resources << true;
    QTest::newRow("another port of it") << "http://PLATFORM.example:81/a.png" << service << resources << true;
    QTest::newRow("a resource host") << "https://files.example/a.png" << service << resources << true;
    QTest::newRow("a resource host, any case") << "http://cdn.EXAMPLE/a.png" << service << resources << true;
    QTest::newRow("a bare service host") << "http://platform.example/a.png" << "platform.example" << QStringList()
                                         << true;
    QTest::newRow("another host") << "https://192.168.1.20/a.png" << service << resources << false;
    QTest::newRow("a host ending like it") << "https://evilplatform.example/a.png" << service << resources << false;
    QTest::newRow("a subdomain") << "https://x.files.example/a.png" << service << resources << false;
    QTest::newRow("ftp") << "ftp://platform.example/a.png" << service << resources << false;
    QTest::newRow("a file") << "file:///etc/hostname" << service << resources << false;
    QTest::newRow("no host") << "http:///a.png" << service << resources << false;
    QTest::newRow("no platform address") << "http://localhost/a.png" << QString() << QStringList { QString() }
                                         << false;
}

void tst_ZuHttpLimit::allowedHosts()
{
    QFETCH(QString, url);
    QFETCH(QString, service);
    QFETCH(QStringList, resources);
    QFETCH(bool, allowed);
    QCOMPARE(ZuHttpLimit::isAllowedHost(QUrl(url), service, resources), allowed);
    QCOMPARE((ZuHttpLimit::PlatformHosts { service, resources }).allows(QUrl(url)), allowed);
}

void tst_ZuHttpLimit::programsOwnHosts()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("https://platform.example:8443"));
    const QUrl resource(QStringLiteral("https://files.example/a.png"));
    QVERIFY(!ZuHttpLimit::isPlatformAddress(resource));

    // As a deployment writes it by hand; read at every call, so it holds from the next request.
    const QString file = ZuDataPaths::settingFile();
    QVERIFY(file.startsWith(data.path()));
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile ini(file);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[system]\nresourceHosts=files.example, cdn.example\n");
    ini.close();
    const ZuHttpLimit::PlatformHosts hosts = ZuHttpLimit::currentPlatformHosts();
    QCOMPARE(hosts.serviceAddress, QStringLiteral("https://platform.example:8443"));
    QCOMPARE(hosts.resourceHosts, (QStringList { QStringLiteral("files.example"), QStringLiteral("cdn.example") }));
    QVERIFY(ZuHttpLimit::isPlatformAddress(resource));
    QVERIFY(ZuHttpLimit::isPlatformAddress(QUrl(QStringLiteral("http://platform.example/b.png"))));
    QVERIFY(!ZuHttpLimit::isPlatformAddress(QUrl(QStringLiteral("https://other.example/a.png"))));
    qApp->setProperty(ZuAppProperty::kZuDomain, QVariant());
}

QTEST_GUILESS_MAIN(tst_ZuHttpLimit)
#include "tst_zuhttplimit.moc"

// The web bridge against pages served by the loopback HTTP peer: the object binds once per load,
// host texts reach the page as strings byte for byte and run nothing, only listed page functions
// are callable, and the origin gate tells the host which page is calling.
#include "httppeerprocess.h"
#include "zuwebbridge.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

class PageHost : public QObject
{
    Q_OBJECT
public:
    ZuWebBridge *bridge = nullptr;
    QStringList received;
    QList<bool> allowed;
public slots:
    void record(const QString &what)
    {
        received << what;
        allowed << (bridge && bridge->currentPageAllowed());
    }
signals:
    void deliver(const QString &function, const QString &argument);
    void deliverArguments(const QString &function, const QVariantList &arguments);
};

static const char kPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
window.hacked = 0;
document.addEventListener('zuReady', function () { zu.record('ready:' + typeof zu.record); });
function zuEcho(a) { zu.record('echo:' + typeof a + ':' + a); }
function zuSecret(a) { zu.record('secret:' + a); }
function zuPair(a, b) { zu.record('pair:' + arguments.length + ':' + typeof a + ':' + a + ':' + typeof b + ':' + b); }
</script></head><body>bridge page</body></html>
)HTML";

class TimerCounter : public QObject
{
public:
    int timers = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        timers += event->type() == QEvent::Timer;
        return false;
    }
};

class tst_ZuWebBridge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    HttpPeerProcess *m_peer = nullptr;
    QWebEngineProfile *m_profile = nullptr;

    QUrl pageUrl(const QString &host) const
    {
        return QUrl(QStringLiteral("http://%1:%2/files/page.html").arg(host).arg(m_peer->port()));
    }

    // A page with a bridge of its own, loaded from url and bound.
    struct Fixture {
        QWebEnginePage page;
        PageHost host;
        ZuWebBridge bridge;
        Fixture(QWebEngineProfile *profile)
            : page(profile)
            , bridge(&page, QStringLiteral("zu"), &host)
        {
            host.bridge = &bridge;
            bridge.setDeliveryFunctions({ QStringLiteral("zuEcho"), QStringLiteral("zuPair") });
        }
        bool load(const QUrl &url)
        {
            QSignalSpy bound(&bridge, &ZuWebBridge::bound);
            page.load(url);
            return bound.wait(60000) || bound.count() > 0;
        }
        QVariant evaluate(const QString &script)
        {
            QVariant result;
            bool done = false;
            page.runJavaScript(script, [&](const QVariant &value) {
                result = value;
                done = true;
            });
            QTest::qWaitFor([&] { return done; }, 30000);
            return result; // invalid when the page never answered

        }
    };

private slots:
    void initTestCase()
    {
        QFile page(m_files.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(kPage);
        page.close();
        m_peer = new HttpPeerProcess(QStringLiteral(HTTPPEER_SCRIPT), { QStringLiteral("--files"), m_files.path() });
        QVERIFY(m_peer->start());
        m_profile = new QWebEngineProfile(this); // off the record: nothing written under HOME
    }

    void cleanupTestCase() { delete m_peer; }

    void bindsOncePerLoad()
    {
        Fixture f(m_profile);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received, QStringList { QStringLiteral("ready:function") }, 30000);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1")))); // a reload binds the new document again
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 2, 30000);
        QCOMPARE(f.host.received.last(), QStringLiteral("ready:function"));
    }

    // A bound page at rest wakes the host's thread for nothing: the channel's property poll, which a
    // client reporting itself idle starts at 50 ms for good, never runs.
    void boundPageLetsTheHostRest()
    {
        Fixture f(m_profile);
        TimerCounter counter;
        for (QObject *child : f.bridge.channel()->findChildren<QObject *>())
            child->installEventFilter(&counter);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 1, 30000);
        // A round trip after the binding: whatever the client sent after it has reached the host.
        emit f.host.deliver(QStringLiteral("zuEcho"), QStringLiteral("after"));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 2, 30000);
        counter.timers = 0;
        QTest::qWait(500); // ten turns of the poll, were it running
        QCOMPARE(counter.timers, 0);
        // Calls and signals still pass both ways.
        emit f.host.deliver(QStringLiteral("zuEcho"), QStringLiteral("later"));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 3, 30000);
        QCOMPARE(f.host.received.last(), QStringLiteral("echo:string:later"));
    }

    void deliveryIsDataNotScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("it's");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\\\");
        QTest::newRow("line break") << QStringLiteral("one\ntwo\r\nthree");
        QTest::newRow("script end") << QStringLiteral("</script><script>window.hacked=1</script>");
        QTest::newRow("line separator") << (QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b"));
        QTest::newRow("breakout") << QStringLiteral("');window.hacked=1;//");
        QTest::newRow("json") << QStringLiteral("{\"msg\": \"\\u0041\", \"list\": [1, \"x\"]}");
        QTest::newRow("non-BMP and Chinese") << QStringLiteral("\U0001F600 你好");
        QTest::newRow("empty") << QString();
    }

    void deliveryIsDataNotScript()
    {
        QFETCH(QString, text);
        Fixture f(m_profile);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 1, 30000);
        emit f.host.deliver(QStringLiteral("zuEcho"), text);
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 2, 30000);
        QCOMPARE(f.host.received.last(), QStringLiteral("echo:string:") + text);
        const QVariant hacked = f.evaluate(QStringLiteral("window.hacked"));
        QVERIFY(hacked.isValid());
        QCOMPARE(hacked.toInt(), 0);
    }

    // Several arguments: the text stays a string, the number a number, in order with plain deliveries.
    void argumentListKeepsTypesAndOrder()
    {
        Fixture f(m_profile);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 1, 30000);
        const QString text = QStringLiteral("[{\"m\":\"');window.hacked=1;//\"}]");
        emit f.host.deliverArguments(QStringLiteral("zuPair"), { text, 1 });
        emit f.host.deliver(QStringLiteral("zuEcho"), QStringLiteral("next"));
        emit f.host.deliverArguments(QStringLiteral("zuSecret"), { text }); // not listed
        emit f.host.deliverArguments(QStringLiteral("zuPair"), { QStringLiteral("1"), 0 });
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 4, 30000);
        QCOMPARE(f.host.received.mid(1), (QStringList { QStringLiteral("pair:2:string:") + text + ":number:1",
                                              "echo:string:next", "pair:2:string:1:number:0" }));
        QCOMPARE(f.evaluate(QStringLiteral("window.hacked")).toInt(), 0);
    }

    void onlyListedFunctionsAreCalled()
    {
        Fixture f(m_profile);
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 1, 30000);
        emit f.host.deliver(QStringLiteral("zuSecret"), QStringLiteral("x")); // on the page, not listed
        emit f.host.deliver(QStringLiteral("alert"), QStringLiteral("x")); // a browser function
        emit f.host.deliver(QStringLiteral("zuEcho"), QStringLiteral("after"));
        // Deliveries keep their order, so once the last arrived the others were dropped.
        QTRY_COMPARE_WITH_TIMEOUT(f.host.received.count(), 2, 30000);
        QCOMPARE(f.host.received.last(), QStringLiteral("echo:string:after"));
    }

    void originGateNamesTheCallingPage()
    {
        Fixture f(m_profile);
        f.bridge.setAllowedOrigins({ QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_peer->port())) });
        QVERIFY(f.load(pageUrl(QStringLiteral("127.0.0.1"))));
        QTRY_COMPARE_WITH_TIMEOUT(f.host.allowed.count(), 1, 30000);
        QCOMPARE(f.host.allowed.last(), true);
        QVERIFY(f.load(pageUrl(QStringLiteral("localhost")))); // same server, another origin
        QTRY_COMPARE_WITH_TIMEOUT(f.host.allowed.count(), 2, 30000);
        QCOMPARE(f.host.allowed.last(), false);
    }

    // A window deletes its children in order of creation: the view and its page go before a bridge
    // made after them.
    void pageDeletedFirst()
    {
        PageHost host;
        auto *window = new QWidget;
        auto *view = new QWebEngineView(window);
        view->setPage(new QWebEnginePage(m_profile, view)); // off the record, owned by the view
        auto *bridge = new ZuWebBridge(view->page(), QStringLiteral("zu"), &host, window);
        bridge->setAllowedOrigins({ QUrl(QStringLiteral("http://127.0.0.1:1/")) });
        QSignalSpy bound(bridge, &ZuWebBridge::bound);
        view->load(pageUrl(QStringLiteral("127.0.0.1")));
        QVERIFY(bound.wait(60000) || bound.count() > 0);
        QPointer<ZuWebBridge> watch = bridge;
        delete view;
        QVERIFY(!bridge->currentPageAllowed());
        delete window;
        QVERIFY(watch.isNull());
    }

    void originOf_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("https default port") << QUrl("https://School.Example/a/b?c=d") << "https://school.example:443";
        QTest::newRow("http default port") << QUrl("http://school.example") << "http://school.example:80";
        QTest::newRow("explicit port") << QUrl("http://127.0.0.1:8080/x") << "http://127.0.0.1:8080";
        QTest::newRow("file") << QUrl("file:///etc/passwd") << QString();
        QTest::newRow("data") << QUrl("data:text/html,<b>x</b>") << QString();
        QTest::newRow("empty") << QUrl() << QString();
    }

    void originOf()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, origin);
        QCOMPARE(ZuWebBridge::originOf(url), origin);
    }
};

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    tst_ZuWebBridge test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zuwebbridge.moc"

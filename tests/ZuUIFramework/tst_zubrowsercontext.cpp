// The browser context against a real page: the user agent, the light grey background, and the
// "CallBridge" object that a page reaches through qwebchannel.js.
#include "zubrowsercontext.h"
#include "zuappproperties.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <unistd.h>

class tst_ZuBrowserContext : public QObject
{
    Q_OBJECT
private slots:
    void pageSeesUserAgentAndBridge()
    {
        QTemporaryDir cache;
        ZuBrowserContext context(cache.path() + "/WebCache");
        QCOMPARE(context.profile()->httpUserAgent(), QStringLiteral("ZuCefView"));
        QVERIFY(!context.profile()->isSpellCheckEnabled());
        QWebEnginePage *page = context.createPage(this);
        QCOMPARE(page->backgroundColor(), QColor(Qt::lightGray));

        QSignalSpy invoked(context.bridge(), &CallBridge::invoked);
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        page->setHtml(QStringLiteral("<html><head><script src='qrc:///qtwebchannel/qwebchannel.js'></script><script>"
                                     "new QWebChannel(qt.webChannelTransport, function (channel) {"
                                     "  channel.objects.CallBridge.invoke('agent', navigator.userAgent);"
                                     "});</script></head><body></body></html>"),
            QUrl(QStringLiteral("qrc:///page.html")));
        QVERIFY(loaded.wait(60000));
        QVERIFY(loaded.at(0).at(0).toBool());
        QTRY_COMPARE_WITH_TIMEOUT(invoked.count(), 1, 60000);
        QCOMPARE(invoked.at(0).at(0).toString(), QStringLiteral("agent"));
        QCOMPARE(invoked.at(0).at(1).toString(), QStringLiteral("ZuCefView"));
        delete page;
    }

    void mediaOnlyForAllowedOrigins()
    {
        QTemporaryDir cache;
        ZuBrowserContext context(cache.path());
        context.allowMediaOrigin(QUrl("https://school.example/classroom/index.html"));
        QVERIFY(context.isMediaAllowed(QUrl("https://school.example/")));
        QVERIFY(!context.isMediaAllowed(QUrl("http://school.example/")));
        QVERIFY(!context.isMediaAllowed(QUrl("https://school.example:8443/")));
        QVERIFY(!context.isMediaAllowed(QUrl("https://other.example/")));
        context.allowMediaOrigin(QUrl()); // the unset platform address allows nothing
        QVERIFY(!context.isMediaAllowed(QUrl()));
    }

    // The application's context exists once the main program named its cache folder, is made once, takes
    // the platform origin for camera and microphone, and clears its properties when deleted.
    void ofApplicationIsMadeOnceOnDemand()
    {
        QVERIFY(!ZuBrowserContext::ofApplication()); // no cache folder: a host without the main program
        QTemporaryDir cache;
        qApp->setProperty(ZuAppProperty::kZuDomain, QStringLiteral("https://school.example"));
        qApp->setProperty(ZuBrowserContext::kCacheFolderProperty, cache.path() + "/WebCache");
        ZuBrowserContext *context = ZuBrowserContext::ofApplication();
        QVERIFY(context);
        QCOMPARE(ZuBrowserContext::ofApplication(), context);
        QCOMPARE(qApp->property(ZuAppProperty::kBrowserProfile).value<QObject *>(), context->profile());
        QCOMPARE(context->profile()->cachePath(), cache.path() + "/WebCache");
        QVERIFY(context->isMediaAllowed(QUrl("https://school.example/room")));
        delete context;
        QVERIFY(!qApp->property(ZuBrowserContext::kContextProperty).isValid());
        QVERIFY(!qApp->property(ZuAppProperty::kBrowserProfile).isValid());
        qApp->setProperty(ZuBrowserContext::kCacheFolderProperty, QVariant());
    }
};

int main(int argc, char **argv)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QApplication app(argc, argv);
    tst_ZuBrowserContext test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zubrowsercontext.moc"

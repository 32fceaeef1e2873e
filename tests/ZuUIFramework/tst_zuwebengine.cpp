// The browser engine made late: a program that links nothing of it has no shared GL context and no
// engine library after its application object is built; a plug-in that loads the engine later and
// prepares it before its first view shows its page.
#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "webenginetest.h"

#include <memory>
#include <unistd.h>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

bool engineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt5WebEngineCore");
}

} // namespace

class tst_ZuWebEngine : public QObject
{
    Q_OBJECT
private slots:
    void pageShowsWhenTheEngineComesLate()
    {
        QVERIFY(!engineLoaded());
        QVERIFY(!qt_gl_global_share_context());
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

        QLibrary fixture(QStringLiteral(WEBPAGE_FIXTURE));
        QVERIFY2(fixture.load(), qPrintable(fixture.errorString()));
        auto makeWebPage = reinterpret_cast<QWidget *(*)(const QString &)>(fixture.resolve("makeWebPage"));
        QVERIFY(makeWebPage);
        QVERIFY(engineLoaded());
        std::unique_ptr<QWidget> view(makeWebPage(QStringLiteral(
            "<html><body style='margin:0;background:rgb(200,30,40)'></body></html>")));
        QVERIFY(qt_gl_global_share_context());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QSignalSpy loaded(view.get(), SIGNAL(loadFinished(bool)));
        QVERIFY(loaded.wait(60000));
        QVERIFY(loaded.at(0).at(0).toBool());
        // Shown, not only loaded: the page's colour reaches the view's pixels.
        QTRY_VERIFY_WITH_TIMEOUT(view->grab().toImage().pixelColor(160, 100) == QColor(200, 30, 40), 60000);
    }
};

int main(int argc, char **argv)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // Chromium refuses its sandbox as root
    int status = 0;
    {
        QApplication app(argc, argv);
        tst_ZuWebEngine test;
        status = QTest::qExec(&test, argc, argv);
    }
    webenginetest::endAsTheClient(status);
}

#include "tst_zuwebengine.moc"

// The course-record dialog with a test page served over loopback: the page calls the "ZuRemote" bridge,
// a record image on the platform stand-in is fetched and saved where the user chooses, and empty, local,
// inline and foreign addresses, failed downloads, failed writes and a cancelled save give their messages
// or none. A press that begins inside the page never drags the dialog.
#include "coursefixture.h"
#include "httppeerprocess.h"
#include "zucoursehttpsession.h"
#include "zucourserecord.h"
#include "zucourserecordcallback.h"
#include "zuwebbridge.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <unistd.h>

using namespace coursefixture;

namespace {

// Drives the real ZuCourseRecord against two local servers: m_pages serves this HTML, and m_peer
// answers the image requests. A test loads the page through Fixture, waits until the bridge is
// bound, then runs script in it, so a request goes from JavaScript through ZuRemote to the dialog,
// the download and the save dialog. Results are read from outside: tips in TipLog, offered names
// in SaveDialogDriver, and requests in the platform's own record. Servers, temporary folder and
// tip log are shared by the tests, while the dialog is new each time. The page defines no ZuRemote
// itself, so its functions work only once the bridge has supplied it.
const char kPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><script>
function save(address) { ZuRemote.saveImage(address); }
function login(name, ticket) { ZuRemote.loginSuccess(name, ticket); }
</script></head><body>record page</body></html>
)HTML";

// In English, in order: image saved; image download failed, please retry; save failed, the image
// is empty; image save failed, please retry. Tests compare the whole text, so wording and
// punctuation both count.
const QString kSaved = QStringLiteral("图片保存成功");
const QString kDownloadFailed = QStringLiteral("图片下载失败，请重试");
const QString kEmpty = QStringLiteral("保存失败，图片为空");
const QString kWriteFailed = QStringLiteral("图片保存失败，请重试");

// Every hall tip shown, in order.
class TipLog : public QObject
{
public:
    // init empties this before each test and, since QTest calls init per data row, before each row
    // too.
    QStringList texts;

protected:
    // Installed on qApp, so it sees the events of the main thread's widgets before they do. The
    // tip is matched by its meta-object class name, and its text is read at the Show event, so a
    // label filled after showing would be logged with its earlier text. Returning false lets each
    // event go on to its target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("CFloatTipsWidget")) {
            if (auto *label = watched->findChild<QLabel *>())
                texts << label->text();
        }
        return false;
    }
};

// Answers Qt's save dialog when it opens: records what it offered, then accepts a file or cancels.
class SaveDialogDriver : public QObject
{
public:
    QString answer; // empty: cancel
    QStringList offered;
    QStringList captions;

    // Polls instead of waiting for a signal, because the dialog is created by the code under test
    // and the tests hold no pointer to it. Timer ticks still arrive while a modal dialog runs its
    // own event loop, so the answer can be given from there.
    SaveDialogDriver()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            // The cast gives null for no modal widget or one of another class, and the next tick
            // looks again. A dialog already answered is skipped, so each one is recorded once even
            // if it is still visible 20 ms later.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == m_answered)
                return;
            m_answered = dialog;
            offered << dialog->selectedFiles().value(0);
            captions << dialog->windowTitle();
            if (answer.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(answer);
                // QFileDialog makes done() protected, but it is public in QDialog, hence the cast.
                // Calling it directly also bypasses accept(), which examines the chosen name first
                // and may ask about overwriting.
                static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
            }
        });
        m_poll.start(20);
    }

private:
    QTimer m_poll;
    // Turns null when the dialog is deleted, so a later dialog that happens to get the same
    // address is not mistaken for the answered one.
    QPointer<QFileDialog> m_answered;
};

} // namespace

class tst_ZuCourseRecord : public QObject
{
    Q_OBJECT

    CoursePeer m_peer;
    QTemporaryDir m_files;
    // Created in initTestCase, since the helper takes the folder as an argument and its port is
    // asked for after the start. Stays null if set-up stops earlier, which the delete in
    // cleanupTestCase accepts.
    HttpPeerProcess *m_pages = nullptr;
    TipLog m_tips;

    // Owns one dialog for the length of a test; the destructor also runs when a failed QVERIFY
    // returns early. The order of the fields matters: view is looked up in dialog, so dialog must
    // be initialised first.
    struct Fixture {
        ZuCourseRecord *dialog = new ZuCourseRecord;
        QWebEngineView *view = dialog->findChild<QWebEngineView *>(QStringLiteral("cefWidget"));
        ~Fixture() { delete dialog; }
        bool load(const QUrl &url)
        {
            auto *bridge = dialog->findChild<ZuWebBridge *>();
            if (!bridge || !view)
                return false;
            QSignalSpy bound(bridge, &ZuWebBridge::bound);
            view->load(url);
            // The spy exists before load, so no signal is missed. wait() only notices signals that
            // arrive while it waits; the count covers one emitted during load itself.
            return bound.wait(60000) || bound.count() > 0;
        }
        // Returns before the script has run, so callers must poll or wait on a signal for the
        // effect.
        void call(const QString &script) { view->page()->runJavaScript(script); }
    };

    QUrl pageUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/files/record.html").arg(m_pages->port())); }
    QString image(const QString &name) const { return m_peer.domain() + QStringLiteral("/courseHead/") + name; }
    // Turns text into a JavaScript string literal by way of JSON: an address x becomes the array
    // ["x"], and dropping the first and last character leaves "x" with its quotes. Quotes and
    // backslashes inside the address arrive escaped, so they cannot end the literal early.
    static QString quoted(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private slots:
    void initTestCase()
    {
        LogWatch::install();
        QVERIFY(m_peer.start());
        m_peer.setProperties(0);
        // savesARecordImage expects the save dialog to offer this folder, so it has to exist
        // beforehand.
        QDir(m_peer.home()).mkpath(QStringLiteral("Desktop"));
        QFile page(m_files.filePath(QStringLiteral("record.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(kPage);
        page.close();
        QImage local(8, 8, QImage::Format_RGB32);
        local.fill(Qt::green);
        QVERIFY(local.save(m_files.filePath(QStringLiteral("local.png")))); // a picture the client could read
        m_pages = new HttpPeerProcess(QStringLiteral(HTTPPEER_SCRIPT), { QStringLiteral("--files"), m_files.path() });
        QVERIFY(m_pages->start());
        qApp->installEventFilter(&m_tips);
    }

    void cleanupTestCase() { delete m_pages; }

    void init() { m_tips.texts.clear(); }

    void looks()
    {
        Fixture f;
        QCOMPARE(f.dialog->size(), QSize(620, 750));
        QVERIFY(f.dialog->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.view->size(), QSize(600, 680));
        QCOMPARE(f.dialog->findChild<QWidget *>("widgetContainer")->size(), QSize(600, 730));
    }

    void savesARecordImage()
    {
        Fixture f;
        QVERIFY(f.load(pageUrl()));
        SaveDialogDriver driver;
        driver.answer = QDir(m_files.path()).filePath(QStringLiteral("chosen.jpg")); // PNG whatever the name
        // The offered base name is a time in whole seconds. Taking the clock before the request
        // and after the tip gives the range it must fall in, both ends included. A name that is
        // not a number converts to 0 and falls below the range.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        f.call(QStringLiteral("save(%1)").arg(quoted(image(QStringLiteral("rec42.png")))));
        QTRY_COMPARE_WITH_TIMEOUT(m_tips.texts, QStringList { kSaved }, 30000);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(driver.captions, QStringList { QStringLiteral("保存") });
        const QFileInfo offered(driver.offered.value(0));
        QCOMPARE(offered.absolutePath(), QDir(m_peer.home()).filePath(QStringLiteral("Desktop")));
        QCOMPARE(offered.suffix(), QStringLiteral("png"));
        QVERIFY(offered.completeBaseName().toLongLong() >= before && offered.completeBaseName().toLongLong() <= after);
        QFile written(driver.answer);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
        QCOMPARE(QImage(driver.answer).size(), QSize(96, 96)); // the stand-in's picture
    }

    void refusedAndFailed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("reachesPlatform");
        QTest::newRow("empty") << QString() << kEmpty << false;
        // Becomes the path of a picture written in initTestCase, so the failure expected here
        // cannot come from a missing file.
        QTest::newRow("local picture") << "file://%3/local.png" << kDownloadFailed << false;
        QTest::newRow("inline data")
            << "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="
            << kDownloadFailed << false;
        // Carries the platform's own port, so a request that was let through could show up in the
        // platform's record.
        QTest::newRow("another host") << "http://localhost:%1/courseHead/foreign.png" << kDownloadFailed << false;
        QTest::newRow("ftp on our host") << "ftp://127.0.0.1/courseHead/ftp.png" << kDownloadFailed << false;
        QTest::newRow("error page") << "%2/courseHead/error/missing.png" << kDownloadFailed << true;
    }

    void refusedAndFailed()
    {
        QFETCH(QString, address);
        QFETCH(QString, tip);
        QFETCH(bool, reachesPlatform);
        address.replace(QLatin1String("%1"), QString::number(m_peer.platform->port()));
        address.replace(QLatin1String("%2"), m_peer.domain());
        address.replace(QLatin1String("%3"), m_files.path());
        Fixture f;
        QVERIFY(f.load(pageUrl()));
        SaveDialogDriver driver;
        driver.answer = QDir(m_files.path()).filePath(QStringLiteral("never.png"));
        // Exactly one signal is expected for refused addresses too: the page's call gets through,
        // and the refusal comes after it.
        QSignalSpy asked(f.dialog->findChild<ZuCourseRecordCallBack *>(), &ZuCourseRecordCallBack::sig_saveImage);
        f.call(QStringLiteral("save(%1)").arg(quoted(address)));
        QTRY_COMPARE_WITH_TIMEOUT(m_tips.texts, QStringList { tip }, 30000);
        QCOMPARE(asked.count(), 1);
        QVERIFY(driver.offered.isEmpty());
        QVERIFY(!QFile::exists(driver.answer));
        // Requests are looked up by path alone, such as /courseHead/foreign.png, whatever host
        // name the address used.
        const QString path = QUrl(address).path();
        QCOMPARE(!m_peer.platform->requests(path).isEmpty(), reachesPlatform);
    }

    void failuresThenSuccess()
    {
        Fixture f;
        QVERIFY(f.load(pageUrl()));
        SaveDialogDriver driver;
        driver.answer = QDir(m_files.path()).filePath(QStringLiteral("third.png"));
        // Waiting for tip number i before the next call keeps the downloads one after another.
        // Both failures use the same address, and the success after them must open just one save
        // dialog.
        for (int i = 1; i <= 2; ++i) {
            f.call(QStringLiteral("save(%1)").arg(quoted(image(QStringLiteral("error/again.png")))));
            QTRY_COMPARE_WITH_TIMEOUT(m_tips.texts.size(), i, 30000);
        }
        f.call(QStringLiteral("save(%1)").arg(quoted(image(QStringLiteral("rec43.png")))));
        QTRY_COMPARE_WITH_TIMEOUT(m_tips.texts, QStringList({ kDownloadFailed, kDownloadFailed, kSaved }), 30000);
        QCOMPARE(driver.offered.size(), 1);
        // Another page's download reply later opens nothing here.
        ZuCourseHttpSession::getInstance()->downloadRecordImage(image(QStringLiteral("rec44.png")));
        QSignalSpy done(ZuCourseHttpSession::getInstance(), &ZuCourseHttpSession::signalDownloadRecordImage);
        QVERIFY(done.wait(30000));
        // Ten ticks of the driver's 20 ms poll, enough for a wrongly opened dialog to be recorded.
        QTest::qWait(200);
        QCOMPARE(driver.offered.size(), 1);
        QCOMPARE(m_tips.texts.size(), 3);
    }

    void cancelledOrUnwritable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("cancelled") << QString() << QStringList();
        // The proc file system refuses new files even to root, so the write fails whoever runs the
        // test.
        QTest::newRow("unwritable place") << "/proc/zu-course-record.png" << QStringList { kWriteFailed };
    }

    void cancelledOrUnwritable()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, tips);
        Fixture f;
        QVERIFY(f.load(pageUrl()));
        SaveDialogDriver driver;
        driver.answer = answer;
        f.call(QStringLiteral("save(%1)").arg(quoted(image(QStringLiteral("rec45.png")))));
        QTRY_COMPARE_WITH_TIMEOUT(driver.offered.size(), 1, 30000);
        QTest::qWait(300); // a message would follow the dialog at once
        QCOMPARE(m_tips.texts, tips);
    }

    void loginSuccessKeepsTheTicketOutOfTheLog()
    {
        Fixture f;
        QVERIFY(f.load(pageUrl()));
        QSignalSpy login(f.dialog->findChild<ZuCourseRecordCallBack *>(), &ZuCourseRecordCallBack::sig_loginSuccess);
        f.call(QStringLiteral("login('alice', 'TGT-77-secret')"));
        QVERIFY(login.wait(30000));
        QCOMPARE(login.first(), (QList<QVariant> { QStringLiteral("alice"), QStringLiteral("TGT-77-secret") }));
        // Finding the name proves the log is being captured; without that, a count of 0 for the
        // ticket would prove nothing.
        QVERIFY(LogWatch::count(QStringLiteral("alice")) >= 1);
        QCOMPARE(LogWatch::count(QStringLiteral("TGT-77-secret")), 0);
    }

    void pressInsideThePageNeverDrags()
    {
        Fixture f;
        f.dialog->move(100, 100);
        f.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dialog));
        const QPoint start = f.dialog->pos();
        // Sends press, move and release straight to the dialog, even for points over the page, so
        // the dialog has to judge by position. Global points are computed anew for each drag
        // because the dialog may have moved since the last one.
        auto drag = [&](const QPoint &from) {
            const QPoint global = f.dialog->mapToGlobal(from);
            QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.dialog, &press);
            QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 30), global + QPoint(40, 30), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f.dialog, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, from + QPoint(40, 30), global + QPoint(40, 30),
                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(f.dialog, &release);
        };
        // Page and bar alternate so that state left over from one press would show in the next.
        // The two bar drags add up: 40 + 40 and 30 + 30 give the final offset of (80, 60).
        const QPoint inView = f.view->mapTo(f.dialog, QPoint(300, 300));
        drag(inView);
        QCOMPARE(f.dialog->pos(), start);
        drag(QPoint(200, 20)); // the top bar drags
        QCOMPARE(f.dialog->pos(), start + QPoint(40, 30));
        drag(inView); // and after a press in the page it still does
        QCOMPARE(f.dialog->pos(), start + QPoint(40, 30));
        drag(QPoint(200, 20));
        QCOMPARE(f.dialog->pos(), start + QPoint(80, 60));
    }

    void closeButton()
    {
        // Fixture is not used here, as its destructor would delete a dialog that has already
        // deleted itself. The QPointer turns null at that moment.
        QPointer<ZuCourseRecord> dialog = new ZuCourseRecord;
        dialog->show();
        QSignalSpy closed(dialog.data(), &ZuCourseRecord::sigClose);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pbClose"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 10000); // deletes itself
    }
};

int main(int argc, char **argv)
{
    // The environment and the attribute must be set before QApplication is constructed. Chromium
    // refuses to start as root with its sandbox on, hence the extra flag for that user.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    qunsetenv("QT_QPA_PLATFORMTHEME"); // Qt's own save dialog
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("ZuCourseTests"));
    tst_ZuCourseRecord test;
    // The test result passes through LogWatch::verdict, which therefore decides the exit code.
    return LogWatch::verdict(QTest::qExec(&test, argc, argv));
}

#include "tst_zucourserecord.moc"

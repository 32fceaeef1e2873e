// The page that stays on its origin: which addresses it lets a page go to (a local page's folder,
// a served page's origin), and a real local page whose script tries to leave it.
#include "messagecapture.h"
#include "webenginetest.h"
#include "zuoriginlockedpage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

// The rows of allows() test the decision alone on addresses, with no page loaded, while the last
// test runs script in a loaded page and counts the refusals it logs. Both rest on the folder tree
// that initTestCase() builds, which Qt Test runs before the data functions ask for its paths.
class tst_ZuOriginLockedPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void allows_data();
    void allows();
    void nothingBeforeTheLock();
    void scriptCannotLeaveALocalPage();

private:
    // Makes the parent folders first, because QFile::open() creates a file but not its folder. The
    // chain stops at the first failure, and a short write counts as one.
    static bool write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    // Shared by the tests, which only read it after initTestCase(); the folder is removed with the
    // test object.
    QTemporaryDir m_files;
};

void tst_ZuOriginLockedPage::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QString root = m_files.path();
    QVERIFY(write(root + "/h5/chat/index.html", "<html><body>chat</body></html>"));
    QVERIFY(write(root + "/h5/chat/sub/more.html", "<html><body>more</body></html>"));
    // "chatter" begins with "chat", so a comparison of bare path prefixes without the closing
    // slash would let this neighbour through.
    QVERIFY(write(root + "/h5/chatter/index.html", "<html><body>neighbour</body></html>"));
    QVERIFY(write(root + "/secret.txt", "secret"));
    // The link's own path lies inside the locked folder and its target outside, so only resolving
    // the link tells them apart.
    QVERIFY(QFile::link(root + "/secret.txt", root + "/h5/chat/link.txt"));
}

void tst_ZuOriginLockedPage::allows_data()
{
    QTest::addColumn<QUrl>("locked");
    QTest::addColumn<QUrl>("target");
    QTest::addColumn<bool>("allowed");
    const QString root = m_files.path();
    const QUrl chat = QUrl::fromLocalFile(root + "/h5/chat/index.html");
    // The allowed row for this page goes to /other without the query, so path and query must not
    // count for a served page.
    const QUrl office(QStringLiteral("https://docs.example.org/view/a.pptx?x=1"));
    QTest::newRow("the local page itself") << chat << chat << true;
    QTest::newRow("a page in its folder's sub-folder") << chat << QUrl::fromLocalFile(root + "/h5/chat/sub/more.html") << true;
    QTest::newRow("the local page with a fragment") << chat << QUrl(chat.toString() + "#top") << true;
    QTest::newRow("a neighbour folder sharing the name's start")
        << chat << QUrl::fromLocalFile(root + "/h5/chatter/index.html") << false;
    // RemoveFilename leaves the address ending in h5/chat/, and two steps up from there reach the
    // root, where secret.txt does exist.
    QTest::newRow("up and out through ..") << chat << QUrl(chat.toString(QUrl::RemoveFilename) + "../../secret.txt")
                                           << false;
    QTest::newRow("out through a link in the folder") << chat << QUrl::fromLocalFile(root + "/h5/chat/link.txt") << false;
    QTest::newRow("a web site from the local page") << chat << QUrl(QStringLiteral("http://127.0.0.1:8080/")) << false;
    QTest::newRow("a data page") << chat << QUrl(QStringLiteral("data:text/html,<b>x</b>")) << false;
    QTest::newRow("the served page's origin") << office << QUrl(QStringLiteral("https://docs.example.org/other"))
                                              << true;
    // https without a port means 443, so 8443 is another origin although scheme and host agree.
    QTest::newRow("the same host on another port")
        << office << QUrl(QStringLiteral("https://docs.example.org:8443/view")) << false;
    QTest::newRow("the same host in plain http") << office << QUrl(QStringLiteral("http://docs.example.org/view"))
                                                 << false;
    QTest::newRow("another host") << office << QUrl(QStringLiteral("https://evil.example.org/")) << false;
    QTest::newRow("a local file from a served page") << office << QUrl::fromLocalFile(root + "/secret.txt") << false;
}

void tst_ZuOriginLockedPage::allows()
{
    QFETCH(QUrl, locked);
    QFETCH(QUrl, target);
    // A new page for each row, so no lock carries over from the row before.
    ZuOriginLockedPage page(QWebEngineProfile::defaultProfile(), QStringLiteral("test page:"));
    page.lockTo(locked);
    QTEST(page.allows(target), "allowed");
}

void tst_ZuOriginLockedPage::nothingBeforeTheLock()
{
    // lockTo() is left out on purpose: without it both a local and a served address must be
    // refused.
    ZuOriginLockedPage page(QWebEngineProfile::defaultProfile(), QStringLiteral("test page:"));
    QVERIFY(!page.allows(QUrl::fromLocalFile(m_files.path() + "/h5/chat/index.html")));
    QVERIFY(!page.allows(QUrl(QStringLiteral("https://docs.example.org/"))));
}

void tst_ZuOriginLockedPage::scriptCannotLeaveALocalPage()
{
    QWebEngineView view;
    // The view is the page's parent and deletes it; setPage() alone would not take ownership.
    auto *page = new ZuOriginLockedPage(QWebEngineProfile::defaultProfile(), QStringLiteral("test page:"), &view);
    view.setPage(page);
    const QUrl chat = QUrl::fromLocalFile(m_files.path() + "/h5/chat/index.html");
    // The lock comes before the load, since allows() refuses this address until then.
    page->lockTo(chat);
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    page->load(chat);
    QVERIFY(loaded.wait(30000));
    QVERIFY(loaded.last().at(0).toBool());

    // Inside the folder: allowed.
    page->runJavaScript(QStringLiteral("location.href = 'sub/more.html';"));
    // The script only starts the navigation, so the address has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(page->url(), QUrl::fromLocalFile(m_files.path() + "/h5/chat/sub/more.html"), 30000);
    const QUrl inside = page->url();
    // Outside: refused, the page stays.
    testsupport::MessageCapture capture;
    // The page is now in h5/chat/sub/, so three steps up lead to the root and its secret.txt. The
    // message is awaited before the next script runs, which ties each refusal to its own attempt:
    // the count goes to 1 here and to 2 after the web address.
    page->runJavaScript(QStringLiteral("location.href = '../../../secret.txt';"));
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(QStringLiteral("test page: navigation off the page's origin refused")), 1, 30000);
    page->runJavaScript(QStringLiteral("location.href = 'https://example.org/';"));
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(QStringLiteral("test page: navigation off the page's origin refused")), 2, 30000);
    // Compared only after both refusals were logged; earlier the address would match simply
    // because nothing had happened yet.
    QCOMPARE(page->url(), inside);
    // The result comes later through a callback, and the flag tells an empty body from one that
    // has not arrived.
    bool done = false;
    QString body;
    page->runJavaScript(QStringLiteral("document.body.textContent"), [&](const QVariant &v) {
        body = v.toString();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    // The text of sub/more.html shows that the document itself stayed, not just its address.
    QCOMPARE(body, QStringLiteral("more"));
}

int main(int argc, char **argv)
{
    webenginetest::prepare();
    QApplication app(argc, argv);
    tst_ZuOriginLockedPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zuoriginlockedpage.moc"

// The office-service client against the platform stand-in's office routes on loopback: the upload's form
// parts, the preview and conversion chains, the downloads into "docTemp" and every refused address.

#include "messagecapture.h"
#include "platformpeer.h"
#include "replylimits.h"
#include "zudocumentnetwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Runs the client against a PlatformPeer that is started once for the whole class and reset before
// each data row. A case builds its own client through makeClient(), puts a QSignalSpy on the
// result signals before it starts a request, and then checks the signal's arguments, the requests
// the peer recorded and the files on disk. In the table-driven cases the knob columns decide how
// the peer misbehaves and the other columns what the client must report. The checks on docTemp
// count on a new client starting with that folder empty, which docTempStartsEmpty tests by itself.
const QString kPreviewPath = QStringLiteral("/oss/zuoffice");

// Every file under root, as relative paths, sorted; docTemp's content left out when skipDocTemp.
QStringList filesUnder(const QString &root, const QString &skip = QString())
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // This is a plain text comparison, so skip has to be written the way the iterator writes
        // paths under root. It leaves out the folder's content and also a plain file standing at
        // exactly that path, which the "unwritable folder" row needs.
        if (skip.isEmpty() || !path.startsWith(skip))
            files << QDir(root).relativeFilePath(path);
    }
    // QDirIterator promises no order, and two snapshots of the same tree are compared as lists.
    files.sort();
    return files;
}

// Lists names directly inside the folder, hidden ones included, so a temporary with a leading dot
// would show up. A missing folder gives an empty list too, so an empty result does not prove that
// the folder exists.
QStringList docTempFiles(const ZuDocumentNetwork &client)
{
    return QDir(client.tempDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestZuDocumentNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void uploadSendsTwoTextPartsThenAsksForThePreview();
    void failedUploadOrPreviewReportsFalse_data();
    void failedUploadOrPreviewReportsFalse();
    void wordDocumentEndsAsPdfInDocTemp();
    void downloadsGetFilesOfTheirOwn();
    void docTempStartsEmpty();
    void refusedDownloadWritesNothing_data();
    void refusedDownloadWritesNothing();
    void downloadPastTheLimitsReportsFalse_data();
    void downloadPastTheLimitsReportsFalse();
    void receivedFileSuffix_data();
    void receivedFileSuffix();

private:
    // The caller owns the client. Spies declared after it in a case are destroyed first, so they
    // never outlive the object they watch.
    std::unique_ptr<ZuDocumentNetwork> makeClient()
    {
        auto client = std::make_unique<ZuDocumentNetwork>();
        client->setHost(m_peer.domain());
        return client;
    }

    // Lives as long as the test object. makeClient() reads its domain, so initTestCase() has to
    // start it before any case runs.
    PlatformPeer m_peer;
};

void TestZuDocumentNetwork::initTestCase()
{
    QVERIFY(m_peer.start());
    // QStandardPaths builds application folders from this name, so it is set before the first
    // client exists.
    QCoreApplication::setApplicationName(QStringLiteral("zudocumentnetwork"));
}

// QtTest calls this before each data row as well as before each plain case, so the knobs one row
// sets are cleared before the next. A failed reset ends the row before its body runs.
void TestZuDocumentNetwork::init() { QVERIFY(m_peer.platform->reset()); }

// Waits for the preview signal alone: it comes last in the chain, so by then the upload signal and
// both requests have been recorded.
void TestZuDocumentNetwork::uploadSendsTwoTextPartsThenAsksForThePreview()
{
    auto client = makeClient();
    QSignalSpy uploaded(client.get(), &ZuDocumentNetwork::sigUploadFile);
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    const QString url = m_peer.domain() + QStringLiteral("/res/deck.pptx");
    const QJsonObject info { { QStringLiteral("md5"), QStringLiteral("0123abcd") }, { QStringLiteral("n"), 7 } };
    client->uploadFile(QStringLiteral("deck.pptx"), url, true, info);
    QVERIFY(preview.wait(10000));

    // The stand-in answers 200 only to exactly the text parts "inUrl" then "md5"; the body says so too.
    const QList<QJsonObject> uploads = m_peer.platform->requests(QStringLiteral("/oss/osstest"));
    QCOMPARE(uploads.size(), 1);
    const QString body = uploads.first().value(QStringLiteral("body")).toString();
    // Counting the part headers catches a third part, which looking for the two names would miss.
    QCOMPARE(body.count(QStringLiteral("Content-Disposition: form-data; name=")), 2);
    QCOMPARE(body.count(QStringLiteral("Content-Type: text/plain")), 2);
    QVERIFY(body.indexOf(QStringLiteral("name=\"inUrl\"")) < body.indexOf(QStringLiteral("name=\"md5\"")));
    QVERIFY(body.contains(url));
    QVERIFY(body.contains(QStringLiteral("0123abcd")));
    QVERIFY(!PlatformPeer::hasHeader(uploads.first(), QStringLiteral("access_token")));

    QCOMPARE(uploaded.size(), 1);
    QCOMPARE(uploaded.first().at(0).toBool(), true);
    // The peer makes up this id, so it is taken from the upload signal and then has to turn up
    // unchanged in the preview request and in the final address.
    const QString id = uploaded.first().at(2).toString();
    QVERIFY(id.startsWith(QStringLiteral("office-")));
    const QList<QJsonObject> previews = m_peer.platform->requests(kPreviewPath);
    QCOMPARE(previews.size(), 1);
    QCOMPARE(PlatformPeer::body(previews.last()), (QJsonObject { { QStringLiteral("name"), id } }));

    // Arguments by position: 0 success, 1 message, 2 the resulting address or local path, 3 the
    // file name, 4 the address passed along, 5 the caller's JSON handed back unchanged.
    const QList<QVariant> &args = preview.first();
    QCOMPARE(args.at(0).toBool(), true);
    QCOMPARE(args.at(2).toString(), m_peer.domain() + QStringLiteral("/oss/preview.html?name=") + id);
    QCOMPARE(args.at(3).toString(), QStringLiteral("deck.pptx"));
    QCOMPARE(args.at(4).toString(), url);
    QCOMPARE(args.at(5).toJsonObject(), info);
}

void TestZuDocumentNetwork::failedUploadOrPreviewReportsFalse_data()
{
    // The path does two jobs in the body: it names the route that gets the knobs, and it chooses
    // whether getPrewUrl() or uploadFile() is called.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("knobs");
    QTest::addColumn<QString>("message"); // "*": any text
    QTest::addColumn<QString>("data");
    const QJsonObject busy { { QStringLiteral("code"), 500 }, { QStringLiteral("msg"), QStringLiteral("busy") },
        { QStringLiteral("data"), QString() } };
    QTest::newRow("preview code 500") << kPreviewPath << QJsonObject { { QStringLiteral("json"), busy } }
                                      << QStringLiteral("busy") << QString();
    // An HTTP error status fails by itself, and still hands over the service's message.
    QJsonObject okBody = busy;
    // insert() replaces the copied values, so this body reads code 200, message "busy" and an
    // address. Nothing in it signals a failure, which leaves the HTTP status as the sole reason to
    // report false.
    okBody.insert(QStringLiteral("code"), 200);
    okBody.insert(QStringLiteral("data"), QStringLiteral("http://elsewhere/x"));
    QTest::newRow("preview HTTP 500 with code 200")
        << kPreviewPath << QJsonObject { { QStringLiteral("status"), 500 }, { QStringLiteral("json"), okBody } }
        << QStringLiteral("busy") << QStringLiteral("http://elsewhere/x");
    // Without JSON there is neither a message nor data to hand over, so both are expected empty.
    QTest::newRow("preview not JSON") << kPreviewPath
                                      << QJsonObject { { QStringLiteral("body"), QStringLiteral("<html>") } }
                                      << QString() << QString();
    // A connection closed without a reply: false with the transport's text.
    QTest::newRow("preview closed") << kPreviewPath << QJsonObject { { QStringLiteral("close"), true } }
                                    << QStringLiteral("*") << QString();
    QTest::newRow("upload code 500") << QStringLiteral("/oss/osstest")
                                     << QJsonObject { { QStringLiteral("json"), busy } } << QStringLiteral("busy")
                                     << QString();
    // Answers the shared limits give up: false with the transport's text.
    for (const replylimits::Breach &breach : replylimits::breaches()) {
        // The pointer from qPrintable() is valid until the end of this statement; that is enough
        // because newRow() copies the name.
        QTest::newRow(qPrintable(QStringLiteral("preview ") + breach.name))
            << kPreviewPath << breach.knobs << QStringLiteral("*") << QString();
        QTest::newRow(qPrintable(QStringLiteral("upload ") + breach.name))
            << QStringLiteral("/oss/osstest") << breach.knobs << QStringLiteral("*") << QString();
    }
}

void TestZuDocumentNetwork::failedUploadOrPreviewReportsFalse()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, knobs);
    QFETCH(QString, message);
    QFETCH(QString, data);
    QVERIFY(m_peer.platform->set(path, knobs));
    // A named local, so that it stays in force until the case ends. As an unnamed temporary it
    // would be gone before the request starts.
    const replylimits::ShortDeadline deadline(knobs);
    auto client = makeClient();
    QSignalSpy uploaded(client.get(), &ZuDocumentNetwork::sigUploadFile);
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    const QJsonObject info { { QStringLiteral("who"), QStringLiteral("caller") } };
    if (path == kPreviewPath) {
        client->getPrewUrl(QStringLiteral("office-1"), QStringLiteral("deck.pptx"), QStringLiteral("changed"), info);
        QVERIFY(preview.wait(30000));
        const QList<QVariant> &args = preview.first();
        QCOMPARE(args.at(0).toBool(), false);
        // The transport's wording is not fixed, so for "*" it is enough that some text arrives.
        if (message == QLatin1String("*"))
            QVERIFY(!args.at(1).toString().isEmpty());
        else
            QCOMPARE(args.at(1).toString(), message);
        QCOMPARE(args.at(2).toString(), data);
        QCOMPARE(args.at(3).toString(), QStringLiteral("deck.pptx"));
        QCOMPARE(args.at(4).toString(), QStringLiteral("changed"));
        QCOMPARE(args.at(5).toJsonObject(), info);
    } else {
        // Counted before the upload, so the check below compares against this number and does not
        // assume an empty log.
        const int previewsBefore = m_peer.platform->requests(kPreviewPath).size();
        client->uploadFile(QStringLiteral("deck.pptx"), m_peer.domain() + QStringLiteral("/d.pptx"), true, info);
        QVERIFY(uploaded.wait(30000));
        QCOMPARE(uploaded.first().at(0).toBool(), false);
        if (message == QLatin1String("*"))
            QVERIFY(!uploaded.first().at(1).toString().isEmpty());
        else
            QCOMPARE(uploaded.first().at(1).toString(), message);
        // The failure signal comes first. The pause gives an unwanted preview request time to
        // reach the peer; without it an unchanged count would prove little.
        QTest::qWait(200);
        QCOMPARE(m_peer.platform->requests(kPreviewPath).size(), previewsBefore);
        QCOMPARE(preview.size(), 0);
    }
}

// One call runs a chain: the document's address goes to the conversion route, the PDF named in the
// answer is downloaded, and then the signal comes. Argument 2 is therefore a local path, and
// argument 4 is the address of the converted PDF, not that of the .docx.
void TestZuDocumentNetwork::wordDocumentEndsAsPdfInDocTemp()
{
    auto client = makeClient();
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    const QJsonObject info { { QStringLiteral("md5"), QStringLiteral("m") } };
    client->changedWord2Pdf(QStringLiteral("report.docx"), m_peer.domain() + QStringLiteral("/res/report.docx"), info);
    QVERIFY(preview.wait(10000));
    const QList<QVariant> &args = preview.first();
    QCOMPARE(args.at(0).toBool(), true);
    const QString local = args.at(2).toString();
    QVERIFY(local.startsWith(client->tempDir()));
    QVERIFY(local.endsWith(QStringLiteral(".pdf")));
    QCOMPARE(args.at(3).toString(), QStringLiteral("report.docx"));
    QCOMPARE(args.at(4).toString(), m_peer.domain() + QStringLiteral("/oss/files/converted.pdf"));
    QCOMPARE(args.at(5).toJsonObject(), info);
    // Opened straight after the signal, so the file must already be complete under its final name
    // when the signal goes out.
    QFile file(local);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF-1.4"));
    QCOMPARE(docTempFiles(*client), QStringList { QFileInfo(local).fileName() }); // no temporary left beside it
    const QJsonObject sent
        = PlatformPeer::body(m_peer.platform->requests(QStringLiteral("/oss/wordChangePdf")).first());
    QCOMPARE(sent, (QJsonObject { { QStringLiteral("url"), m_peer.domain() + QStringLiteral("/res/report.docx") } }));
}

void TestZuDocumentNetwork::downloadsGetFilesOfTheirOwn()
{
    auto client = makeClient();
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    // The second one is redirected on the same host, which is followed.
    client->getPdfFile(QStringLiteral("a.pdf"), m_peer.domain() + QStringLiteral("/oss/files/converted.pdf"), {});
    // Started while the first download is still under way and with the same name "a.pdf", so a
    // path built from the name alone would make the two collide.
    client->getPdfFile(QStringLiteral("a.pdf"), m_peer.domain() + QStringLiteral("/oss/files/hop.pdf"), {});
    QTRY_COMPARE_WITH_TIMEOUT(preview.size(), 2, 10000);
    // Either download may finish first, so the checks do not depend on the order of the signals.
    QVERIFY(preview.at(0).at(0).toBool() && preview.at(1).at(0).toBool());
    QVERIFY(preview.at(0).at(2).toString() != preview.at(1).at(2).toString());
    QCOMPARE(docTempFiles(*client).size(), 2);
}

void TestZuDocumentNetwork::docTempStartsEmpty()
{
    QString dir;
    {
        // The inner block destroys the first client, and closes the stale file before that, so the
        // second client is built with the left-overs behind it.
        auto first = makeClient();
        dir = first->tempDir();
        QFile stale(dir + QStringLiteral("left-over.pdf"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // A subfolder as well, because removing plain files alone would leave it standing.
        QVERIFY(QDir(dir).mkdir(QStringLiteral("sub")));
    }
    auto second = makeClient();
    // The same path is required: a second client with a new folder elsewhere would also find it
    // empty.
    QCOMPARE(second->tempDir(), dir);
    QVERIFY(QDir(dir).exists());
    QVERIFY(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestZuDocumentNetwork::refusedDownloadWritesNothing_data()
{
    QTest::addColumn<QString>("url"); // "@" stands for the stand-in's origin
    QTest::addColumn<bool>("unwritable");
    QTest::addColumn<bool>("convert");
    QTest::newRow("file address") << QStringLiteral("file:///etc/hostname") << false << false;
    // The .invalid domain is reserved and never resolves, so this row cannot reach a real host.
    QTest::newRow("foreign host") << QStringLiteral("http://foreign.invalid/x.pdf") << false << false;
    QTest::newRow("redirect to file") << QStringLiteral("@/oss/files/tofile.pdf") << false << false;
    QTest::newRow("redirect off host") << QStringLiteral("@/oss/files/toforeign.pdf") << false << false;
    QTest::newRow("150 MiB") << QStringLiteral("@/oss/files/big.pdf?mib=150") << false << false;
    QTest::newRow("not found") << QStringLiteral("@/oss/files/missing.pdf") << false << false;
    QTest::newRow("unwritable folder") << QStringLiteral("@/oss/files/converted.pdf") << true << false;
    // Here the conversion step refuses, because the file is a presentation, and no download
    // follows.
    QTest::newRow("failed conversion") << QStringLiteral("@/res/deck.pptx") << false << true;
}

void TestZuDocumentNetwork::refusedDownloadWritesNothing()
{
    QFETCH(QString, url);
    QFETCH(bool, unwritable);
    QFETCH(bool, convert);
    // Rows without "@" pass through unchanged.
    url.replace(QLatin1Char('@'), m_peer.domain());
    auto client = makeClient();
    const QString tempDir = client->tempDir();
    if (unwritable) { // a plain file where the folder was: no file can go in (even for root)
        QVERIFY(QDir(tempDir).removeRecursively());
        // tempDir() ends with a slash, as the file name appended to it in docTempStartsEmpty
        // shows. cleanPath() drops it, so that the path can name a plain file.
        QFile blocker(QDir::cleanPath(tempDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Taken after the blocker and the client's own folders are in place, so a difference later can
    // come only from the download. It covers the peer's whole home and would also reveal a file
    // written outside docTemp.
    const QStringList before = filesUnder(m_peer.home(), QDir::cleanPath(tempDir));
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    const QJsonObject info { { QStringLiteral("k"), 1 } };
    if (convert)
        client->changedWord2Pdf(QStringLiteral("deck.pptx"), url, info);
    else
        client->getPdfFile(QStringLiteral("x.pdf"), url, info);
    // A refusal may be signalled inside the call itself. wait() looks for a further signal and
    // would then run into its timeout, so the count is checked first.
    QVERIFY(preview.size() == 1 || preview.wait(30000));
    const QList<QVariant> &args = preview.first();
    QCOMPARE(args.at(0).toBool(), false);
    // A failed conversion says why (the service's message); a failed download only that it failed.
    QCOMPARE(args.at(1).toString(), convert ? QStringLiteral("not a word document") : QString());
    QCOMPARE(args.at(2).toString(), QString());
    QCOMPARE(args.at(3).toString(), convert ? QStringLiteral("deck.pptx") : QStringLiteral("x.pdf"));
    QCOMPARE(args.at(5).toJsonObject(), info);
    // In the unwritable row a plain file stands at this path, so there is no folder to list.
    if (!unwritable)
        QCOMPARE(docTempFiles(*client), QStringList());
    QCOMPARE(filesUnder(m_peer.home(), QDir::cleanPath(tempDir)), before);
    // The blocker has to go, or the next client could not create its folder there.
    if (unwritable)
        QFile::remove(QDir::cleanPath(tempDir));
}

// A large document may take long; a server that drips it, sends past the cap or without end is given up,
// and the download reports false with no path and leaves nothing behind.
void TestZuDocumentNetwork::downloadPastTheLimitsReportsFalse_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    // The rows are built from the client's own constant, so they move with the cap when it
    // changes.
    for (const replylimits::Breach &breach : replylimits::readerBreaches(ZuDocumentNetwork::kMaxDownloadBytes))
        QTest::newRow(breach.name) << breach.knobs;
}

void TestZuDocumentNetwork::downloadPastTheLimitsReportsFalse()
{
    QFETCH(QJsonObject, knobs);
    const QString path = QStringLiteral("/oss/files/converted.pdf");
    // Capturing starts before the request, so that the warning written on giving up is among the
    // lines.
    testsupport::MessageCapture capture;
    const replylimits::ShortDeadline deadline(knobs);
    QVERIFY(m_peer.platform->set(path, knobs));
    auto client = makeClient();
    QSignalSpy preview(client.get(), &ZuDocumentNetwork::sigGetPrewUrl);
    client->getPdfFile(QStringLiteral("x.pdf"), m_peer.domain() + path, {});
    QVERIFY(preview.wait(40000 * testsupport::kSlowdown));
    // Other failures also report false with an empty path. The warning shows that the limit ended
    // the transfer.
    QVERIFY(replylimits::hasGuardAbort(capture.lines(QtWarningMsg)));
    QCOMPARE(preview.first().at(0).toBool(), false);
    QCOMPARE(preview.first().at(2).toString(), QString());
    QCOMPARE(docTempFiles(*client), QStringList());
}

void TestZuDocumentNetwork::receivedFileSuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("fileSuffix"); // empty: refused
    QTest::newRow("png") << QStringLiteral("png") << QStringLiteral("png");
    QTest::newRow("upper case") << QStringLiteral("PNG") << QStringLiteral("png");
    QTest::newRow("svg") << QStringLiteral("svg") << QStringLiteral("svg");
    QTest::newRow("program") << QStringLiteral("exe") << QString();
    // Appended to a name in docTemp, this suffix would climb out: n.png/.. is docTemp again, the
    // second .. its parent, and x would land beside the folder.
    QTest::newRow("path") << QStringLiteral("png/../../x") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestZuDocumentNetwork::receivedFileSuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QString, fileSuffix);
    auto client = makeClient();
    QSignalSpy received(client.get(), &ZuDocumentNetwork::sigGetReceiveFileUrl);
    const QString url = m_peer.domain() + QStringLiteral("/oss/files/picture.png");
    const QJsonObject info { { QStringLiteral("w"), 3 } };
    client->getReceiveFileUrl(QStringLiteral("pic"), url, QStringLiteral("uuid-1"), suffix, info);
    // As with refused downloads, a refused suffix may be signalled before the call returns.
    QVERIFY(received.size() == 1 || received.wait(10000));
    // This signal has its own layout: 0 success, 2 the local path, 3 the name, 4 the address, 5
    // the id, 6 the caller's JSON.
    const QList<QVariant> &args = received.first();
    QCOMPARE(args.at(0).toBool(), !fileSuffix.isEmpty());
    QCOMPARE(args.at(3).toString(), QStringLiteral("pic"));
    QCOMPARE(args.at(4).toString(), url);
    QCOMPARE(args.at(5).toString(), QStringLiteral("uuid-1"));
    QCOMPARE(args.at(6).toJsonObject(), info);
    if (fileSuffix.isEmpty()) {
        QCOMPARE(args.at(2).toString(), QString());
        QCOMPARE(docTempFiles(*client), QStringList());
    } else {
        QCOMPARE(QFileInfo(args.at(2).toString()).suffix(), fileSuffix);
        // The full size shows that the picture was completely written when the signal went out.
        QCOMPARE(QFileInfo(args.at(2).toString()).size(), qint64(71)); // the stand-in's 1 x 1 PNG
    }
}

// A QCoreApplication is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestZuDocumentNetwork)
#include "tst_zudocumentnetwork.moc"

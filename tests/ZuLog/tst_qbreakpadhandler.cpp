/*
 * Checks crash dumps from both sides. The crash tests run a separate probe program, let it die by
 * a signal, and then read its dump, its marker file and its standard error. The folder and upload
 * tests drive the handler inside this process and use a local server process to record the
 * uploads. That handler is one shared instance whose dump path outlives a test, so a test that
 * needs a folder sets it first. Log messages are captured afresh for each test row.
 */
#include "logprobeprocess.h"
#include "logserverprocess.h"
#include "messagecapture.h"
#include "qbreakpadhandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// Copies the bytes out with memcpy, so the offset need not be aligned for T. A value that would
// reach past the end reads as zero: a quint32 at offset 8 needs at least 12 bytes. A truncated
// dump thus fails a comparison instead of causing a read outside the array.
template<typename T>
T readAt(const QByteArray &bytes, qsizetype offset)
{
    T value {};
    if (offset >= 0 && offset + qsizetype(sizeof value) <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// A dump read by the offsets of its documented layout, not through the writer's own structs.
struct Dump
{
    QByteArray magic;
    quint32 version = 0;
    quint32 cause = 0;
    qint32 signal = 0;
    quint64 faultAddress = 0;
    quint32 pid = 0;
    // Payloads by tag. The map sorts its keys, so a comparison with 1, 2, 3 does not depend on the
    // order in the file; a repeated tag would replace the earlier payload.
    QMap<quint32, QByteArray> sections;
    // Stays false unless the last section ends exactly at the last byte.
    bool wellFormed = false;
};

// Reads a 40-byte header, then sections without padding between them: a 32-bit tag, a 64-bit
// length 8 bytes after the tag's start, and the payload from byte 16. A first section of length 8
// has its payload at 56, and the next section starts at 64.
Dump readDump(const QByteArray &bytes)
{
    Dump dump;
    dump.magic = bytes.left(8);
    dump.version = readAt<quint32>(bytes, 8);
    dump.cause = readAt<quint32>(bytes, 12);
    dump.signal = readAt<qint32>(bytes, 16);
    dump.faultAddress = readAt<quint64>(bytes, 24);
    dump.pid = readAt<quint32>(bytes, 32);
    qsizetype at = 40;
    while (at + 16 <= bytes.size()) {
        const quint32 tag = readAt<quint32>(bytes, at);
        const quint64 length = readAt<quint64>(bytes, at + 8);
        // A length that runs past the end stops the reading; the sections found so far are kept
        // and wellFormed remains false.
        if (at + 16 + qsizetype(length) > bytes.size())
            return dump;
        dump.sections.insert(tag, bytes.mid(at + 16, qsizetype(length)));
        at += 16 + qsizetype(length);
    }
    // One to fifteen left-over bytes are too few for a section header and end the loop with at
    // below the size, so they count as malformed. Input shorter than 40 bytes fails here as well.
    dump.wellFormed = at == bytes.size();
    return dump;
}

// A UUID in lower-case hex without braces; the anchors reject anything before or after it.
const QRegularExpression kDumpName(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dmp$"));

QByteArray sha256Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class tst_QBreakpadHandler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void crashWritesDumpAndCallsBack_data();
    void crashWritesDumpAndCallsBack();
    void unwrittenDumpStillEndsWithFailure();
    void relativeDumpFolderLiesUnderTheUsersDataFolder();
    void uncreatableFolderIsReportedAndIgnored();
    void sendDumpsPostsEachDumpAsMultipart_data();
    void sendDumpsPostsEachDumpAsMultipart();

private:
    // Optional, so that init() can build a new capture for each row and cleanup() can end it. The
    // upload test counts lines in it and must not see those of an earlier row.
    std::optional<testsupport::MessageCapture> m_log;
};

void tst_QBreakpadHandler::initTestCase()
{
    // Name and version come back in the upload as the "prod" and "ver" parts and in the user
    // agent, so a change here needs the same change in those expectations.
    QCoreApplication::setApplicationName(QStringLiteral("tst_qbreakpadhandler"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1.4"));
}

void tst_QBreakpadHandler::init()
{
    m_log.emplace();
}

void tst_QBreakpadHandler::cleanup() { m_log.reset(); }

// An uncaught exception ends in abort(), so the last two rows share SIGABRT and differ just in the
// cause stored in the dump, 1 against 2.
void tst_QBreakpadHandler::crashWritesDumpAndCallsBack_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("cause");
    QTest::newRow("null dereference") << QStringLiteral("segv") << int(SIGSEGV) << 1;
    QTest::newRow("abort") << QStringLiteral("abort") << int(SIGABRT) << 1;
    QTest::newRow("uncaught exception") << QStringLiteral("throw") << int(SIGABRT) << 2;
}

void tst_QBreakpadHandler::crashWritesDumpAndCallsBack()
{
    QFETCH(QString, mode);
    QFETCH(int, signal);
    QFETCH(int, cause);
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    QVERIFY(probe.run({ mode, QStringLiteral("--hide-log") }));
    QVERIFY(probe.crashed());
    QCOMPARE(probe.exitCode(), signal); // QProcess gives the terminating signal

    const QStringList dumps = probe.filesIn(probe.dataDir() + QStringLiteral("/logs/crashes"), QStringLiteral("*"));
    QCOMPARE(dumps.size(), 1);
    const QString dumpPath = dumps.first();
    QVERIFY2(kDumpName.match(QFileInfo(dumpPath).fileName()).hasMatch(), qPrintable(dumpPath));
    // The mask leaves the read bits of group and others, and both must be clear: a dump holds a
    // copy of the process's stack.
    QCOMPARE(QFileInfo(dumpPath).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
        QFileDevice::Permissions());

    // The marker must name the very file found on disk, which shows that the callback ran and was
    // given the full path.
    QCOMPARE(LogProbeProcess::readAll(probe.appDir() + QStringLiteral("/crash-marker")), "dump:" + dumpPath.toUtf8());
    QVERIFY2(!QFile::exists(probe.appDir() + QStringLiteral("/sysconf-marker")), "the handler called sysconf");
    QVERIFY(probe.standardError().contains("Succeed to write minidump, dump path: " + dumpPath.toUtf8() + "\n"));

    const Dump dump = readDump(LogProbeProcess::readAll(dumpPath));
    QVERIFY(dump.wellFormed);
    QCOMPARE(dump.magic, QByteArrayLiteral("ZUDUMP01"));
    QCOMPARE(dump.version, 1u);
    QCOMPARE(dump.cause, quint32(cause));
    QCOMPARE(dump.signal, signal);
    // A null dereference has a known fault address, zero; the abort rows leave this field
    // unchecked.
    if (mode == QLatin1String("segv"))
        QCOMPARE(dump.faultAddress, quint64(0));
    QVERIFY(dump.pid != 0);
    QCOMPARE(dump.sections.keys(), (QList<quint32> { 1, 2, 3 }));
    QVERIFY(dump.sections.value(3).contains("/logprobe"));
    QVERIFY(dump.sections.value(3).contains("libZuLog.so"));
    const QByteArray registers = dump.sections.value(1);
    const QByteArray stack = dump.sections.value(2);
    // The section opens with an 8-byte address, so more than 72 bytes means over 64 bytes of
    // copied stack.
    QVERIFY(stack.size() > 8 + 64);
#if defined(__x86_64__)
    // Two 32-bit numbers come first, the second being the count of 8-byte registers: 8 + 23 * 8 =
    // 192 bytes. RSP, read below, therefore lies at 8 + 15 * 8 = 128.
    QCOMPARE(readAt<quint32>(registers, 0), 1u);
    QCOMPARE(readAt<quint32>(registers, 4), 23u);
    QCOMPARE(registers.size(), 8 + 23 * 8);
    // The stack copy starts at the crashing thread's RSP (REG_RSP is 15 in <sys/ucontext.h>).
    QCOMPARE(readAt<quint64>(stack, 0), readAt<quint64>(registers, 8 + 15 * 8));
#endif
}

// A dump that cannot be written must not hide the crash: the process still dies by SIGSEGV and
// reports the failure, but no callback marker appears.
void tst_QBreakpadHandler::unwrittenDumpStillEndsWithFailure()
{
    LogProbeProcess probe;
    QVERIFY(probe.prepare());
    QVERIFY(probe.run({ QStringLiteral("nodump"), QStringLiteral("--hide-log") }));
    QVERIFY(probe.crashed());
    QCOMPARE(probe.exitCode(), int(SIGSEGV));
    QVERIFY(probe.standardError().contains("Failed to write minidump, dump path: "));
    QVERIFY(!QFile::exists(probe.appDir() + QStringLiteral("/crash-marker")));
}

// The user's data folder (a temporary one here), never the program's folder, even where that is writable.
void tst_QBreakpadHandler::relativeDumpFolderLiesUnderTheUsersDataFolder()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // The process id keeps a folder left by another run from being taken for one made by this
    // test.
    const QString relative = QStringLiteral("crashes-tst-%1/inner").arg(::getpid());
    const QString appSide = QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
    QBreakpadHandler::instance()->setDumpPath(relative, nullptr, nullptr);
    // Has to be asked while XDG_DATA_HOME still points to the temporary folder; after the restore
    // below it would give the real location.
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    // The result is noted and the folder removed before any check, because a failing QVERIFY
    // returns at once and would leave the folder behind.
    const bool besideProgram = QFileInfo::exists(appSide);
    QDir(QFileInfo(appSide).path()).removeRecursively();
    QVERIFY(location.startsWith(data.path()));
    QVERIFY(QFileInfo(location + QLatin1Char('/') + relative).isDir());
    QCOMPARE(QBreakpadHandler::instance()->dumpPath(), location + QLatin1Char('/') + relative);
    QVERIFY(!besideProgram);
}

void tst_QBreakpadHandler::uncreatableFolderIsReportedAndIgnored()
{
    QTemporaryDir folder;
    QBreakpadHandler *handler = QBreakpadHandler::instance();
    // A valid folder goes in first, so that the last check can tell a kept path from an empty one.
    handler->setDumpPath(folder.path(), nullptr, nullptr);
    QFile plain(folder.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path that leads through a plain file cannot be created by any user, root included, so the
    // test does not depend on permissions.
    const QString impossible = plain.fileName() + QStringLiteral("/crashes");
    handler->setDumpPath(impossible, nullptr, nullptr);
    QCOMPARE(m_log->lines(), QStringList { QStringLiteral("Failed to set dump path which not exists: ") + impossible });
    QCOMPARE(handler->dumpPath(), folder.path());
}

void tst_QBreakpadHandler::sendDumpsPostsEachDumpAsMultipart_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("kept");
    // The number of uploads the server is told to fail: 2 covers both dumps.
    QTest::newRow("server answers 200: dumps deleted") << 0 << false;
    QTest::newRow("server answers 500: dumps kept") << 2 << true;
}

void tst_QBreakpadHandler::sendDumpsPostsEachDumpAsMultipart()
{
    QFETCH(int, failures);
    QFETCH(bool, kept);
    LogServerProcess server;
    QVERIFY(server.start());
    QVERIFY(server.command(QStringLiteral("fail %1").arg(failures)));
    QTemporaryDir folder;
    // The short dump starts with a zero byte and holds a line break followed by two dashes, as a
    // multipart boundary does; the explicit length 7 keeps what follows the zero. The other is
    // longer than 64 KiB.
    QMap<QString, QByteArray> dumps { { QStringLiteral("b.dmp"), QByteArray("\x00\x01\r\n--\xff", 7) },
        { QStringLiteral("A.dmp"), QByteArray(70000, 'x') } };
    for (auto it = dumps.constBegin(); it != dumps.constEnd(); ++it) {
        QFile file(folder.filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    // Not a dump: it must be neither sent, which would make a third upload, nor deleted.
    QFile other(folder.filePath(QStringLiteral("notes.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QBreakpadHandler *handler = QBreakpadHandler::instance();
    handler->setDumpPath(folder.path(), nullptr, nullptr);
    handler->setUploadUrl(QUrl(server.url(QStringLiteral("/crash-upload"))));
    handler->sendDumps();

    QTRY_COMPARE_WITH_TIMEOUT(server.records(QStringLiteral("multipart")).size(), 2, LogServerProcess::kBoundMs);
    // Uploads may arrive in either order, so each is matched to its dump by file name.
    for (const QJsonObject &upload : server.records(QStringLiteral("multipart"))) {
        QCOMPARE(upload.value("path").toString(), QStringLiteral("/crash-upload"));
        QCOMPARE(upload.value("user_agent").toString(), QStringLiteral("tst_qbreakpadhandler/3.1.4"));
        const QJsonArray parts = upload.value("parts").toArray();
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).toObject().value("name").toString(), QStringLiteral("prod"));
        QCOMPARE(parts.at(0).toObject().value("text").toString(), QStringLiteral("tst_qbreakpadhandler"));
        QCOMPARE(parts.at(1).toObject().value("name").toString(), QStringLiteral("ver"));
        QCOMPARE(parts.at(1).toObject().value("text").toString(), QStringLiteral("3.1.4"));
        const QJsonObject file = parts.at(2).toObject();
        QCOMPARE(file.value("name").toString(), QStringLiteral("upload_file_minidump"));
        QCOMPARE(file.value("content_type").toString(), QStringLiteral("application/octet-stream"));
        const QString fileName = file.value("filename").toString();
        QVERIFY2(dumps.contains(fileName), qPrintable(fileName));
        QCOMPARE(file.value("sha256").toString().toLatin1(), sha256Of(dumps.value(fileName)));
        dumps.remove(fileName); // each dump once
    }

    if (kept) {
        // The files exist before the server answers too, so their presence proves something only
        // after both errors have been logged.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_log->lines().filter(QStringLiteral("Upload error: ")).size(), 2, LogServerProcess::kBoundMs);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("A.dmp"))));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("b.dmp"))));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(folder.filePath(QStringLiteral("A.dmp")))
                && !QFile::exists(folder.filePath(QStringLiteral("b.dmp"))),
            LogServerProcess::kBoundMs);
        QVERIFY(m_log->lines().filter(QStringLiteral("Upload error: ")).isEmpty());
    }
    QVERIFY(QFile::exists(other.fileName()));
}

QTEST_GUILESS_MAIN(tst_QBreakpadHandler)
#include "tst_qbreakpadhandler.moc"

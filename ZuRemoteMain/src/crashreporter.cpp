/*
 * Gathers crash, session and timing data as JSON files in one report folder and posts what earlier
 * runs left there. Address, release and folder are set first; init then writes the run file, arms
 * the crash dumper and starts a worker thread that uploads the stored files. While initialised,
 * context and user changes rewrite the run file, and finished sessions and transactions become
 * files of their own. close removes the run file, so a run file found later together with a dump
 * stands for a crash. The two threads share only the folder, because the worker gets copies of its
 * arguments.
 */
#include "crashreporter.h"

#include "crashdumper.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <httplib.h>

#include "zudeadlinewatch.h"

#include <chrono>

namespace {

constexpr char kRunSuffix[] = ".run.json";
constexpr qint64 kMaxDumpBytes = 8 * 1024 * 1024; // a dump is a few hundred KiB; anything larger is not ours
// Only the reply's status counts; its body is read and dropped up to this size, past it the post is cancelled.
constexpr size_t kMaxReplyBytes = 64 * 1024;
// The whole request, however slowly the server answers: the per-read time-outs alone never end a drip.
constexpr std::chrono::seconds kPostDeadline(30);

QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }
QString text(const std::string &value) { return QString::fromStdString(value); }

// A file that cannot be opened, or whose content is not a JSON object, gives an empty object
// rather than an error.
QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

struct Endpoint
{
    std::string base; // scheme://host[:port]
    std::string path;
    std::string key;
};

// Splits the DSN into what post needs. Host h, port 8443, user k1 and path /7 give a base ending
// in h:8443, the path /api/7/report and the key k1. On false the endpoint is left untouched.
bool endpointOf(const std::string &dsn, Endpoint *endpoint)
{
    const QUrl url(text(dsn), QUrl::StrictMode);
    // The last path piece is the project, so a path ending in a slash gives an empty one and is
    // refused below.
    const QString project = url.path().section(QLatin1Char('/'), -1);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty() || project.isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    QString base = url.scheme() + QStringLiteral("://") + url.host();
    // port() is -1 when the DSN names none; the base then carries no port and the scheme's default
    // applies.
    if (url.port() > 0)
        base += QLatin1Char(':') + QString::number(url.port());
    endpoint->base = base.toStdString();
    endpoint->path = (QStringLiteral("/api/") + project + QStringLiteral("/report")).toStdString();
    endpoint->key = url.userName().toStdString();
    return true;
}

// A crash's run file and dump become one report; a run file without a dump was a run that did not crash.
bool crashReport(const QString &runFile, QJsonObject *report)
{
    // Run file and dump share the run id: "abc.run.json" loses its 9-character suffix and becomes
    // "abc.dmp".
    const QString dumpPath = runFile.left(runFile.size() - int(qstrlen(kRunSuffix))) + QStringLiteral(".dmp");
    QFile dump(dumpPath);
    // The size is checked before reading, so an oversized dump is never loaded. On false the
    // caller deletes both files unsent.
    if (!dump.exists() || dump.size() > kMaxDumpBytes || !dump.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = dump.readAll();
    *report = readObject(runFile);
    report->insert(QStringLiteral("kind"), QStringLiteral("crash"));
    // The dump is written as the process crashes, so its modification time serves as the time of
    // the crash.
    report->insert(QStringLiteral("timestamp"), QFileInfo(dumpPath).lastModified().toUTC().toString(Qt::ISODateWithMs));
    // A dump too short for a header leaves this one at its initial values; the report still goes
    // out with the bytes there are.
    zucrash::DumpHeader header {};
    if (bytes.size() >= int(sizeof header))
        memcpy(&header, bytes.constData(), sizeof header);
    report->insert(QStringLiteral("signal"), header.signal);
    report->insert(QStringLiteral("dumpBytes"), bytes.size());
    report->insert(QStringLiteral("dump"), QString::fromLatin1(bytes.toBase64()));
    return true;
}

bool post(const Endpoint &endpoint, const QJsonObject &report)
{
    httplib::Client client(endpoint.base);
    // These limits are in seconds and cover single steps of the exchange; the deadline below
    // covers the whole request.
    client.set_connection_timeout(3);
    client.set_read_timeout(5);
    client.set_write_timeout(5);
    httplib::Request request;
    request.method = "POST";
    request.path = endpoint.path;
    request.headers.emplace("X-Zu-Auth", endpoint.key);
    request.headers.emplace("Content-Type", "application/json");
    request.body = QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString();
    size_t replyBytes = 0;
    request.content_receiver = [&replyBytes](const char *, size_t length, uint64_t, uint64_t) {
        replyBytes += length;
        return replyBytes <= kMaxReplyBytes; // false cancels: the report counts as not taken
    };
    // Declared after client, so it is destroyed before the client its callback refers to.
    ZuDeadlineWatch deadline(kPostDeadline, [&client] { client.stop(); });
    const auto result = client.send(request);
    // A transport error or a cancelled reply leaves result empty, so it is tested before the
    // status is read. Statuses such as 302 or 503 also count as not taken.
    return result && result->status >= 200 && result->status < 300;
}

// Sends what earlier runs left; keeps what the server did not take for the next start.
void uploadReports(const QString &folder, const Endpoint &endpoint, const QString &currentRun)
{
    const QDir dir(folder);
    // The listing is taken once: reports written after it wait for a later init.
    for (const QString &name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        // Run files match "*.json" too, so they must be told apart before the general branch,
        // which would post them without their dump.
        if (name.endsWith(QLatin1String(kRunSuffix))) {
            // The current run is still open; its file must stay in case this run crashes.
            if (name.startsWith(currentRun))
                continue;
            QJsonObject report;
            const bool crashed = crashReport(path, &report);
            // Skips the removal, so run file and dump stay together for another try.
            if (crashed && !post(endpoint, report))
                continue;
            QFile::remove(path);
            QFile::remove(path.left(path.size() - int(qstrlen(kRunSuffix))) + QStringLiteral(".dmp"));
        } else if (post(endpoint, readObject(path))) {
            QFile::remove(path);
        }
    }
    // A crash after its run was closed (during the final pause) leaves a dump with no run to report it.
    for (const QString &name : dir.entryList({ QStringLiteral("*.dmp") }, QDir::Files)) {
        const QString run = name.left(name.size() - 4);
        // The current run is excepted by name, since close may already have removed its run file
        // while this thread works.
        if (run != currentRun && !QFileInfo::exists(dir.filePath(run + QLatin1String(kRunSuffix))))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace

CrashReporter *CrashReporter::instance()
{
    static CrashReporter reporter;
    return &reporter;
}

// Destroying a thread that is still joinable would terminate the program.
CrashReporter::~CrashReporter() { waitForUpload(); }

// Set the path before init: the folder is worked out anew at each use, while the dump path is
// fixed when the dumper is armed.
void CrashReporter::setDatabasePath(const std::string &path) { m_databasePath = path; }
void CrashReporter::setDsn(const std::string &dsn) { m_dsn = dsn; }
void CrashReporter::setRelease(const std::string &release) { m_release = release; }
void CrashReporter::setEnvironment(const std::string &environment) { m_environment = environment; }
void CrashReporter::setTracesSampleRate(double rate) { m_sampleRate = rate; }

QString CrashReporter::reportFolder() const { return text(m_databasePath) + QStringLiteral("/reports"); }

QJsonObject CrashReporter::common() const
{
    QJsonObject object { { QStringLiteral("release"), text(m_release) } };
    if (!m_environment.empty())
        object.insert(QStringLiteral("environment"), text(m_environment));
    return object;
}

void CrashReporter::writeReport(const QString &fileName, const QJsonObject &report) const
{
    // QSaveFile writes to a temporary file and renames it on commit, so the upload thread cannot
    // pick up a half-written report, and a failed rewrite keeps the previous run file.
    QSaveFile file(reportFolder() + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        qWarning() << "crash reporter: cannot write" << file.fileName();
}

// Rewrites the whole file at each change, so that what a crash report needs is already on disk
// when the crash happens.
void CrashReporter::writeRunFile() const
{
    QJsonObject run = common();
    run.insert(QStringLiteral("contexts"), m_contexts);
    run.insert(QStringLiteral("user"), m_user);
    // Until the deviceInfo context is set the value is undefined, and inserting an undefined value
    // leaves the key out.
    const QJsonObject device = m_contexts.value(QStringLiteral("deviceInfo")).toObject();
    run.insert(QStringLiteral("version"), device.value(QStringLiteral("version")));
    writeReport(m_runId + QLatin1String(kRunSuffix), run);
}

// An unusable DSN does not make this fail: reports are still written, only no upload starts.
bool CrashReporter::init()
{
    if (m_dsn.empty() || m_release.empty() || m_initialised)
        return false;
    Endpoint endpoint;
    const bool canSend = endpointOf(m_dsn, &endpoint);
    if (!canSend)
        qWarning() << "crash reporter: the report address is not an http(s) DSN; reports stay on disk";
    QDir().mkpath(reportFolder());
    m_runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Clears what an earlier pass left, so contexts and user must be set after init.
    m_contexts = {};
    m_user = {};
    // Written before the dumper is armed, so a dump has a run file to pair with from the start.
    writeRunFile();
    const QByteArray dumpPath = QFile::encodeName(reportFolder() + QLatin1Char('/') + m_runId + QStringLiteral(".dmp"));
    zucrash::armCrashDumper(dumpPath.constData(), nullptr, nullptr);
    // An earlier pass may have left its upload running, and assigning to a joinable thread would
    // terminate the program.
    waitForUpload();
    if (canSend)
        m_upload = std::thread(uploadReports, reportFolder(), endpoint, m_runId);
    m_initialised = true;
    return true;
}

// A second call returns false and changes nothing. Sessions and transactions ended after close are
// dropped without a file, so end them first.
bool CrashReporter::close()
{
    if (!m_initialised)
        return false;
    m_initialised = false;
    // The run ended without a crash: its run file has nothing to report. The armed path stays; a crash
    // after this point writes a dump whose run file is gone, which the next start ignores.
    QFile::remove(reportFolder() + QLatin1Char('/') + m_runId + QLatin1String(kRunSuffix));
    return true;
}

// Blocks until the remaining posts are through; returns at once when no upload was started or it
// was already joined.
void CrashReporter::waitForUpload()
{
    if (m_upload.joinable())
        m_upload.join();
}

// Replaces the whole context of that name; keys from an earlier call are not merged in.
void CrashReporter::setContext(const std::string &name, const std::map<std::string, std::string> &values)
{
    QJsonObject context;
    for (const auto &[key, value] : values)
        context.insert(text(key), text(value));
    m_contexts.insert(text(name), context);
    if (m_initialised)
        writeRunFile();
}

void CrashReporter::setUser(const std::string &id, const std::string &name, const std::string &address)
{
    QJsonObject user { { QStringLiteral("ip_address"), text(address) } };
    if (!id.empty())
        user.insert(QStringLiteral("id"), text(id));
    if (!name.empty())
        user.insert(QStringLiteral("name"), text(name));
    m_user = user;
    if (m_initialised)
        writeRunFile();
}

// Starting again while a session is open discards the open one unreported.
void CrashReporter::startSession()
{
    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sessionStarted = nowText();
    m_sessionTimer.start();
}

void CrashReporter::endSession()
{
    if (m_sessionId.isEmpty())
        return;
    if (m_initialised) {
        QJsonObject session = common();
        session.insert(QStringLiteral("kind"), QStringLiteral("session"));
        session.insert(QStringLiteral("sid"), m_sessionId);
        session.insert(QStringLiteral("started"), m_sessionStarted);
        session.insert(QStringLiteral("durationMs"), m_sessionTimer.elapsed());
        session.insert(QStringLiteral("status"), QStringLiteral("exited"));
        writeReport(m_sessionId + QStringLiteral(".session.json"), session);
    }
    // The empty id marks that no session is open, so a second endSession does nothing.
    m_sessionId.clear();
}

void CrashReporter::startTransaction(const std::string &name, const std::string &operation)
{
    Transaction transaction;
    transaction.timing.name = name;
    transaction.timing.operation = operation;
    transaction.timing.started = nowText();
    transaction.timing.timer.start();
    m_transactions[name] = transaction; // an open one of the same name is dropped unfinished
}

// Only spans finished before this call are in the report; one still open is left out.
bool CrashReporter::finishTransaction(const std::string &name)
{
    auto it = m_transactions.find(name);
    if (it == m_transactions.end())
        return false;
    if (m_initialised) {
        const Timed &timing = it->second.timing;
        QJsonObject report = common();
        report.insert(QStringLiteral("kind"), QStringLiteral("transaction"));
        report.insert(QStringLiteral("name"), text(timing.name));
        report.insert(QStringLiteral("op"), text(timing.operation));
        report.insert(QStringLiteral("started"), timing.started);
        report.insert(QStringLiteral("durationMs"), timing.timer.elapsed());
        report.insert(QStringLiteral("spans"), it->second.spans);
        // A fresh id names the file, so repeated transactions of one name do not overwrite each
        // other.
        writeReport(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".transaction.json"), report);
    }
    m_transactions.erase(it);
    return true;
}

// A span needs its transaction open. Transaction "appstart" and operation "login" are stored under
// "appstartlogin"; starting the same pair again replaces the open span.
bool CrashReporter::startSpan(
    const std::string &transaction, const std::string &operation, const std::string &description)
{
    if (m_transactions.find(transaction) == m_transactions.end())
        return false;
    Timed span;
    span.name = transaction;
    span.operation = operation;
    span.description = description;
    span.started = nowText();
    span.timer.start();
    m_spans[transaction + operation] = span; // keys joined without separator, as the callers expect
    return true;
}

bool CrashReporter::finishSpan(const std::string &transaction, const std::string &operation)
{
    auto it = m_spans.find(transaction + operation);
    if (it == m_spans.end())
        return false;
    const Timed &span = it->second;
    // If the transaction has finished meanwhile, the span is dropped, yet the call still returns
    // true.
    auto owner = m_transactions.find(span.name);
    if (owner != m_transactions.end()) {
        owner->second.spans.append(QJsonObject { { QStringLiteral("op"), text(span.operation) },
            { QStringLiteral("description"), text(span.description) }, { QStringLiteral("started"), span.started },
            { QStringLiteral("durationMs"), span.timer.elapsed() } });
    }
    // Erased last, because span refers into this entry.
    m_spans.erase(it);
    return true;
}

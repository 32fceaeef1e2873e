#pragma once
// Crash, release-health session and start-up timing reports of the main program, kept in the database
// folder and sent at the next start. Main thread only (the upload runs on a thread of its own).
//
// While initialised, a crash writes "<run>.dmp" (ZuLog's crash dumper, layout in crashdumper.h) beside
// "<run>.run.json", the run's release, build tag, environment, contexts and user. A finished session or
// transaction is written as "<id>.session.json" or "<id>.transaction.json". The next init posts every
// stored report, one JSON object per request, and removes those the server accepted (2xx):
//
//   POST <scheme>://<host>[:<port>]/api/<project>/report     (the DSN "<scheme>://<key>@<host>/<project>")
//   X-Zu-Auth: <key>
//   Content-Type: application/json
//
//   crash:       {"kind":"crash", "release", "environment", "version" (build tag), "contexts": {name: {...}},
//                 "user": {...}, "timestamp" (ISO 8601 UTC), "signal", "dumpBytes", "dump" (base64)}
//   session:     {"kind":"session", "sid", "release", "environment", "started", "durationMs", "status":"exited"}
//   transaction: {"kind":"transaction", "name", "op", "release", "environment", "started", "durationMs",
//                 "spans": [{"op", "description", "started", "durationMs"}]}
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <atomic>
#include <map>
#include <string>
#include <thread>

class CrashReporter
{
public:
    static CrashReporter *instance();

    void setDatabasePath(const std::string &path);
    void setDsn(const std::string &dsn);
    void setRelease(const std::string &release);
    void setEnvironment(const std::string &environment);
    void setTracesSampleRate(double rate);

    // False when the DSN or the release is empty or already initialised.
    bool init();
    bool close();
    bool isInitialised() const { return m_initialised; }

    void setContext(const std::string &name, const std::map<std::string, std::string> &values);
    void setUser(const std::string &id, const std::string &name, const std::string &address);
    void startSession();
    void endSession();

    void startTransaction(const std::string &name, const std::string &operation);
    bool finishTransaction(const std::string &name);
    bool startSpan(const std::string &transaction, const std::string &operation, const std::string &description);
    bool finishSpan(const std::string &transaction, const std::string &operation);

    // Waits for the upload that init started (each post is bounded in time and in the reply it reads).
    void waitForUpload();
    ~CrashReporter();

private:
    CrashReporter() = default;
    struct Timed
    {
        std::string name;
        std::string operation;
        std::string description;
        QString started;
        QElapsedTimer timer;
    };
    struct Transaction
    {
        Timed timing;
        QJsonArray spans;
    };

    QString reportFolder() const;
    QJsonObject common() const;
    void writeRunFile() const;
    void writeReport(const QString &fileName, const QJsonObject &report) const;

    std::string m_databasePath = ".sentry-native";
    std::string m_dsn;
    std::string m_release;
    std::string m_environment;
    double m_sampleRate = 0.0;
    std::atomic<bool> m_initialised { false };

    QString m_runId;
    QJsonObject m_contexts;
    QJsonObject m_user;
    QString m_sessionId;
    QString m_sessionStarted;
    QElapsedTimer m_sessionTimer;
    std::map<std::string, Transaction> m_transactions;
    std::map<std::string, Timed> m_spans;
    std::thread m_upload;
};

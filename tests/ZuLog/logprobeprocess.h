#pragma once
// Runs logprobe as a child from a copy in a temporary application folder (<tmp>/app/bin, with lib/ beside
// it pointing at the build's libraries), so each run has its own HOME and XDG_DATA_HOME, with logs/ and
// logs/crashes/ in it. The including target defines LOGPROBE_PATH and LOGPROBE_LIBDIR.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

class LogProbeProcess
{
public:
    static constexpr int kBoundMs = 30000; // generous: a bound, not a measurement

    bool prepare()
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("app/bin"))
            || !QDir(m_dir.path()).mkpath(QStringLiteral("app/lib")) || !QDir(m_dir.path()).mkpath(QStringLiteral("home")))
            return false;
        // Copies of the libraries, not links: the probe may run as another user who cannot enter the build tree.
        if (!QFile::copy(QStringLiteral(LOGPROBE_PATH), programPath()))
            return false;
        for (const QString &library : { QStringLiteral("libZuLog.so"), QStringLiteral("libZuCore.so") }) {
            if (!QFile::copy(QStringLiteral(LOGPROBE_LIBDIR) + QLatin1Char('/') + library,
                    m_dir.filePath(QStringLiteral("app/lib/") + library)))
                return false;
        }
        return true;
    }

    bool run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), homeDir());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), homeDir() + QStringLiteral("/data"));
        m_process.setProcessEnvironment(environment);
        if (m_prefix.isEmpty())
            m_process.start(programPath(), arguments);
        else
            m_process.start(m_prefix.first(), m_prefix.mid(1) + QStringList { programPath() } + arguments);
        if (!m_process.waitForFinished(kBoundMs))
            return false;
        m_stdout = m_process.readAllStandardOutput();
        m_stderr = m_process.readAllStandardError();
        return true;
    }

    // A program the probe is started through, such as setpriv with its arguments.
    void setCommandPrefix(const QStringList &prefix) { m_prefix = prefix; }

    QString appDir() const { return m_dir.filePath(QStringLiteral("app/bin")); }
    QString homeDir() const { return m_dir.filePath(QStringLiteral("home")); }
    // The probe's user data folder (its XDG_DATA_HOME + program name): where its logs and dumps belong.
    QString dataDir() const { return homeDir() + QStringLiteral("/data/logprobe"); }
    QString programPath() const { return appDir() + QStringLiteral("/logprobe"); }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    int exitCode() const { return m_process.exitCode(); }
    QByteArray standardError() const { return m_stderr; }

    // The messages the probe described on stdout, in order.
    QList<QJsonObject> described() const
    {
        QList<QJsonObject> result;
        for (const QByteArray &line : m_stdout.split('\n')) {
            if (!line.isEmpty())
                result.append(QJsonDocument::fromJson(line).object());
        }
        return result;
    }

    QStringList filesIn(const QString &folder, const QString &pattern) const
    {
        const QDir dir(folder);
        QStringList result;
        for (const QString &name : dir.entryList({ pattern }, QDir::Files, QDir::Name))
            result.append(dir.filePath(name));
        return result;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QStringList m_prefix;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

// Writes the process's log lines into one file on a thread of its own, so that logging threads never
// wait for the disk. Each queued line is stored as given (UTF-8) followed by "\n\n" (the handler's
// lines already end in "\r\n"), and flushed as it is written.
class LogFileObject : public QThread
{
    Q_OBJECT
public:
    explicit LogFileObject(QObject *parent = nullptr);
    // Stops the thread after it has written every line queued so far.
    ~LogFileObject() override;

    // Any thread; one lock and one append, never the disk. The bytes are the line in UTF-8.
    void writeLog(const QByteArray &line);
    void writeLog(const QString &line) { writeLog(line.toUtf8()); }
    // Any thread: writes what is queued and then line before returning. For a fatal message, which Qt
    // follows with abort() as soon as the message handler returns.
    void writeLogNow(const QByteArray &line);
    void writeLogNow(const QString &line) { writeLogNow(line.toUtf8()); }
    // Opens (truncates) path on the writer thread. A second start while running changes nothing.
    void startLog(const QString &path);

protected:
    void run() override;

private:
    // The caller holds m_fileMutex.
    void openFileLocked();
    void writeLineLocked(const QByteArray &line);
    // Takes the whole queue and writes it; false when nothing was queued.
    bool writePending();
    void waitIdle();

    QVector<QByteArray> m_lines;
    std::mutex m_mutex; // guards m_lines only; never held while writing
    QString m_path;
    std::atomic<bool> m_running { false };

    // Guards the stream. Taken before m_mutex, so a batch taken from the queue is written before any
    // later one, whichever thread writes it.
    std::mutex m_fileMutex;
    std::ofstream m_stream;
    QVector<QByteArray> m_batch; // the batch being written; under m_fileMutex
    bool m_opened = false;

    std::mutex m_idleMutex;
    std::condition_variable m_stopRequested; // cuts the idle poll short at shutdown
};

#include "logfileobject.h"

#include <QFile>

namespace {
constexpr auto kIdlePoll = std::chrono::milliseconds(100);
}

LogFileObject::LogFileObject(QObject *parent)
    : QThread(parent)
{
}

LogFileObject::~LogFileObject()
{
    if (isRunning()) {
        {
            std::lock_guard<std::mutex> idle(m_idleMutex);
            m_running = false;
            m_stopRequested.notify_all();
        }
        wait();
    }
}

void LogFileObject::writeLog(const QByteArray &line)
{
    std::lock_guard<std::mutex> queue(m_mutex);
    m_lines.append(line);
}

void LogFileObject::writeLogNow(const QByteArray &line)
{
    writePending();
    std::lock_guard<std::mutex> file(m_fileMutex);
    writeLineLocked(line);
    m_stream.flush();
}

void LogFileObject::startLog(const QString &path)
{
    if (isRunning())
        return;
    {
        std::lock_guard<std::mutex> file(m_fileMutex);
        m_path = path;
    }
    m_running = true;
    start();
}

void LogFileObject::run()
{
    {
        std::lock_guard<std::mutex> file(m_fileMutex);
        openFileLocked();
    }
    while (m_running) {
        if (!writePending())
            waitIdle();
    }
    writePending(); // lines queued after the last pass still belong in the file
    std::lock_guard<std::mutex> file(m_fileMutex);
    m_stream.close();
}

void LogFileObject::openFileLocked()
{
    if (m_opened || m_path.isEmpty())
        return;
    m_opened = true;
    // A file that cannot be opened leaves the stream failed: lines are still taken and dropped.
    m_stream.open(QFile::encodeName(m_path).toStdString(), std::ios::out | std::ios::trunc | std::ios::binary);
}

void LogFileObject::writeLineLocked(const QByteArray &line)
{
    m_stream.write(line.constData(), line.size());
    m_stream << '\n' << std::endl;
}

bool LogFileObject::writePending()
{
    std::lock_guard<std::mutex> file(m_fileMutex);
    openFileLocked(); // a fatal message may come before the writer thread got to open the file
    // The written batch goes back as the next queue: its capacity spares the loggers a regrowth.
    QVector<QByteArray> &batch = m_batch;
    batch.clear();
    {
        std::lock_guard<std::mutex> queue(m_mutex);
        batch.swap(m_lines);
    }
    if (batch.isEmpty())
        return false;
    for (const QByteArray &line : qAsConst(batch))
        writeLineLocked(line);
    m_stream.flush();
    batch.clear(); // the lines' memory goes now, not at the next pass
    return true;
}

void LogFileObject::waitIdle()
{
    std::unique_lock<std::mutex> idle(m_idleMutex);
    if (m_running)
        m_stopRequested.wait_for(idle, kIdlePoll);
}

#pragma once
// Collects the Qt log lines of the process while it lives (and still prints them), so a test can count the
// lines a failure wrote. Thread-safe; one capture at a time.
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class MessageCapture
{
public:
    MessageCapture()
    {
        QMutexLocker lock(&s_mutex);
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    // Another thread may be inside handle() while the capture ends: the shared lock keeps it from
    // appending to a list that is going away.
    ~MessageCapture()
    {
        QMutexLocker lock(&s_mutex);
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return m_lines;
    }
    int count(const QString &part) const { return lines().filter(part).size(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&s_mutex);
            if (MessageCapture *capture = s_current) {
                capture->m_lines.append(message);
                previous = capture->m_previous;
            }
        }
        if (previous)
            previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline MessageCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace testsupport

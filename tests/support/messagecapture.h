#pragma once
// Collects the Qt log lines of the process while it lives (and still prints them), so a test can count the
// lines a failure wrote. Thread-safe. Captures nest (a test's own inside a program-long one), each seeing
// every line while it lives; they end in the reverse order of their start.
#include <QList>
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
        m_outer = s_current;
        s_current = this;
        if (!m_outer)
            m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    // Another thread may be inside handle() while the capture ends: the shared lock keeps it from
    // appending to a list that is going away.
    ~MessageCapture()
    {
        QMutexLocker lock(&s_mutex);
        s_current = m_outer;
        if (!m_outer)
            qInstallMessageHandler(m_previous);
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return m_lines;
    }
    // The lines of one kind (debug, warning...), in order.
    QStringList lines(QtMsgType type) const
    {
        QMutexLocker lock(&s_mutex);
        QStringList found;
        for (int i = 0; i < m_lines.size(); ++i) {
            if (m_types.at(i) == type)
                found.append(m_lines.at(i));
        }
        return found;
    }
    QtMsgType lastType() const
    {
        QMutexLocker lock(&s_mutex);
        return m_types.isEmpty() ? QtDebugMsg : m_types.last();
    }
    int count(const QString &part) const { return lines().filter(part).size(); }
    void clear()
    {
        QMutexLocker lock(&s_mutex);
        m_lines.clear();
        m_types.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&s_mutex);
            for (MessageCapture *capture = s_current; capture; capture = capture->m_outer) {
                capture->m_lines.append(message);
                capture->m_types.append(type);
                previous = capture->m_previous; // the outermost's: the handler before any capture
            }
        }
        if (previous)
            previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline MessageCapture *s_current = nullptr;
    MessageCapture *m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QList<QtMsgType> m_types;
};

} // namespace testsupport

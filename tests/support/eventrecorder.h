#pragma once
// A framework event handler of the test's own: every event of the topics it was registered for, in
// the order the event admin delivered them (on its delivery thread), and a fence that waits until
// everything posted before has been delivered.
#include "ctkPluginContext.h"
#include "service/event/ctkEvent.h"
#include "service/event/ctkEventAdmin.h"
#include "service/event/ctkEventConstants.h"
#include "service/event/ctkEventHandler.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QTest>

namespace testsupport {

class EventRecorder : public QObject, public ctkEventHandler
{
    Q_OBJECT
    Q_INTERFACES(ctkEventHandler)
public:
    static inline const QString kFenceTopic = QStringLiteral("org/zu/test/fence");

    void subscribe(ctkPluginContext *context, const QStringList &topics)
    {
        m_context = context;
        for (const QString &topic : topics + QStringList { kFenceTopic })
            context->registerService(ctkEventHandler_iid, this, { { ctkEventConstants::EVENT_TOPIC, topic } });
    }
    void handleEvent(const ctkEvent &event) override
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    // "topic title content" of every event but the fences, oldest first.
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList out;
        for (const ctkEvent &event : m_events) {
            if (event.getTopic() == kFenceTopic)
                continue;
            QString line = event.getTopic() + ' ' + event.getProperty(QStringLiteral("title")).toString();
            const QVariant content = event.getProperty(QStringLiteral("content"));
            if (content.isValid())
                line += ' ' + content.toString();
            out << line;
        }
        return out;
    }
    // Every event but the fences, oldest first.
    QList<ctkEvent> events() const
    {
        QMutexLocker lock(&m_mutex);
        QList<ctkEvent> out;
        for (const ctkEvent &event : m_events) {
            if (event.getTopic() != kFenceTopic)
                out << event;
        }
        return out;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }
    void post(const QString &topic, const ctkDictionary &properties)
    {
        const ctkServiceReference reference = m_context->getServiceReference(QStringLiteral(ctkEventAdmin_iid));
        qobject_cast<ctkEventAdmin *>(m_context->getService(reference))->postEvent(ctkEvent(topic, properties));
    }
    // Every event posted before has reached every handler, and the GUI-thread calls they queued have run.
    bool settle()
    {
        const QString mark = QString::number(++m_fences);
        post(kFenceTopic, { { QStringLiteral("title"), mark } });
        const bool delivered = QTest::qWaitFor(
            [&] {
                QMutexLocker lock(&m_mutex);
                for (const ctkEvent &event : m_events) {
                    if (event.getTopic() == kFenceTopic
                        && event.getProperty(QStringLiteral("title")).toString() == mark)
                        return true;
                }
                return false;
            },
            30000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return delivered;
    }

private:
    mutable QMutex m_mutex;
    QList<ctkEvent> m_events;
    ctkPluginContext *m_context = nullptr;
    int m_fences = 0;
};

} // namespace testsupport

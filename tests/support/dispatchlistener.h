#pragma once
// Receives the dispatcher messages of one id while it lives: their values, in the order delivered.
#include "messagedispatcher.h"

#include <QObject>
#include <QVariantList>

namespace testsupport {

class DispatchListener : public QObject
{
public:
    explicit DispatchListener(quint16 id) : m_id(id) { GetMessageDispatcher()->Register(id, this); }
    ~DispatchListener() override { GetMessageDispatcher()->UnRegister(m_id, this); }
    QVariantList values;
    bool event(QEvent *event) override
    {
        if (event->type() == CLCustomEvent::kEventType)
            values << static_cast<CLCustomEvent *>(event)->data();
        return QObject::event(event);
    }

private:
    quint16 m_id;
};

} // namespace testsupport

#pragma once
#include "ctkPluginFramework_global.h"

#include <QStringList>

// An event: a topic and a flat property map. A value type, safe to copy across threads.
class CTK_PLUGINFW_EXPORT ctkEvent
{
public:
    ctkEvent();
    ctkEvent(const QString &topic, const ctkDictionary &properties = ctkDictionary());
    ctkEvent(const ctkEvent &other);
    ctkEvent &operator=(const ctkEvent &other);
    ~ctkEvent();

    QString getTopic() const;
    QVariant getProperty(const QString &name) const;
    QStringList getPropertyNames() const;
    bool containsProperty(const QString &name) const;

private:
    QString m_topic;
    ctkDictionary m_properties;
};

#pragma once
#include "ctkPluginFramework_global.h"

#include <QByteArray>
#include <exception>

// Thrown by installPlugin and ctkPlugin::start for a missing file, a library that does not load, a library
// without plug-in metadata, activator or manifest, and an activator whose start threw. The message names
// the plug-in file, the step and the reason; the framework has already logged that line once.
class CTK_PLUGINFW_EXPORT ctkPluginException : public std::exception
{
public:
    explicit ctkPluginException(const QString &message);
    ctkPluginException(const ctkPluginException &other);
    ctkPluginException &operator=(const ctkPluginException &other);
    ~ctkPluginException() override; // out of line: one type identity for every catch in the process

    const char *what() const noexcept override;
    QString message() const;

private:
    QString m_message;
    QByteArray m_what;
};

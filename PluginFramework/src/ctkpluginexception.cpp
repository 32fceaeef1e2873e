/*
 * Keeps the message both as text and as local 8-bit bytes, so that what can return a pointer
 * without converting anything; the pointer is valid as long as the exception object.
 */
#include "ctkPluginException.h"

ctkPluginException::ctkPluginException(const QString &message)
    : m_message(message)
    , m_what(message.toLocal8Bit())
{
}

ctkPluginException::ctkPluginException(const ctkPluginException &other) = default;
ctkPluginException &ctkPluginException::operator=(const ctkPluginException &other) = default;
ctkPluginException::~ctkPluginException() = default;

const char *ctkPluginException::what() const noexcept
{
    return m_what.constData();
}

QString ctkPluginException::message() const
{
    return m_message;
}

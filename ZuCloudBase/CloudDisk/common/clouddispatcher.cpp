/*
 * Exported wrappers that hold no state: each call fetches the dispatcher and hands its arguments
 * on unchanged, and the two posting calls return the dispatcher's own answer.
 */
#include "clouddispatcher.h"

#include "messagedispatcher.h" // ZuCore's class, compiled into this library (see CMakeLists.txt)

namespace CloudDispatcher {

void Register(quint16 messageId, QObject *receiver)
{
    GetMessageDispatcher()->Register(messageId, receiver);
}

void UnRegister(quint16 messageId, QObject *receiver)
{
    GetMessageDispatcher()->UnRegister(messageId, receiver);
}

bool PostLfMessage(quint16 messageId, const QVariant &value)
{
    return GetMessageDispatcher()->PostLfMessage(messageId, value);
}

bool PostLfMessageAsync(quint16 messageId, const QVariant &value)
{
    return GetMessageDispatcher()->PostLfMessageAsync(messageId, value);
}

} // namespace CloudDispatcher

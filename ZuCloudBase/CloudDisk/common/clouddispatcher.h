#pragma once
#include "zucloudbase_global.h"

#include <QVariant>

class QObject;

// The cloud library's own message bus. It is an instance of ZuCore's dispatcher class compiled into
// this library and kept private to it, so the cloud ids (cloudmessageids.h) never meet ZuCore's
// instance, even in a process that loads both libraries. Inside the library the classes reach it
// through GetMessageDispatcher(); hosts and tests use these entries, which forward to it.
// Receivers get a CLCustomEvent (messagedispatcher.h), exactly as from ZuCore. GUI thread only.
namespace CloudDispatcher {
ZUCLOUDBASE_EXPORT void Register(quint16 messageId, QObject *receiver);
ZUCLOUDBASE_EXPORT void UnRegister(quint16 messageId, QObject *receiver);
ZUCLOUDBASE_EXPORT bool PostLfMessage(quint16 messageId, const QVariant &value);
ZUCLOUDBASE_EXPORT bool PostLfMessageAsync(quint16 messageId, const QVariant &value);
} // namespace CloudDispatcher

#pragma once
// What the plug-ins may write into a log line about requests and replies that carry secrets. Any thread.
#include "zucontroller_global.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace ZuLogRedact {

// The JSON text with the value of every key "password", "coursePassword", "CoursePasswd" (the course
// information's), "oldPassword", "newPassword", "verCode", "token" and "tgt", at any depth, replaced by
// "***" (compact). Text that is no JSON value gives only its length: it cannot be searched for secrets.
ZUCONTROLLER_EXPORT QByteArray json(const QByteArray &text);
// The same for a map (the course information), as compact JSON.
ZUCONTROLLER_EXPORT QByteArray map(const QVariantMap &map);

// A token for a log line: its length only.
ZUCONTROLLER_EXPORT QString token(const QString &token);

} // namespace ZuLogRedact

#pragma once
#include "zucore_global.h"

#include <QByteArray>

// Whether every object in the JSON text names each of its keys once (keys compared after their escapes
// are decoded). Qt 5.15's parser leaks the earlier value of a repeated key when that value is an object or
// an array, so text from outside is checked with this before QJsonDocument::fromJson reads it. Text that
// is no JSON may pass: the parser refuses it afterwards.
ZUCORE_EXPORT bool hasUniqueJsonKeys(const QByteArray &text);

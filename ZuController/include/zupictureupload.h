#pragma once
// The platform's picture upload form, shared by every tool that hands a picture to the room: the file as
// the one PNG part "files", read from disk as the request sends it.
#include "zucontroller_global.h"

#include <QString>

class QHttpMultiPart;

// A new form owning the opened file, or null when the file cannot be read.
ZUCONTROLLER_EXPORT QHttpMultiPart *pictureUploadForm(const QString &path);

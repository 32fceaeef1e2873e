#pragma once
// The files of picture and SVG items in a board's XML export folder. A board file may come from
// anyone: names read from it never leave the folder, and names written are built from our own texts.

#include <QString>
#include <QUuid>

namespace zuitemfiles {

// The MD5 text when it is 32 hex digits, else the uuid without braces; then "." and the source's
// suffix when that is letters and digits only.
QString exportName(const QString &md5, const QUuid &uuid, const QString &sourcePath);
// Copies source to folder/name on the worker pool, unless folder/name exists already.
void exportFile(const QString &sourcePath, const QString &folder, const QString &name);
// folder + "/" + the file name of text; empty for "", "." or ".." or a path that leaves the folder.
QString importPath(const QString &folder, const QString &text);

} // namespace zuitemfiles

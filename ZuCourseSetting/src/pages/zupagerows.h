#pragma once
// Building blocks of the settings pages: a white 12 px label and a 1 px separator, each styled on its
// own object name, and a page row (a horizontal layout 20 px from the left).
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace ZuPageRows {

// A width or height of 0 leaves that side free.
QLabel *label(QWidget *parent, const char *name, const QString &text, int width, int height);
QLabel *separator(QWidget *parent, const char *name);
// A new row appended to into: spacing 0, margins left 20, top, right, bottom 0.
QHBoxLayout *row(QBoxLayout *into, int top, int right, int left = 20);

// The school the settings requests name: the area ("zu-areaId") for role level 2, else "zu-schoolId".
QString schoolId();

} // namespace ZuPageRows

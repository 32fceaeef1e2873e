#pragma once
// The frame the course dialogs share: frameless and translucent, a fixed size, movable with the mouse but
// not resizable, a border shadow of radius 6, and inside a 10 px margin the dark rounded container
// "widgetContainer" that holds the form. The dialog is named after its translation context and its title,
// the source text title in that context, follows the language. GUI thread.
#include <QSize>
#include <QString>

class NcFramelessHelper;
class QDialog;
class QWidget;

namespace ZuCourseDialogFrame {

struct Frame
{
    NcFramelessHelper *helper; // the dialog's destructor detaches it (removeFrom)
    QWidget *container;
};

Frame build(QDialog *dialog, const char *context, const char *title, const QSize &size);

} // namespace ZuCourseDialogFrame

/*
 * Builds the frame first, because the form needs its container, then keeps the mode the form
 * reports for subclasses to send.
 */
#include "zucourseformdialog.h"

#include "ncframelesshelper.h"
#include "zucoursedialogframe.h"
#include "zuuihelper.h"

#include <QKeyEvent>

ZuCourseFormDialog::ZuCourseFormDialog(
    QWidget *parent, const char *title, const QSize &size, const ZuCourseForm::Look &look)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    const ZuCourseDialogFrame::Frame frame = ZuCourseDialogFrame::build(this, look.context, title, size);
    m_helper = frame.helper;
    m_widgetContainer = frame.container;
    m_form = new ZuCourseForm(this, m_widgetContainer, look);
    m_pbClose = m_form->pbClose;
    connect(m_form, &ZuCourseForm::modeChosen, this, [this](int type) { m_courseModeType = type; });
}

// Runs before the QDialog base is destroyed, so the helper still gets a live widget.
ZuCourseFormDialog::~ZuCourseFormDialog() { m_helper->removeFrom(this); }

void ZuCourseFormDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handler would reject the dialog on Escape.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

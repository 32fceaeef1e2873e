#pragma once
// What the create and edit dialogs share: the course dialog frame around the course form, Escape
// ignored, and the frameless helper detached at the end. GUI thread.
#include "zucourseform.h"

#include <QDialog>

class NcFramelessHelper;
class QPushButton;

class ZuCourseFormDialog : public QDialog
{
    Q_OBJECT
protected:
    // title: the source text of the title in the dialog's own context, which look.context names.
    ZuCourseFormDialog(QWidget *parent, const char *title, const QSize &size, const ZuCourseForm::Look &look);
    ~ZuCourseFormDialog() override;

    void keyPressEvent(QKeyEvent *event) override;

    NcFramelessHelper *m_helper = nullptr;
    QWidget *m_widgetContainer = nullptr;
    ZuCourseForm *m_form = nullptr;
    QPushButton *m_pbClose = nullptr;
    int m_courseModeType = 2; // the mode choice is hidden: a meeting unless a loaded course says otherwise
};

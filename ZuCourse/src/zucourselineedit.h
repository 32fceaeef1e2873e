#pragma once
// The plain dark text field of the course dialogs (course title, password). Its style is bound to the
// object name "leTitle": a caller that renames it loses the look.
#include <QLineEdit>

class ZuCourseLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZuCourseLineEdit(QWidget *parent = nullptr);
    ~ZuCourseLineEdit() override;

    void setPasswordMode();
};

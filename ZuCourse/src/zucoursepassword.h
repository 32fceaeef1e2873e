#pragma once
// The dialog in which a user enters a course's four-character password before joining the course. Submit
// checks the password with the platform; the outcome goes to the page that opened the dialog, which
// also closes it (signalMessage(true, "") on success; Close and Cancel as signals). One check runs at a
// time: a Submit while one runs sends nothing. A network error or a 403 leaves the dialog as it was,
// ready for another try. Escape never closes it. GUI thread.
#include "courseliststruct.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class ZuCourseLineEdit;
class ZuCourseRequest;

class ZuCoursePassword : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCoursePassword(QWidget *parent = nullptr);
    ~ZuCoursePassword() override;

    void setCourseListStruct(const CourseListStruct &item);
    void clearPassword();

public slots:
    void validCoursePasswrod();

signals:
    void signalMessage(bool status, QString msg);
    void signalClose();
    void signalCancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initUI();
    void showError(const char *source); // the error line, in the language shown now and later

    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QLabel *m_labCourseTitle = nullptr;
    ZuCourseLineEdit *m_password = nullptr;
    QWidget *m_widgetCoursePasswd = nullptr;
    QLabel *m_labPasswrod = nullptr;
    QPushButton *m_pbCancel = nullptr;
    QPushButton *m_pbSubmit = nullptr;
    CourseListStruct m_item;
    const char *m_errorSource = QT_TR_NOOP("Passwrod Error");
    QString m_enteredPassword;
    QPointer<ZuCourseRequest> m_pending; // the check under way
};

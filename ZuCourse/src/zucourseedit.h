#pragma once
// The dialog in which the presenter of a one-off course changes it: the create dialog's form, filled from
// the course's detail reply, sent back whole with the course's id. It takes only the reply to its own
// detail request (another page's detail reply never fills it) and only its own edit outcomes: every one
// gives Edit back, and after a confirmed time overlap the dialog shows itself again on any outcome but
// success. The opening page shows signalSubmitStatus's text and closes the dialog on success. Escape is
// ignored. GUI thread.
#include "zucourseformdialog.h"

#include <QJsonObject>
#include <QPointer>

class QPushButton;
class ZuCourseRequest;

class ZuCourseEdit : public ZuCourseFormDialog
{
    Q_OBJECT
public:
    explicit ZuCourseEdit(QWidget *parent = nullptr);
    ~ZuCourseEdit() override;

    // Asks for the course's values; replies to earlier calls no longer count.
    void getCourseDetail(const QString &deliverId);
    // Checks the form and sends the edit request for the stored course.
    void getSubmitEdit(const QString &deliverId);

    int courseModeType() const { return m_courseModeType; }

signals:
    void signalClose();
    void signalSubmitStatus(bool status, const QString &msg = QString());

private:
    void initUI();
    void initConnect();
    void showCourse(const QJsonObject &data);
    void send(bool resend);

    QPushButton *m_pbSubmit = nullptr;
    QString m_deliverId;
    QJsonObject m_body;
    QPointer<ZuCourseRequest> m_detail;
};

#pragma once
// The dialog in which a user of role 1 creates a one-off meeting course: title, date, start and end time,
// the on-stage and mute options and an optional four-character password. It checks the form, sends the
// create request and, when the platform reports a time overlap, asks whether to go on and sends the same
// body again with the override. It hears only its own requests' outcomes: Submit is enabled again on every
// one, and after a confirmed overlap the dialog comes back unless the course was created. Escape is
// ignored. GUI thread.
#include "zucourseformdialog.h"

#include <QJsonObject>
#include <QPointer>

class QPushButton;
class ZuCourseButton;
class ZuCourseRequest;

class ZuCourseAdd : public ZuCourseFormDialog
{
    Q_OBJECT
public:
    explicit ZuCourseAdd(QWidget *parent = nullptr);
    ~ZuCourseAdd() override;

signals:
    void signalCourseAddSubmit(bool status, QString msg = QString(), QString data = QString());
    void signalClose();

private:
    void initUI();
    void initConnect();
    void submit();
    void send(bool resend);

    ZuCourseButton *m_pbSubmit = nullptr;
    QJsonObject m_body;
    QPointer<ZuCourseRequest> m_pending;
};

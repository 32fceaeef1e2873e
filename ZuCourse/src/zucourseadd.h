#pragma once
// The dialog in which a user of role 1 creates a one-off meeting course: title, date, start and end time,
// the on-stage and mute options and an optional four-character password. It checks the form, sends the
// create request and, when the platform reports a time overlap, asks whether to go on and sends the same
// body again with the override. It hears only its own requests' outcomes: Submit is enabled again on every
// one, and after a confirmed overlap the dialog comes back unless the course was created. Escape is
// ignored. GUI thread.
#include <QButtonGroup>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>

class LfPopupCalendar;
class NcFramelessHelper;
class QLabel;
class QLineEdit;
class QPushButton;
class ZuCourseButton;
class ZuCourseLEComboBox;
class ZuCourseLEIcon;
class ZuCourseLineEdit;
class ZuCourseRequest;
class ZuCourseRollingUI;
class ZuCourseSwitch;

class ZuCourseAdd : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCourseAdd(QWidget *parent = nullptr);
    ~ZuCourseAdd() override;

signals:
    void signalCourseAddSubmit(bool status, QString msg = QString(), QString data = QString());
    void signalClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initUI();
    void initConnect();
    void submit();
    void send(bool resend);
    void prompt(QWidget *row, QLabel *label, const QString &text);
    void showPopup(QWidget *popup, QWidget *field, int dx);

    NcFramelessHelper *m_helper = nullptr;
    QPushButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    ZuCourseLineEdit *m_leTitle = nullptr;
    ZuCourseLEIcon *m_leOpenDate = nullptr;
    ZuCourseLEComboBox *m_cbBegin = nullptr;
    ZuCourseLEComboBox *m_cbEnd = nullptr;
    ZuCourseSwitch *m_stageSwitch = nullptr;
    QLabel *m_stageState = nullptr;
    ZuCourseSwitch *m_muteSwitch = nullptr;
    QLabel *m_muteState = nullptr;
    QWidget *m_widgetCoursePasswd = nullptr;
    ZuCourseSwitch *m_passwordSwitch = nullptr;
    QLabel *m_passwordState = nullptr;
    QLineEdit *m_leCoursePasswd = nullptr;
    QButtonGroup m_modeGroup;
    ZuCourseRollingUI *m_beginPicker = nullptr;
    ZuCourseRollingUI *m_endPicker = nullptr;
    ZuCourseButton *m_pbSubmit = nullptr;
    LfPopupCalendar *m_datePopup = nullptr;
    int m_courseModeType = 1;
    QJsonObject m_body;
    QWidget *m_promptRow[4] = {};
    QLabel *m_prompt[4] = {};
    QPointer<ZuCourseRequest> m_pending;
};

#pragma once
// The course list page's panel for a single course: name, presenter, number, start, length, password and
// members, an action button that follows the course's state and, for the presenter, a more menu with
// Edit and Cancel (delete), for a participant one that cancels the registration. Only the presenter sees
// the password; others see a mask. Each request hears only its own reply, so the panel shows the course
// selected last, and cancelling or deleting never takes another page's replies. Missing member pictures
// are fetched into the head-image cache. GUI thread.
#include "courseliststruct.h"
#include "coursememberstruct.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QJsonObject;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class ZuCourseButton;
class ZuCourseMemberDelegate;
class ZuCoursePopupAction;
class ZuCourseRequest;
class ZuListView;

class ZuCourseListTemporary : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseListTemporary(QWidget *parent = nullptr);
    ~ZuCourseListTemporary() override;

    void getCourseListTemporary(CourseListStruct item);

    const CourseListStruct &record() const { return m_record; }
    const QList<CourseMemberStruct> &members() const { return m_members; }
    ZuCoursePopupAction *moreMenu() const { return m_menu; }

signals:
    void signalActionEdit();
    void signalActionCancel();
    void signalRefresh();
    void signalJoinCourse(CourseListStruct item);
    void signalPrepareLesson(CourseListStruct item);
    void signalCourseRecord(QString CourseID);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void showStatus(); // the action button's text from the record's status
    void initConnect();
    void showCourse(const QJsonObject &data);
    void showSection(const QJsonObject &data);
    void refreshMemberList();
    void openMenu();
    void menuAction(QListWidgetItem *entry);
    void editCourse();
    void confirmAndSend(const QString &question, bool cancelRegistration);
    void action();

    QWidget *m_container = nullptr;
    QWidget *m_memberFrame = nullptr;
    QList<CourseMemberStruct> m_members;
    ZuListView *m_memberView = nullptr;
    QStandardItemModel *m_memberModel = nullptr;
    ZuCourseMemberDelegate *m_memberDelegate = nullptr;
    ZuCoursePopupAction *m_menu = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_share = nullptr;
    QPushButton *m_more = nullptr;
    QLabel *m_presenter = nullptr;
    QLabel *m_courseId = nullptr;
    QLabel *m_openTime = nullptr;
    QLabel *m_duration = nullptr;
    QLabel *m_password = nullptr;
    ZuCourseButton *m_action = nullptr;
    CourseListStruct m_record;
    bool m_busy = false;
    bool m_endless = false; // a course without an end: its duration reads "Forver"
    bool m_noPassword = false;
    QPointer<ZuCourseRequest> m_courseRequest;
    QPointer<ZuCourseRequest> m_sectionRequest;
};

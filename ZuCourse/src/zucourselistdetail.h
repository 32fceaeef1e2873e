#pragma once
// The modal dialog that shows one course section: name, course number, start, length, the members in
// their groups (head picture over name) and one action button whose meaning follows the section's
// state. It asks the platform for the course and the section and takes only the replies to those two
// requests, whatever other pages ask meanwhile. Head pictures are fetched into the head-image cache; a
// cell repaints when its picture is stored, and fetches still running end with the dialog. The dialog
// never closes itself: the opener reacts to its signals. GUI thread.
#include "courseliststruct.h"
#include "coursememberstruct.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVector>

class NcFramelessHelper;
class QJsonObject;
class QLabel;
class QListView;
class QStandardItemModel;
class ZuBorderShadow;
class ZuCourseButton;
class ZuCourseListDetailDelegate;
class ZuCourseRequest;

class ZuCourseListDetail : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCourseListDetail(QWidget *parent = nullptr);
    ~ZuCourseListDetail() override;

    // Sends the course and the section request for the record; replies to earlier calls no longer count.
    void getCourseDetail(const CourseListStruct &item);

    // What the replies made of the section (for the opener and the tests).
    const CourseListStruct &record() const { return m_record; }
    const QList<CourseMemberStruct> &members() const { return m_members; }

signals:
    void signalJoinCourse(CourseListStruct item);
    void signalPrepareLesson(CourseListStruct item);
    void signalClose();
    void signalCourseRecord(QString CourseID);

private:
    void initUI();
    void initConnect();
    void onCourseInfo(const QJsonObject &data);
    void onSectionInfo(const QJsonObject &data);
    void rebuildModel();
    void onAction();
    // The length and the action button as the last section reply says, in the language shown now.
    void showState();

    NcFramelessHelper *m_frameless = nullptr;
    ZuBorderShadow *m_shadow = nullptr;
    ZuCourseButton *m_pbClose = nullptr;
    QWidget *m_widgetContainer = nullptr;
    QLabel *m_labCourseTitle = nullptr;
    QLabel *m_labCourseNumber = nullptr;
    QLabel *m_labOpenTime = nullptr;
    QLabel *m_labCourseDuration = nullptr;
    QWidget *m_widgetMemberBorder = nullptr;
    QListView *m_listView = nullptr;
    ZuCourseListDetailDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<CourseMemberStruct> m_members;
    ZuCourseButton *m_pbSubmit = nullptr;
    CourseListStruct m_record;
    bool m_hasSection = false;
    bool m_endless = false; // the course has no length
    QString m_lengthText; // the length as the platform writes it
    QPointer<ZuCourseRequest> m_courseRequest;
    QPointer<ZuCourseRequest> m_sectionRequest;
};

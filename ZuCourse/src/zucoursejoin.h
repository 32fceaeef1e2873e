#pragma once
// The dialog in which a user finds a course by its number and acts on it: applies to attend it, enters it
// while it runs or, as its presenter, prepares it. It searches and applies itself and hears only the
// replies to its own requests; what follows (password, validity, join) is the opening page's. It never
// closes itself: signalClose asks the page to. Escape is ignored. GUI thread.
#include "courseliststruct.h"

#include <QDialog>

class NcFramelessHelper;
class QLabel;
class QStackedWidget;
class ZuCourseButton;
class ZuCourseLEIcon;

class ZuCourseJoin : public QDialog
{
    Q_OBJECT
public:
    explicit ZuCourseJoin(QWidget *parent = nullptr);
    ~ZuCourseJoin() override;

    void setCourseNumber(const QString &number); // trimmed
    void searchAtOnce(bool atOnce);
    CourseListStruct getCourseListStruct() const { return m_course; }
    void applyCourse();

signals:
    void signalSearchSuccess(CourseListStruct item);
    void signalApplySuccess(QString msg, QString courseNumber);
    void signalApplyFaliure(QString msg, QString courseNumber);
    void signalClose();
    void signalPrepareLesson(CourseListStruct item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initUI();
    void search();
    void showFound(const QJsonObject &data);
    void submit();
    void setSubmitText(const QString &text);
    void setSubmitSource(const char *source); // the button follows the language from now on
    void showEmpty(int code);                 // the empty page with the text for a search reply's code
    QString emptyText() const;
    void showDuration();

    NcFramelessHelper *m_helper = nullptr;
    ZuCourseButton *m_pbClose = nullptr;
    ZuCourseLEIcon *m_leSearch = nullptr;
    ZuCourseButton *m_pbSearch = nullptr;
    ZuCourseButton *m_pbSubmit = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_pageData = nullptr;
    QWidget *m_pageEmpty = nullptr;
    QWidget *m_pageInit = nullptr;
    QLabel *m_labTitle = nullptr;
    QLabel *m_labPresenter = nullptr;
    QLabel *m_labCourseId = nullptr;
    QLabel *m_labOpenDate = nullptr;
    QLabel *m_labOpenTime = nullptr;
    QLabel *m_labDuration = nullptr;
    QLabel *m_labSectionCount = nullptr;
    QWidget *m_rowOpenTime = nullptr;
    QWidget *m_rowDuration = nullptr;
    QWidget *m_rowSectionCount = nullptr;
    QLabel *m_labEmptyText = nullptr;
    CourseListStruct m_course;
    int m_status = 0; // as the server sent it
    const char *m_submitSource = QT_TR_NOOP("Course Submit");
    int m_emptyCode = 2001; // the empty page's text: "No meeting information" for 2001, else the code
    QString m_durationText;
    bool m_durationForever = false;
    bool m_busy = false;
};

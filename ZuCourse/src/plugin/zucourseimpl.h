#pragma once
// The course plug-in's service object for the controller: the hall's calendar and course list pages with
// their navigation buttons, the hand-over of courses, refreshes and joins between the two pages, translations, and the room options automatic mute (2005) and automatic stage (2004), which it
// writes into the course's room record on the platform. GUI thread.
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class ctkPluginContext;
class QPushButton;
class ZuCourseCalendar;
class ZuCourseList;

class ZuCourseImpl : public QObject, public ZuCoreInterface
{
    Q_OBJECT
    Q_INTERFACES(ZuCoreInterface)
public:
    explicit ZuCourseImpl(ctkPluginContext *context, QObject *parent = nullptr);
    ~ZuCourseImpl() override;

    bool initInterface() override;
    void installTranslator(const QString &language) override;
    void updateTranslator(const QString &first, const QString &second) override;
    void clearContext() override;
    void initContext(const QString &json) override;

    ZuCourseCalendar *calendarPage() const { return m_calendar; }
    ZuCourseList *listPage() const { return m_list; }
    bool autoStage() const { return m_autoStage; }
    bool autoMute() const { return m_autoMute; }

    void setRootAutoStage(bool on);
    void setRootAutoMute(bool on);

protected:
    bool event(QEvent *event) override;

private:
    enum class RoomOption { Mute, Stage };
    void writeRoomOption(RoomOption option);
    void showCalendar();
    void showList();
    void connectPages();

    ctkPluginContext *m_context = nullptr;
    ZuCourseCalendar *m_calendar = nullptr;
    ZuCourseList *m_list = nullptr;
    bool m_autoStage = false;
    bool m_autoMute = false;
};

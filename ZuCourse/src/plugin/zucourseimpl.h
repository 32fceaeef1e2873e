#pragma once
// The course plug-in's service object for the controller: the hall's calendar page with its navigation
// buttons, translations, and the room options automatic mute (2005) and automatic stage (2004), which it
// writes into the course's room record on the platform. GUI thread.
#include "zucoreinterface.h"

#include <QObject>
#include <QPointer>

class ctkPluginContext;
class QPushButton;
class ZuCourseCalendar;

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

    ctkPluginContext *m_context = nullptr;
    ZuCourseCalendar *m_calendar = nullptr;
    bool m_autoStage = false;
    bool m_autoMute = false;
};
